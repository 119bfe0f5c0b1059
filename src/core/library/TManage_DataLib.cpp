#include "core/library/TManage_DataLib.h"

#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/history/HistoryRecorder.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibraryFileSet.h"
#include "core/library/LibraryFolder.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/grid/CellChecks.h"
#include "fileio/DurableFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <vector>

namespace taroba {

const QString TManage_DataLib::BaseCaption = QStringLiteral("RIZ AVE ver:2.73 2010/09/15");

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Texts of the library's own checks.
constexpr int CannotRead = 436;
constexpr int FileIsLink = 960;
constexpr int FileNotRegular = 961;
constexpr int FileTooLarge = 962;
constexpr int FolderInUse = 963;
// A save into a folder that must stay as shipped.
constexpr int ReadOnlyLibrary = 1450;

QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return withSlash(canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical);
}

} // namespace

TManage_DataLib::TManage_DataLib(const QString &programFolder, LibraryTableList &tables, const TLanguage_Pack &pack,
                                 Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_programFolder(withSlash(programFolder))
    , m_tables(tables)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_history(std::make_unique<HistoryRecorder>(m_programFolder, pack, prompter))
{
}

TManage_DataLib::~TManage_DataLib() = default;

QString TManage_DataLib::dataFolder() const
{
    return withSlash(findCaseBlind(m_programFolder, QStringLiteral("data")));
}

QString TManage_DataLib::slotFolder(const QString &slot) const
{
    return withSlash(findCaseBlind(dataFolder(), slot));
}

QString TManage_DataLib::localLibraryFolder(int index) const
{
    return slotFolder(QStringLiteral("local_lib") + QChar(QLatin1Char('A').unicode() + std::clamp(index, 0, 3)));
}

void TManage_DataLib::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT titleChanged(title);
}

bool TManage_DataLib::isModified() const
{
    return m_tables.isModified();
}

void TManage_DataLib::markModified()
{
    m_tables.setModified(true);
}


// Every file of a library as read, before any table sees it.
struct TManage_DataLib::Image {
    struct File {
        bool present = false;
        QString path;
        QByteArray bytes;
    };
    File files[LibraryFileSet::Count];
};

QString TManage_DataLib::folderFailureText(const LibraryFolder &folder) const
{
    const QString path = QDir::toNativeSeparators(folder.failurePath());
    switch (folder.failure()) {
    case LibraryFolder::Failure::InUse:
        return formatPackText(m_pack.text(FolderInUse), path);
    case LibraryFolder::Failure::Link:
        return formatPackText(m_pack.text(FileIsLink), path);
    default:
        return path + QStringLiteral(": ") + folder.failureReason();
    }
}

void TManage_DataLib::addReadOnlyFolder(const QString &folder)
{
    if (!folder.isEmpty())
        m_readOnlyFolders << canonicalFolder(folder);
}

bool TManage_DataLib::isReadOnlyFolder(const QString &folder) const
{
    return !folder.isEmpty() && m_readOnlyFolders.contains(canonicalFolder(folder));
}

QString TManage_DataLib::saveTarget() const
{
    if (sourceFolder.isEmpty() || isReadOnlyFolder(sourceFolder)
        || canonicalFolder(sourceFolder) == canonicalFolder(workingFolder()))
        return QString();
    return sourceFolder;
}

QString TManage_DataLib::originTitle() const
{
    if (m_fromSlot)
        return BaseCaption + m_pack.text(576) + openSlot;
    return BaseCaption + m_pack.text(582) + QDir::toNativeSeparators(sourceFolder);
}

void TManage_DataLib::openedFolder(const QString &path)
{
    openFolder = path;
    sourceFolder = path;
    m_fromSlot = false;
    setTitle(originTitle());
    Q_EMIT libraryOpened();
}

void TManage_DataLib::openedSlot(const QString &slot)
{
    openSlot = slot;
    sourceFolder.clear();
    m_fromSlot = true;
    setTitle(originTitle());
    Q_EMIT libraryOpened();
}

bool TManage_DataLib::ReloadOpenLibrary(const QString &folder)
{
    if (!isOpen())
        return false;
    if (!open(withSlash(folder), Mode::Folder))
        return false;
    setTitle(originTitle());
    Q_EMIT libraryOpened();
    return true;
}

bool TManage_DataLib::OpenFolderLibrary(const QString &folder)
{
    const QString path = withSlash(folder);
    if (!open(path, Mode::Folder))
        return false;
    openedFolder(path);
    return true;
}

bool TManage_DataLib::OpenSlotLibrary(const QString &slot)
{
    if (!open(slotFolder(slot), Mode::Slot))
        return false;
    openedSlot(slot);
    return true;
}

