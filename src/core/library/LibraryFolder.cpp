/*
 * Replaces a library folder as a whole under an exclusive lock so that a kill leaves either the
 * old library or a journal that finishes the new one. lock() takes a flock on the lock file and
 * then runs recover(). beginStage() makes a stage folder inside the library folder, and
 * stageFile() writes each new file into it durably. commit() checks the files to be replaced,
 * syncs the stage, writes the journal and hands the rest to recover(), which moves files, removes
 * dropped ones, deletes the journal and clears leftovers. The step hook is one global shared by
 * every instance and every recover().
 */
#include "core/library/LibraryFolder.h"

#include "core/base/AtomicSave.h"
#include "core/library/LibraryFileSet.h"
#include "fileio/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taroba {

namespace {

// Null means no test hook: every step of recover() proceeds.
bool (*g_stepHook)(int) = nullptr;

std::string native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString reasonOf(const std::string &why)
{
    return QString::fromLocal8Bit(why.c_str());
}

bool lstatOf(const QString &path, struct stat *st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// Keeps a name inside the folder. Empty names, ".", "..", names with '/' and names with NUL are
// refused, so a journal line such as "put ../x" is skipped.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries are included, so the dot-named stages, journal, lock file and temporary files
    // are all listed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Leftovers of a writer that was killed: stages, unpack folders of older versions, and the
// temporary files of a durable write (".TP.csv.taroba-AbC123") of a library file or the journal.
bool isLitter(const QString &entry)
{
    // The lock file ".taroba.lock" matches neither prefix and the regex needs a six-character
    // suffix, so neither it nor the journal itself is ever litter. Example:
    // ".TP.csv.taroba-AbC123" captures "TP.csv", which is file set index 0, so it is removed;
    // ".notes.taroba-AbC123" is kept.
    if (entry.startsWith(QLatin1String(LibraryFolder::StagePrefix)) || entry.startsWith(QLatin1String(".unpack-")))
        return true;
    static const QRegularExpression temp(QStringLiteral("^\\.(.+)\\.taroba-[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = temp.match(entry);
    if (!match.hasMatch())
        return false;
    const QString base = match.captured(1);
    return LibraryFileSet::indexOf(base) >= 0 || base == QLatin1String(LibraryFolder::JournalName)
           || base.compare(QLatin1String("Sys.cfg"), Qt::CaseInsensitive) == 0;
}

bool removeEntry(const QString &path)
{
    struct stat st;
    // An entry that is already gone counts as removed; any other lstat failure returns false with
    // errno set.
    if (!lstatOf(path, &st))
        return errno == ENOENT;
    // lstat does not follow links, so a link to a folder is unlinked itself, and only a real
    // folder such as a stage is removed with its contents.
    if (S_ISDIR(st.st_mode))
        return QDir(path).removeRecursively();
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

} // namespace

// The trailing '/' lets every path be built by plain concatenation with an entry name.
LibraryFolder::LibraryFolder(const QString &folder)
    : m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
}

LibraryFolder::~LibraryFolder()
{
    // An unfinished stage is removed while the lock is still held, and only then is the lock given
    // up.
    abandon();
    unlock();
}

void LibraryFolder::setStepHook(bool (*hook)(int))
{
    g_stepHook = hook;
}

bool LibraryFolder::fail(Failure failure, const QString &path, const QString &reason)
{
    m_failure = failure;
    m_failurePath = path;
    m_failureReason = reason;
    return false;
}

bool LibraryFolder::lock(int timeoutMs)
{
    // A second lock() on the same object returns at once and does not run recover() again.
    if (m_lock >= 0)
        return true;
    struct stat st;
    // lstat makes a link to a folder fail here like a missing folder.
    if (!lstatOf(m_folder, &st) || !S_ISDIR(st.st_mode))
        return fail(Failure::Folder, m_folder, fileio::systemReason(ENOENT).c_str());
    const QByteArray path = QFile::encodeName(m_folder + QLatin1String(LockName));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // O_NOFOLLOW makes the open fail when the lock name is a symbolic link, so no lock is
        // taken through a link.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            // A folder where no lock can be made cannot be replaced either: it is read as it stands.
            if (!QFile::exists(m_folder + QLatin1String(JournalName)))
                return true;
            return fail(Failure::Write, m_folder, fileio::systemReason(errno).c_str());
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file while this one waited on it: only a
            // lock on the file that still stands under the name counts.
            struct stat held;
            struct stat named;
            // unlock() unlinks the name before closing, so a waiter can win the flock on an inode
            // that no longer has a name. A device and inode mismatch closes that descriptor and
            // retries with a fresh open.
            if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino) {
                m_lock = fd;
                break;
            }
            ::close(fd);
            continue;
        }
        const int e = errno;
        ::close(fd);
        // Only "held by another" and an interrupted call retry. They retry every 20 ms until
        // timeoutMs, which is about 250 tries with the default 5000, and then end as InUse with an
        // empty reason.
        if (e != EWOULDBLOCK && e != EINTR)
            return fail(Failure::Write, m_folder, fileio::systemReason(e).c_str());
        if (clock.elapsed() >= timeoutMs)
            return fail(Failure::InUse, m_folder, {});
        QThread::msleep(20);
    }
    // When recover() fails, m_lock stays set, so the lock is still held until unlock() or the
    // destructor.
    QString why;
    if (!recover(m_folder, &why))
        return fail(Failure::Write, m_folder, why);
    return true;
}

