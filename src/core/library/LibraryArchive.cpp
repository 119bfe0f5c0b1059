/*
 * Packs a library folder into a ZIP archive and unpacks one back, showing a progress window and
 * error boxes in the pack's language. Exports and temporary saves go through pack(), which copies
 * any old archive beside itself, swaps the library's members for the folder's files, syncs the
 * copy and renames it over the target. Imports go through unpack(), which locks the library, has
 * extract() write each accepted member into a stage folder through ArchiveReader, and commits the
 * stage as a whole. Failures found here are reported through failWith(), which closes the window,
 * records m_lastError and shows the message.
 */
#include "core/library/LibraryArchive.h"

#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/base/AtomicSave.h"
#include "core/library/ArchiveReader.h"
#include "core/library/LibraryFolder.h"
#include "fileio/DurableFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taroba {

namespace {
// Pack texts of this module.
enum Text {
    // Numbers of pack texts passed to m_pack.text(); failWith() puts the text above the path and
    // reason.
    ExportTitle = 636,
    ExportText = 637,
    ImportTitle = 639,
    ImportText = 640,
    CannotWrite = 950,
    CannotRead = 951,
    ReadOnly = 952,
    FileMissing = 953,
    MembersLeftOut = 954,
    MemberTooLarge = 955,
    FolderNotWritable = 956,
    NoLibrary = 957,
    SameName = 958,
};

// At most this many refused names are listed in the warning; the rest are only counted.
constexpr int kRefusedShown = 20;
constexpr qint64 kCopyChunk = 1024 * 1024;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The owner's write bit is the file's read-only mark; it is honoured even for the superuser, as
// the user has said with it that the file is not to be changed.
bool mayReplace(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return false;
    // A file that cannot be stat'ed is not replaced. Both the owner's write bit and access() must
    // allow writing, so a file marked read-only stays untouched even when access() alone would
    // grant it.
    return (st.st_mode & S_IWUSR) && ::access(native.constData(), W_OK) == 0;
}

// A new archive gets the permissions any new file of the user gets.
mode_t newFileMode()
{
    // 022 is used when /proc/self/status cannot be read or holds no readable Umask line.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // mid(6) drops "Umask:" and the rest is read as octal: "Umask:\t0077" gives 077,
                // so the mode is 0666 & ~077 = 0600.
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(value);
                break;
            }
        }
    }
    return 0666 & ~mask;
}

bool copyFile(QFile &from, QIODevice &to, QString *error)
{
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kCopyChunk);
        // An empty chunk counts as an error only when the file reports one; otherwise the loop
        // tests atEnd() again.
        if (chunk.isEmpty() && from.error() != QFileDevice::NoError) {
            *error = from.errorString();
            return false;
        }
        if (to.write(chunk) != chunk.size()) {
            *error = to.errorString();
            return false;
        }
    }
    return true;
}

void reportProgress(zip_t *, double done, void *state)
{
    // state is the std::function that pack() registers, and it must outlive zip_close, which calls
    // this.
    static_cast<std::function<void(double)> *>(state)->operator()(done);
}
} // namespace

const QStringList &LibraryArchive::librarySetNames()
{
    // The names that a member of an imported archive may have, matched case-blind; the same set
    // drives the clean-up on import.
    static const QStringList names = {
        QStringLiteral("TP.csv"),  QStringLiteral("Fun.csv"),  QStringLiteral("Rtn.csv"),
        QStringLiteral("Srv.csv"), QStringLiteral("OFC.csv"),  QStringLiteral("sys.cfg"),
        QStringLiteral("hivr.cfg"), QStringLiteral("Pwd.csv"), QStringLiteral("RADR.csv"),
        QStringLiteral("Skip.csv"),
    };
    return names;
}

const QList<LibraryArchive::Member> &LibraryArchive::exportMembers()
{
    // The flag marks a required file: pack() fails when one is missing from the folder and passes
    // over a missing optional one.
    static const QList<Member> members = {
        {QStringLiteral("tp.csv"), true},    {QStringLiteral("rtn.csv"), true},
        {QStringLiteral("srv.csv"), true},   {QStringLiteral("fun.csv"), true},
        {QStringLiteral("ofc.csv"), false},  {QStringLiteral("sys.cfg"), true},
        {QStringLiteral("hivr.cfg"), false}, {QStringLiteral("Pwd.csv"), false},
        {QStringLiteral("Radr.csv"), false}, {QStringLiteral("Skip.csv"), false},
    };
    return members;
}