bool TManage_DataLib::ReadFolderLibrary(const QString &folder)
{
    Image image;
    if (!readImage(withSlash(folder), Mode::Folder, image))
        return false;
    return loadImage(image);
}

bool TManage_DataLib::ImportLibrary(LibraryArchive &archive, const QString &archivePath, const QString &folder)
{
    const QString path = withSlash(folder);
    if (!QDir().mkpath(path)) {
        m_prompter.error(formatPackText(m_pack.text(945), QDir::toNativeSeparators(path)));
        return false;
    }
    LibraryFolder library(path);
    if (!library.lock() || !library.beginStage()) {
        m_prompter.error(folderFailureText(library));
        return false;
    }
    if (!archive.importToStage(archivePath, library.stageFolder()))
        return false;
    // The library in folder gives way only to a library that opened; the names the archive lacks
    // go with it, so a table it lacks opens empty, never with an older library's copy.
    if (!openStage(library, Mode::Folder, path))
        return false;
    openedFolder(path);
    m_history->recordLocal(QStringLiteral("import"), path);
    return true;
}

bool TManage_DataLib::openStage(LibraryFolder &folder, Mode mode, const QString &shownFolder)
{
    Image image;
    if (!readImage(folder.stageFolder(), mode, image, shownFolder))
        return false;
    return loadImage(image, [&] {
        if (folder.commit(LibraryArchive::librarySetNames()))
            return true;
        m_prompter.error(formatPackText(m_pack.text(945), folderFailureText(folder)));
        return false;
    });
}

bool TManage_DataLib::OpenDownloadedSlot(const QString &slot, LibraryFolder &folder)
{
    if (!openStage(folder, Mode::Slot, slotFolder(slot)))
        return false;
    openedSlot(slot);
    return true;
}

bool TManage_DataLib::open(const QString &folder, Mode mode)
{
    Image image;
    {
        // Read under the folder's lock: a save running in another program is never read half done,
        // and a replace a kill interrupted is finished first.
        LibraryFolder library(folder);
        if (!library.lock()) {
            m_prompter.error(folderFailureText(library));
            return false;
        }
        if (!readImage(folder, mode, image))
            return false;
    }
    return loadImage(image);
}

bool TManage_DataLib::readImage(const QString &folder, Mode mode, Image &image, const QString &shownFolder)
{
    for (int index = 0; index < LibraryFileSet::Count; ++index) {
        const LibraryFileSet::Entry &entry = LibraryFileSet::entry(index);
        const QString name = QLatin1String(entry.readAs);
        if (!existsCaseBlind(folder, name)) {
            if (entry.required && mode == Mode::Folder && m_tables.byFileName(QLatin1String(entry.writtenAs))) {
                m_prompter.error(m_pack.text(entry.missingText));
                return false;
            }
            continue;
        }
        Image::File &file = image.files[index];
        const QString path = findCaseBlind(folder, name);
        // Messages name the file where it will stand, not the stage it is read from.
        file.path = shownFolder.isEmpty() ? path : shownFolder + QFileInfo(path).fileName();
        std::string bytes;
        std::string why;
        fileio::ReadFailure failure = fileio::ReadFailure::None;
        if (!fileio::readRegularFile(QFile::encodeName(path).toStdString(), fileio::kMaxLibraryFileBytes, &bytes,
                                     &failure, &why)) {
            const QString shown = QDir::toNativeSeparators(file.path);
            switch (failure) {
            case fileio::ReadFailure::Link:
                m_prompter.error(formatPackText(m_pack.text(FileIsLink), shown));
                break;
            case fileio::ReadFailure::NotRegular:
                m_prompter.error(formatPackText(m_pack.text(FileNotRegular), shown));
                break;
            case fileio::ReadFailure::TooLarge:
                m_prompter.error(formatPackText(m_pack.text(FileTooLarge), shown));
                break;
            default:
                m_prompter.error(formatPackText(m_pack.text(CannotRead), shown) + QStringLiteral(" ")
                                 + QString::fromLocal8Bit(why.c_str()));
                break;
            }
            return false;
        }
        file.present = true;
        file.bytes = QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    return true;
}

bool TManage_DataLib::loadImage(const Image &image, const std::function<bool()> &beforeCommit)
{
    // Everything is kept until the whole library has loaded (and beforeCommit agreed): a failing
    // file puts every table back, its unsaved mark included.
    struct Before {
        LibraryTable *table;
        std::unique_ptr<LibraryTable::Snapshot> snapshot;
        bool modified;
    };
    std::vector<Before> before;
    for (LibraryTable *table : m_tables.tables())
        before.push_back({table, table->snapshot(), table->isModified()});
    Q_EMIT loadStarted();
    auto rollBack = [this, &before] {
        for (Before &b : before) {
            b.table->restore(*b.snapshot);
            b.table->setModified(b.modified);
        }
        Q_EMIT loadEnded(false);
        return false;
    };

    for (int index = 0; index < LibraryFileSet::Count; ++index) {
        const LibraryFileSet::Entry &entry = LibraryFileSet::entry(index);
        LibraryTable *table = m_tables.byFileName(QLatin1String(entry.writtenAs));
        if (!table)
            continue;
        const Image::File &file = image.files[index];
        if (!file.present) {
            // A slot that lacks a required file leaves its table as it was.
            if (!entry.required)
                table->reset();
            continue;
        }
        if (index == 4)
            table->reset(); // the prefix codes start empty whatever the file holds
        QByteArray bytes = file.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!table->load(buffer, file.path))
            return rollBack();
    }
    if (beforeCommit && !beforeCommit())
        return rollBack();
    m_tables.setModified(false);
    Q_EMIT loadEnded(true);
    return true;
}