void LibraryFolder::unlock()
{
    if (m_lock < 0)
        return;
    // Removed while still held, so that no one else can be holding the name meanwhile.
    ::unlink(QFile::encodeName(m_folder + QLatin1String(LockName)).constData());
    ::close(m_lock);
    m_lock = -1;
}

bool LibraryFolder::beginStage()
{
    // A stage left from an earlier call is discarded, and the failure of an earlier call is reset.
    abandon();
    m_failure = Failure::None;
    // QTemporaryDir fills the XXXXXX with random characters. The stage lies inside the folder, so
    // the later renames stay on one file system.
    QTemporaryDir dir(m_folder + QLatin1String(StagePrefix) + QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        return fail(Failure::Write, m_folder, dir.errorString());
    // The stage must outlive the QTemporaryDir object. It is removed by abandon(), or as litter by
    // recover() once its files have been moved out.
    dir.setAutoRemove(false);
    m_stage = dir.path() + QLatin1Char('/');
    return true;
}

bool LibraryFolder::stageFile(const QString &name, const QByteArray &bytes)
{
    // Failures report the file's path in the library folder, not in the stage.
    if (m_stage.isEmpty() || !isPlainName(name))
        return fail(Failure::Write, m_folder + name, fileio::systemReason(EINVAL).c_str());
    // Each staged file is synced; the stage folder once, before the journal names its files.
    std::string why;
    if (!fileio::writeFileDurably(native(m_stage + name), bytes.constData(), size_t(bytes.size()), &why,
                                  fileio::DurableFile::FolderSync::ByCaller))
        return fail(Failure::Write, m_folder + name, reasonOf(why));
    return true;
}

bool LibraryFolder::commit(const QStringList &dropUnlessStaged)
{
    // commit() without a beginStage() fails with EINVAL and changes nothing.
    if (m_stage.isEmpty())
        return fail(Failure::Write, m_folder, fileio::systemReason(EINVAL).c_str());
    // Only files count as staged, so a subfolder inside the stage is neither journaled nor moved.
    const QStringList staged = QDir(m_stage).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QStringList present = entriesOf(m_folder);
    // A file to be replaced that is a link is refused by name: neither it nor its target changes.
    for (const QString &name : staged) {
        // Each staged name is checked against every present entry in any letter case. Staging
        // "TP.csv" while the folder has "tp.csv" checks "tp.csv". An entry that vanished since the
        // listing is skipped, and a folder or device in its place is refused as Write.
        for (const QString &entry : present) {
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            struct stat st;
            if (!lstatOf(m_folder + entry, &st))
                continue;
            if (S_ISLNK(st.st_mode))
                return fail(Failure::Link, m_folder + entry, {});
            if (!S_ISREG(st.st_mode))
                return fail(Failure::Write, m_folder + entry, QStringLiteral("not a regular file"));
        }
    }
    // Every staged file is on disk under its name; from the journal on the new library is the one
    // that counts.
    std::string stageWhy;
    if (!fileio::syncFolder(native(m_stage), &stageWhy))
        return fail(Failure::Write, m_stage, reasonOf(stageWhy));
    // The journal holds one "stage" line with the stage's own name, then "put <name>" for each
    // staged file, then "drop <name>" for each plain drop name. An example is "stage
    // .taroba-stage-Ab12Cd", "put TP.csv", "drop Skip.csv".
    QByteArray journal = "stage " + QFile::encodeName(QDir(m_stage).dirName()) + '\n';
    for (const QString &name : staged)
        journal += "put " + name.toUtf8() + '\n';
    for (const QString &name : dropUnlessStaged)
        if (isPlainName(name))
            journal += "drop " + name.toUtf8() + '\n';
    QString why;
    // Once the journal is on disk, the replace counts as made. If anything after this fails, the
    // next recover() completes it.
    if (!writeBytesDurably(m_folder + QLatin1String(JournalName), journal, &why))
        return fail(Failure::Write, m_folder + QLatin1String(JournalName), why);
    // The stage now belongs to the journal. It is cleared first so that abandon() and the
    // destructor cannot delete files that recover() has not moved yet.
    m_stage.clear();
    if (!recover(m_folder, &why))
        return fail(Failure::Write, m_folder, why);
    return true;
}

void LibraryFolder::abandon()
{
    if (m_stage.isEmpty())
        return;
    QDir(m_stage).removeRecursively();
    m_stage.clear();
}

// recover() itself takes no lock and does not check for one.
bool LibraryFolder::recover(const QString &folderPath, QString *error)
{
    const QString folder = folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
    auto failWith = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    int step = 0;
    // Each call uses the next step number, 0, 1, 2 and so on. A hook that returns false ends
    // recover() with "interrupted" and leaves the journal for the next run.
    auto proceed = [&step] { return !g_stepHook || g_stepHook(step++); };

    const QString journalPath = folder + QLatin1String(JournalName);
    std::string text;
    fileio::ReadFailure failure = fileio::ReadFailure::None;
    std::string why;
    // The journal is read only when it is a regular file of at most 64 KiB. A missing journal
    // skips straight to the litter pass, and any other read failure returns false with nothing
    // changed.
    if (fileio::readRegularFile(native(journalPath), 64 * 1024, &text, &failure, &why)) {
        if (!proceed())
            return failWith(QStringLiteral("interrupted"));
        QString stage;
        QStringList puts;
        QStringList drops;
        const QStringList lines = QString::fromUtf8(text.data(), qsizetype(text.size())).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            // section(' ', 1) keeps everything after the first space, so a name that contains
            // spaces survives. The empty line after the final '\n' has no plain value and is
            // skipped.
            const QString value = line.section(QLatin1Char(' '), 1);
            if (!isPlainName(value))
                continue;
            // Only a stage-prefixed name is taken, and the last such line wins. Without one, stage
            // stays empty, so no put is moved.
            if (line.startsWith(QLatin1String("stage ")) && value.startsWith(QLatin1String(StagePrefix)))
                stage = folder + value + QLatin1Char('/');
            else if (line.startsWith(QLatin1String("put ")))
                puts << value;
            else if (line.startsWith(QLatin1String("drop ")))
                drops << value;
        }
        // Moves that a kill cut short are carried on; files already moved are no longer staged.
        for (const QString &name : std::as_const(puts)) {
            struct stat st;
            // A put whose staged file is gone was moved by an earlier run, so running recover()
            // again skips the rename.
            if (!stage.isEmpty() && lstatOf(stage + name, &st)) {
                if (!proceed())
                    return failWith(QStringLiteral("interrupted"));
                // The folder is synced once after every move, before the journal goes: a move a
                // power loss undid is carried on again from the journal.
                if (::rename(QFile::encodeName(stage + name).constData(), QFile::encodeName(folder + name).constData())
                    != 0)
                    return failWith(folder + name + QStringLiteral(": ") + reasonOf(fileio::systemReason(errno)));
            }
            // removeOtherSpellings() runs for every put, whether it was moved now or by an earlier
            // run.
            removeOtherSpellings(folder + name);
        }
        // A dropped entry is removed only when no put matches it. Example: with drops {Skip.csv,
        // Pwd.csv} and puts {TP.csv, Pwd.csv}, "skip.csv" goes and "Pwd.csv" stays.
        const QStringList entries = entriesOf(folder);
        for (const QString &entry : entries) {
            bool dropped = false;
            for (const QString &name : std::as_const(drops))
                dropped = dropped || entry.compare(name, Qt::CaseInsensitive) == 0;
            bool kept = false;
            for (const QString &name : std::as_const(puts))
                kept = kept || entry.compare(name, Qt::CaseInsensitive) == 0;
            if (!dropped || kept)
                continue;
            if (!proceed())
                return failWith(QStringLiteral("interrupted"));
            if (!removeEntry(folder + entry))
                return failWith(folder + entry + QStringLiteral(": ") + reasonOf(fileio::systemReason(errno)));
        }
        // The folder is synced before the journal is unlinked, so no move or removal can be lost
        // while the journal is already gone.
        if (!fileio::syncFolder(native(folder), &why))
            return failWith(folder + QStringLiteral(": ") + reasonOf(why));
        if (!proceed())
            return failWith(QStringLiteral("interrupted"));
        if (::unlink(QFile::encodeName(journalPath).constData()) != 0 && errno != ENOENT)
            return failWith(journalPath + QStringLiteral(": ") + reasonOf(fileio::systemReason(errno)));
        // This second sync only makes the journal's removal durable, so its result is ignored.
        fileio::syncFolder(native(folder), nullptr);
    } else if (failure != fileio::ReadFailure::Missing) {
        return failWith(journalPath + QStringLiteral(": ") + reasonOf(why));
    }
    // No journal: stages and temporary files are what a kill left behind.
    const QStringList entries = entriesOf(folder);
    // This pass also runs after a journal has been carried through, and it removes the stage that
    // is now empty. Failures to remove litter are ignored, and the result stays true.
    for (const QString &entry : entries)
        if (isLitter(entry))
            removeEntry(folder + entry);
    return true;
}

} // namespace taroba