const QList<LibraryArchive::Member> &LibraryArchive::temporaryLibraryMembers()
{
    // The export set without Radr.csv and Skip.csv.
    static const QList<Member> members = {
        {QStringLiteral("tp.csv"), true},   {QStringLiteral("rtn.csv"), true},
        {QStringLiteral("srv.csv"), true},  {QStringLiteral("fun.csv"), true},
        {QStringLiteral("ofc.csv"), false}, {QStringLiteral("sys.cfg"), true},
        {QStringLiteral("hivr.cfg"), false}, {QStringLiteral("Pwd.csv"), false},
    };
    return members;
}

LibraryArchive::LibraryArchive(const TLanguage_Pack &pack, Prompter &prompter, ProgressSurface *progress)
    : m_pack(pack)
    , m_prompter(prompter)
    , m_progress(progress)
{
}

namespace {
// Shows the progress window for one operation and closes it on every way out, so that a failure
// never leaves it over the disabled main window.
class WindowScope
{
public:
    WindowScope(ProgressSurface *progress, bool &shown, int &lastPercent, const QString &title, const QString &text)
        : m_progress(progress)
        , m_shown(shown)
    {
        // With no progress surface nothing is shown, and m_shown stays as it was.
        if (!m_progress)
            return;
        m_progress->ShowProgress(title, text);
        m_shown = true;
        lastPercent = 5; // where ShowProgress puts the bar
    }
    ~WindowScope()
    {
        // failWith() may already have closed the window and cleared m_shown, so it is closed here
        // only when still up.
        if (m_progress && m_shown)
            m_progress->CloseProgress();
        m_shown = false;
    }
    WindowScope(const WindowScope &) = delete;
    WindowScope &operator=(const WindowScope &) = delete;

private:
    ProgressSurface *m_progress;
    bool &m_shown;
};
} // namespace

bool LibraryArchive::exportLibrary(const QString &folder, const QString &archivePath,
                                   const std::function<bool()> &writeFolder)
{
    m_lastError.clear();
    // The window is up while writeFolder runs; when it returns false, export stops with no message
    // from here and m_lastError stays empty.
    WindowScope window(m_progress, m_windowShown, m_lastPercent, m_pack.text(ExportTitle), m_pack.text(ExportText));
    if (writeFolder && !writeFolder())
        return false;
    return pack(folder, exportMembers(), archivePath);
}

bool LibraryArchive::importLibrary(const QString &archivePath, const QString &folder)
{
    m_lastError.clear();
    WindowScope window(m_progress, m_windowShown, m_lastPercent, m_pack.text(ImportTitle), m_pack.text(ImportText));
    // true: files of the set that the archive lacks are removed from the library on commit.
    return unpack(archivePath, folder, librarySetNames(), true);
}

bool LibraryArchive::importToStage(const QString &archivePath, const QString &stageFolder)
{
    m_lastError.clear();
    WindowScope window(m_progress, m_windowShown, m_lastPercent, m_pack.text(ImportTitle), m_pack.text(ImportText));
    // Members are only written into stageFolder; nothing is committed.
    return extract(archivePath, stageFolder, librarySetNames());
}

bool LibraryArchive::saveTemporaryLibrary(const QString &folder, const QString &archivePath)
{
    m_lastError.clear();
    // No progress window is opened, so step() does nothing during this save.
    return pack(folder, temporaryLibraryMembers(), archivePath);
}

bool LibraryArchive::loadTemporaryLibrary(const QString &archivePath, const QString &folder)
{
    m_lastError.clear();
    // false: library files that the archive lacks stay as they were.
    return unpack(archivePath, folder, librarySetNames(), false);
}

bool LibraryArchive::failWith(int textNumber, const QString &path, const QString &reason)
{
    // The box must not sit behind the progress window, nor the window stay over the main window.
    if (m_progress && m_windowShown) {
        m_progress->CloseProgress();
        m_windowShown = false;
    }
    // The message is the pack text, then the path with native separators, then the reason on a
    // third line when there is one.
    QString text = m_pack.text(textNumber) + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    m_lastError = text;
    m_prompter.error(text);
    return false;
}

