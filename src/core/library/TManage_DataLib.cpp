#include "core/library/TManage_DataLib.h"

#include "core/base/AtomicSave.h"
#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryFileSet.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/grid/CellChecks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

namespace taroba {

const QString TManage_DataLib::BaseCaption = QStringLiteral("RIZ AVE ver:2.73 2010/09/15");

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TManage_DataLib::TManage_DataLib(const QString &programFolder, LibraryTableList &tables, const TLanguage_Pack &pack,
                                 Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_programFolder(withSlash(programFolder))
    , m_tables(tables)
    , m_pack(pack)
    , m_prompter(prompter)
{
}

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

bool TManage_DataLib::OpenFolderLibrary(const QString &folder)
{
    const QString path = withSlash(folder);
    if (!open(path, Mode::Folder))
        return false;
    openFolder = path;
    sourceFolder = path;
    setTitle(BaseCaption + m_pack.text(582) + QDir::toNativeSeparators(path));
    return true;
}

bool TManage_DataLib::OpenSlotLibrary(const QString &slot)
{
    if (!open(slotFolder(slot), Mode::Slot))
        return false;
    openSlot = slot;
    sourceFolder.clear();
    setTitle(BaseCaption + m_pack.text(576) + slot);
    return true;
}

bool TManage_DataLib::open(const QString &folder, Mode mode)
{
    // Everything is kept until the whole library has loaded: a failing file puts every table back.
    std::vector<std::pair<LibraryTable *, std::unique_ptr<LibraryTable::Snapshot>>> before;
    for (LibraryTable *table : m_tables.tables())
        before.emplace_back(table, table->snapshot());
    auto rollBack = [&before] {
        for (auto &[table, snapshot] : before)
            table->restore(*snapshot);
    };

    for (int index = 0; index < LibraryFileSet::Count; ++index) {
        const LibraryFileSet::Entry &entry = LibraryFileSet::entry(index);
        LibraryTable *table = m_tables.byFileName(QLatin1String(entry.writtenAs));
        if (!table)
            continue;
        const QString name = QLatin1String(entry.readAs);
        if (!existsCaseBlind(folder, name)) {
            if (!entry.required) {
                table->reset();
                continue;
            }
            if (mode == Mode::Slot)
                continue; // a slot that lacks it leaves the table as it was
            m_prompter.error(m_pack.text(entry.missingText));
            rollBack();
            return false;
        }
        if (index == 4)
            table->reset(); // the prefix codes start empty whatever the file holds
        const QString path = findCaseBlind(folder, name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_prompter.error(formatPackText(m_pack.text(436), QDir::toNativeSeparators(path)) + QStringLiteral(": ")
                             + file.errorString());
            rollBack();
            return false;
        }
        if (!table->load(file, path)) {
            rollBack();
            return false;
        }
    }
    m_tables.setModified(false);
    Q_EMIT libraryOpened();
    return true;
}

bool TManage_DataLib::write(const QString &folder, bool slotNames, QString *error)
{
    // Every file is made in memory first: a table that cannot be written as it stands stops the
    // save before any file of the folder is touched.
    struct Pending {
        QString name;
        QByteArray bytes;
    };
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
        if (!table->save(buffer, &why)) {
            if (error)
                *error = name + QStringLiteral(": ") + why;
            return false;
        }
        files.push_back({name, buffer.data()});
    }
    if (!QDir(folder).exists()) {
        if (error)
            *error = QDir::toNativeSeparators(folder) + QStringLiteral(": ") + QStringLiteral("No such folder");
        return false;
    }
    for (const Pending &file : files) {
        const QString path = folder + file.name;
        QString why;
        const bool ok = saveAtomically(
            path,
            [&file](QIODevice &device, QString *e) {
                if (device.write(file.bytes) == file.bytes.size())
                    return true;
                *e = device.errorString();
                return false;
            },
            &why);
        if (!ok) {
            if (error)
                *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + why;
            return false;
        }
        // Names are one file in any letter case: a copy in another case ("sys.cfg" beside
        // "Sys.cfg") would be opened or sent in place of the one just written.
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &entry : entries)
            if (entry != file.name && entry.compare(file.name, Qt::CaseInsensitive) == 0)
                QFile::remove(folder + entry);
    }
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
    setTitle(BaseCaption + m_pack.text(582) + QDir::toNativeSeparators(path));
    m_prompter.inform(m_pack.text(584));
    return true;
}

} // namespace taroba