QString TManage_DataLib::noLanguagePackText()
{
    // No pack to say it in: both of the program's languages.
    return QStringLiteral("No language pack is loaded, and the library's values are kept as its texts: writing "
                          "it now would lose them. Install the language packs (ini/lang_*.lan) and try again. / "
                          "\u672A\u8F7D\u5165\u8BED\u8A00\u5305\uFF0C\u65E0\u6CD5\u5199\u5165\u914D"
                          "\u7F6E\u5E93\u3002");
}

bool TManage_DataLib::write(const QString &folder, bool slotNames, QString *error)
{
    // Every file is made in memory first: a table that cannot be written as it stands stops the
    // save before any file of the folder is touched.
    auto failWith = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    struct Pending {
        QString name;
        QByteArray bytes;
    };
    // The tables hold their coded values as the pack's texts. Without a pack every value reads
    // "(Null)", and a library written so would have lost them all.
    if (m_pack.loadedPath().isEmpty())
        return failWith(noLanguagePackText());
    std::vector<Pending> files;
    for (int index = 0; index < LibraryFileSet::Count; ++index) {
        const LibraryFileSet::Entry &entry = LibraryFileSet::entry(index);
        LibraryTable *table = m_tables.byFileName(QLatin1String(entry.writtenAs));
        if (!table)
            continue;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString why;
        const QString name = QLatin1String(slotNames ? entry.slotWrittenAs : entry.writtenAs);
        if (!table->save(buffer, &why))
            return failWith(name + QStringLiteral(": ") + why);
        files.push_back({name, buffer.data()});
    }
    if (!QFileInfo(folder).isDir())
        return failWith(QDir::toNativeSeparators(folder) + QStringLiteral(": ")
                        + QString::fromLocal8Bit(fileio::systemReason(ENOENT).c_str()));
    // The folder is replaced as a whole: a full disk or a kill leaves the old library or the new.
    LibraryFolder library(folder);
    if (!library.lock() || !library.beginStage())
        return failWith(folderFailureText(library));
    for (const Pending &file : files)
        if (!library.stageFile(file.name, file.bytes))
            return failWith(folderFailureText(library));
    if (!library.commit(LibraryArchive::librarySetNames()))
        return failWith(folderFailureText(library));
    m_tables.saved();
    return true;
}

bool TManage_DataLib::SaveSlotLibrary(const QString &name, QString *error)
{
    const QString folder = slotFolder(name);
    // The slot and working folders belong to the program: one that is missing is made.
    QDir().mkpath(folder);
    if (!write(folder, true, error))
        return false;
    m_tables.setModified(false);
    return true;
}

bool TManage_DataLib::SaveFolderLibrary(const QString &folder)
{
    if (!isOpen()) {
        m_prompter.warn(m_pack.text(583));
        return false;
    }
    if (isReadOnlyFolder(folder)) {
        m_prompter.warn(m_pack.text(ReadOnlyLibrary));
        return false;
    }
    if (confirmFolderSave && !confirmFolderSave())
        return false;
    // Rows the files cannot hold are named before anything is written; the user may still save.
    if (!m_tables.confirmRowsDroppedAtSave(m_pack, m_prompter))
        return false;
    const QString path = withSlash(folder);
    QString error;
    if (!write(path, false, &error)) {
        m_prompter.error(formatPackText(m_pack.text(945), error));
        return false;
    }
    m_tables.setModified(false);
    // The library now lives where it was saved: the next "save" goes there too.
    sourceFolder = path;
    m_fromSlot = false;
    setTitle(originTitle());
    m_history->recordLocal(QStringLiteral("save"), path);
    m_prompter.inform(m_pack.text(584));
    return true;
}

} // namespace taroba