void LibraryArchive::step(int percent)
{
    // The window closes by itself at 100; it stays up until the operation has ended.
    percent = qBound(0, percent, 99);
    if (!m_progress || !m_windowShown || percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    m_progress->StepProgress(percent);
}

bool LibraryArchive::pack(const QString &folder, const QList<Member> &members, const QString &archivePath)
{
    m_lastError.clear();
    struct Source {
        QString name;
        QString path;
    };
    QList<Source> sources;
    QStringList names;
    for (const Member &member : members) {
        // Every member name is collected, present or not, so that the archive's stale copy of a
        // file the folder no longer holds is deleted below.
        names << member.name;
        if (!existsCaseBlind(folder, member.name)) {
            if (member.required)
                return failWith(FileMissing, QDir(folder).filePath(member.name), {});
            continue;
        }
        const QString path = findCaseBlind(folder, member.name);
        // The name stored in the archive is the file's spelling on disk, such as "TP.csv" for
        // member "tp.csv".
        sources.append({QFileInfo(path).fileName(), path});
    }
    // Failing when every member is optional and missing keeps an archive that would hold nothing
    // of the library from being written.
    if (sources.isEmpty())
        return failWith(FileMissing, folder, {});

    // An archive reached through a link is updated where it lies.
    QFileInfo target(archivePath);
    if (target.isSymLink())
        target = QFileInfo(target.symLinkTarget());
    const QString targetPath = target.absoluteFilePath();
    const bool existed = target.exists();
    if (existed) {
        // An existing path that is no file, such as a folder, is refused with the text of EISDIR.
        if (!target.isFile())
            return failWith(CannotWrite, archivePath, systemError(EISDIR));
        if (!mayReplace(targetPath))
            return failWith(ReadOnly, archivePath, {});
    }

    // The new archive is built in a copy beside the old one and replaces it in one step.
    QTemporaryFile copy(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return failWith(CannotWrite, archivePath, copy.errorString());
    mode_t mode = newFileMode();
    // The old archive is copied whole so that members with other names survive, and the new file
    // takes the old file's permission bits.
    if (existed) {
        QFile old(targetPath);
        if (!old.open(QIODevice::ReadOnly))
            return failWith(CannotRead, archivePath, old.errorString());
        QString why;
        if (!copyFile(old, copy, &why) || !copy.flush())
            return failWith(CannotWrite, archivePath, why.isEmpty() ? copy.errorString() : why);
        struct stat st;
        if (::stat(QFile::encodeName(targetPath).constData(), &st) == 0)
            mode = st.st_mode & 07777;
    }
    // The copy is closed here because libzip reopens it by name.
    copy.close();
    const QString copyPath = copy.fileName();

    int code = 0;
    // A new archive starts from the empty temporary file with ZIP_TRUNCATE; a copy of an existing
    // archive is opened as it is.
    zip_t *archive = zip_open(QFile::encodeName(copyPath).constData(), existed ? 0 : ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return failWith(CannotRead, archivePath, why);
    }
    // The error text is taken before zip_discard frees the archive, and discarding leaves the copy
    // unchanged.
    auto abandon = [&](int textNumber) {
        const QString why = QString::fromLocal8Bit(zip_error_strerror(zip_get_error(archive)));
        zip_discard(archive);
        return failWith(textNumber, archivePath, why);
    };

    // Members of the library in any letter case give way to the new files, and a file the folder
    // no longer holds leaves with its member: an older table never travels on with a newer
    // library. Members of other names stay.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // A member is deleted when its bare name matches any name of the list case-blind, so
        // "old/TP.CSV" goes when "tp.csv" is a member of the list.
        if (raw && !ArchiveReader::matchSetName(QByteArray(raw), names).isEmpty()
            && zip_delete(archive, zip_uint64_t(i)) != 0)
            return abandon(CannotWrite);
    }
    for (const Source &source : sources) {
        // libzip reads the file when zip_close writes the archive; -1 takes the whole file.
        zip_source_t *data = zip_source_file(archive, QFile::encodeName(source.path).constData(), 0, -1);
        if (!data)
            return abandon(CannotRead);
        const zip_int64_t index = zip_file_add(archive, source.name.toUtf8().constData(), data, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            // A source that zip_file_add did not take is still the caller's to free.
            zip_source_free(data);
            return abandon(CannotWrite);
        }
        // Deflate at level 6 for each added member.
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0)
            return abandon(CannotWrite);
    }

    std::function<void(double)> onProgress = [this](double done) { step(int(done * 100)); };
    // libzip reports progress from 0 to 1 in steps of about 0.01 while zip_close writes, and
    // onProgress turns that into a percent for step().
    zip_register_progress_callback_with_state(archive, 0.01, reportProgress, nullptr, &onProgress);
    // When zip_close fails the archive stays open, so abandon() can still read its error and
    // discard it.
    if (zip_close(archive) != 0)
        return abandon(CannotWrite);

    const QByteArray nativeCopy = QFile::encodeName(copyPath);
    ::chmod(nativeCopy.constData(), mode);
    // The archive replaces the old one only once every byte of it is on disk.
    const int fd = ::open(nativeCopy.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // errno is kept before close() can change it.
    const int syncError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced) {
        ::unlink(nativeCopy.constData());
        return failWith(CannotWrite, archivePath, systemError(syncError));
    }
    std::string why;
    // On success the target now is the new archive; on any failure the copy is unlinked and the
    // old archive stays as it was.
    if (!fileio::renameDurably(nativeCopy.toStdString(), QFile::encodeName(targetPath).toStdString(), &why)) {
        ::unlink(nativeCopy.constData());
        return failWith(CannotWrite, archivePath, QString::fromLocal8Bit(why.c_str()));
    }
    return true;
}

bool LibraryArchive::extract(const QString &archivePath, const QString &stageFolder, const QStringList &fileSet)
{
    m_lastError.clear();
    m_lastRefused.clear();
    ArchiveReader reader(fileSet);
    if (!reader.open(archivePath)) {
        // Each reader failure maps to its own text, and the reader's error string becomes the
        // reason.
        if (reader.failure() == ArchiveReader::Failure::Oversize)
            return failWith(MemberTooLarge, archivePath, reader.errorString());
        if (reader.failure() == ArchiveReader::Failure::SameName)
            return failWith(SameName, archivePath, reader.errorString());
        return failWith(CannotRead, archivePath, reader.errorString());
    }
    // The refused names are kept even when extraction fails later.
    m_lastRefused = reader.refused();
    if (reader.members().isEmpty())
        return failWith(NoLibrary, archivePath, {});

    qint64 total = 0;
    for (const ArchiveReader::Member &member : reader.members())
        total += member.size;
    // The total comes from the sizes the archive states and is at least 1, so the percent below
    // never divides by zero. With members of 300 and 100 bytes and 50 bytes of the second done,
    // (300 + 50) * 100 / 400 gives 87.
    total = qMax<qint64>(total, 1);
    qint64 before = 0;
    for (const ArchiveReader::Member &member : reader.members()) {
        // A member is held whole in memory, up to MemberSizeLimit, before it is written.
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        const bool ok = reader.extract(member, out, [&](qint64 done) { step(int((before + done) * 100 / total)); });
        if (!ok) {
            if (reader.failure() == ArchiveReader::Failure::Oversize)
                return failWith(MemberTooLarge, archivePath, member.name);
            return failWith(CannotRead, archivePath, member.name + QStringLiteral(": ") + reader.errorString());
        }
        out.close();
        QString why;
        // The stage file takes the member's bare name in the archive's own spelling, such as
        // "tp.csv".
        if (!writeBytesDurably(QDir(stageFolder).filePath(member.name), bytes, &why))
            return failWith(FolderNotWritable, stageFolder, why);
        // The stated size is added, not the bytes read, so the percent stays on the same scale as
        // total.
        before += member.size;
    }

    if (!m_lastRefused.isEmpty()) {
        // The window is closed before the warning so the warning never sits behind it.
        if (m_progress && m_windowShown) {
            m_progress->CloseProgress();
            m_windowShown = false;
        }
        // With 25 refused names the warning lists 20 of them and then "... (+5)".
        QStringList shown = m_lastRefused.mid(0, kRefusedShown);
        if (m_lastRefused.size() > kRefusedShown)
            shown << QStringLiteral("... (+%1)").arg(m_lastRefused.size() - kRefusedShown);
        m_prompter.warn(m_pack.text(MembersLeftOut) + QLatin1Char('\n') + shown.join(QLatin1Char('\n')));
    }
    return true;
}

bool LibraryArchive::unpack(const QString &archivePath, const QString &folder, const QStringList &fileSet,
                            bool cleanFirst)
{
    m_lastError.clear();
    m_lastRefused.clear();
    // Everything is unpacked beside the library first and replaces it as a whole: an archive that
    // fails halfway, a full disk or a kill leaves the folder as it was.
    if (!QDir().mkpath(folder))
        return failWith(FolderNotWritable, folder, {});
    LibraryFolder library(folder);
    // Holding the lock and a fresh stage folder comes before anything is unpacked.
    if (!library.lock() || !library.beginStage())
        return failWith(FolderNotWritable, library.failurePath(), library.failureReason());
    // extract() has already shown and recorded the failure, so it is only passed on.
    if (!extract(archivePath, library.stageFolder(), fileSet))
        return false;
    // On import every other file of the library goes too: a table the archive lacks opens empty,
    // never with an older library's copy.
    if (!library.commit(cleanFirst ? fileSet : QStringList()))
        return failWith(FolderNotWritable, library.failurePath(), library.failureReason());
    return true;
}

} // namespace taroba
