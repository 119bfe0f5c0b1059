/*
 * Keeps every version of the exchange and local libraries in a bare git repository, with one
 * folder per library two levels down ("e1/slot-A", "local/name"). A commit reads the library files
 * from their folders or takes them from memory, and keeps only the files a library holds, under
 * the names a save writes. Then, under a process-wide writer lock, it builds a new root tree on
 * the branch tip and writes the commit. It reads the commit back from the disk and only then moves
 * the branch, retrying when another writer moved it first. The readers open the repository lazily,
 * never create it, and list versions, the folders each version changed, and a library's files as a
 * stored version holds them.
 */
#include "core/history/HistoryRepository.h"

#include "core/history/HistoryObjects.h"
#include "core/library/LibraryFileSet.h"
#include "fileio/DurableFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <git2.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taroba {

namespace {

// libgit2 is set up once per process and never torn down: objects of it may live until the end.
void initLibrary()
{
    // A function-local static is initialised once even when several threads get here, so the first
    // HistoryRepository sets libgit2 up for every later one.
    static const bool ready = [] {
        git_libgit2_init();
        // Every object, index and reference reaches the disk before the call returns.
        git_libgit2_opts(GIT_OPT_ENABLE_FSYNC_GITDIR, 1);
        return true;
    }();
    Q_UNUSED(ready)
}

// Every writer of the history holds this lock for the whole of a commit. The lock goes with its
// process: a writer killed half-way leaves git's own lock files behind but not this one, so whoever
// holds it next knows that any such file is stale and clears it. Without that, one kill at the
// wrong moment would keep every later version out of the history.
class WriterLock
{
public:
    WriterLock() = default;
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    ~WriterLock()
    {
        // Closing the descriptor drops the flock, so the lock ends with the WriterLock or with its
        // process.
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool acquire(const QString &folder, QString *error)
    {
        const QString shown = QDir::toNativeSeparators(folder);
        const QFileInfo info(folder);
        if (info.exists() && !info.isDir()) {
            *error = QStringLiteral("%1: not a folder").arg(shown);
            return false;
        }
        // The history holds every version of the exchange's passwords and codes: its folder is the
        // user's alone, from the start or from the first version recorded after an earlier program
        // made it open to all.
        const QByteArray native = QFile::encodeName(folder);
        struct stat st;
        // Group and other bits are cleared and the owner's bits kept, so a folder at 0755 becomes
        // 0700; a missing folder is made first, parents included.
        if ((!info.exists() && !QDir().mkpath(folder)) || ::stat(native.constData(), &st) != 0
            || ((st.st_mode & 077) != 0 && ::chmod(native.constData(), st.st_mode & 0700) != 0)) {
            *error = QStringLiteral("%1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        const QByteArray path = QFile::encodeName(HistoryRepository::writerLockOf(folder));
        // O_NOFOLLOW makes the open fail when the lock file is a symbolic link. The file is
        // created once and never removed, since only the flock on it counts.
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (m_fd < 0) {
            *error = QStringLiteral("%1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // Another writer's commit takes a moment; one that keeps it far longer is stuck.
        for (int waitedMs = 0;; waitedMs += 50) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                break;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                *error = QStringLiteral("%1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            if (waitedMs >= HistoryRepository::writerWaitMs) {
                *error = QStringLiteral("%1: another program keeps the history locked").arg(shown);
                return false;
            }
            QThread::msleep(50);
        }
        // Only with the lock held can no live writer own git's lock files, so removing them here
        // cannot break a commit in progress.
        clearStaleGitLocks(folder);
        return true;
    }

private:
    static void clearStaleGitLocks(const QString &folder)
    {
        const QDir dir(folder);
        // The top-level lock files git takes, then every reference lock under refs at any depth,
        // hidden names included.
        for (const QString &name : {QStringLiteral("HEAD.lock"), QStringLiteral("packed-refs.lock"),
                                    QStringLiteral("config.lock"), QStringLiteral("index.lock")})
            QFile::remove(dir.filePath(name));
        QDirIterator refs(dir.filePath(QStringLiteral("refs")), {QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (refs.hasNext())
            QFile::remove(refs.next());
    }

    int m_fd = -1;
};

QString lastError(const QString &what)
{
    const git_error *e = git_error_last();
    return e && e->message ? what + QStringLiteral(": ") + QString::fromUtf8(e->message) : what;
}

template<typename T, void (*Free)(T *)>
struct Owned
{
    T *p = nullptr;
    Owned() = default;
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    ~Owned() { reset(); }
    void reset() { if (p) Free(p); p = nullptr; }
    // out frees what the holder had before handing its slot to libgit2, so one holder can be
    // filled again, as root is for each part of a commit.
    T **out() { reset(); return &p; }
    T *get() const { return p; }
};
using Tree = Owned<git_tree, git_tree_free>;
using Commit = Owned<git_commit, git_commit_free>;
using Object = Owned<git_object, git_object_free>;
using Builder = Owned<git_treebuilder, git_treebuilder_free>;
using Entry = Owned<git_tree_entry, git_tree_entry_free>;
using Signature = Owned<git_signature, git_signature_free>;
using Walk = Owned<git_revwalk, git_revwalk_free>;

QString hashOf(const git_oid *oid)
{
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, sizeof text, oid);
    return QString::fromLatin1(text);
}

QStringList components(const QString &path)
{
    // Empty parts are dropped, so "e1//slot-A/" gives ["e1", "slot-A"], and every spelling of a
    // path joins back to the same clean form.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The tree of commit `c`, or the tip's tree; null tree for a repository without commits.
bool headCommit(git_repository *repo, Commit &commit, QString *error)
{
    git_oid oid;
    const int rc = git_reference_name_to_id(&oid, repo, "HEAD");
    // No HEAD, or a branch without commits, is no error: commit stays empty and the caller builds
    // the first version.
    if (rc == GIT_ENOTFOUND || rc == GIT_EUNBORNBRANCH)
        return true;
    if (rc < 0 || git_commit_lookup(commit.out(), repo, &oid) < 0) {
        *error = lastError(QStringLiteral("HEAD"));
        return false;
    }
    return true;
}

// Writes base with the folder at comps replaced by newTree (null: removed); *empty when the result
// holds nothing.
bool replaceAt(git_repository *repo, const git_tree *base, const QStringList &comps, const git_oid *newTree,
               git_oid *out, bool *empty, QString *error)
{
    Builder builder;
    if (git_treebuilder_new(builder.out(), repo, base) < 0) {
        *error = lastError(QStringLiteral("tree"));
        return false;
    }
    const QByteArray name = comps.first().toUtf8();
    git_oid childOid;
    bool childEmpty = newTree == nullptr;
    // On the last component the library's own entry becomes newTree or goes. Otherwise the folder
    // of the first component is rebuilt by recursion on the rest of the path.
    if (comps.size() == 1) {
        if (newTree)
            childOid = *newTree;
    } else {
        Tree child;
        const git_tree_entry *entry = base ? git_tree_entry_byname(base, name.constData()) : nullptr;
        // A missing first folder, or an entry of that name that is no folder, leaves child null.
        // The recursion then builds that folder fresh, and the insert below puts it in place of
        // the entry.
        if (entry && git_tree_entry_type(entry) == GIT_OBJECT_TREE
            && git_tree_lookup(child.out(), repo, git_tree_entry_id(entry)) < 0) {
            *error = lastError(QStringLiteral("tree"));
            return false;
        }
        if (!replaceAt(repo, child.get(), comps.mid(1), newTree, &childOid, &childEmpty, error))
            return false;
    }
    // Removing the last library of a group leaves the group empty, and the caller one level up
    // removes the group as well: if "e1/slot-A" is e1's only folder, removing it takes e1 out of
    // the root.
    if (childEmpty) {
        if (git_treebuilder_get(builder.get(), name.constData()))
            git_treebuilder_remove(builder.get(), name.constData());
    } else if (git_treebuilder_insert(nullptr, builder.get(), name.constData(), &childOid, GIT_FILEMODE_TREE) < 0) {
        *error = lastError(QStringLiteral("tree"));
        return false;
    }
    *empty = git_treebuilder_entrycount(builder.get()) == 0;
    if (git_treebuilder_write(out, builder.get()) < 0) {
        *error = lastError(QStringLiteral("tree"));
        return false;
    }
    return true;
}

// A tree of the files given; *empty when there is none.
bool writeLibraryTree(git_repository *repo, const QMap<QString, QByteArray> &files, git_oid *out, bool *empty,
                      QString *error)
{
    Builder builder;
    if (git_treebuilder_new(builder.out(), repo, nullptr) < 0) {
        *error = lastError(QStringLiteral("tree"));
        return false;
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        git_oid blob;
        const QByteArray name = it.key().toUtf8();
        // Each blob goes into the store as its file is seen; a failure stops at that file and
        // names it.
        if (git_blob_create_from_buffer(&blob, repo, it.value().constData(), size_t(it.value().size())) < 0
            || git_treebuilder_insert(nullptr, builder.get(), name.constData(), &blob, GIT_FILEMODE_BLOB) < 0) {
            *error = lastError(it.key());
            return false;
        }
    }
    *empty = files.isEmpty();
    if (git_treebuilder_write(out, builder.get()) < 0) {
        *error = lastError(QStringLiteral("tree"));
        return false;
    }
    return true;
}

bool readSource(const QString &folder, QMap<QString, QByteArray> *files, QString *error)
{
    const QDir dir(folder);
    // Sorted by name; System also lists special files, which the read below skips as not regular.
    for (const QString &name : dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        if (LibraryFileSet::indexOf(name) < 0)
            continue; // lock, journal and stage of the library folder, and whatever else lies there
        std::string bytes;
        std::string reason;
        fileio::ReadFailure failure = fileio::ReadFailure::None;
        // Each file is read under the library size limit. Any failure other than a link or a
        // non-regular file aborts the commit, and it does so before the writer lock is taken.
        if (!fileio::readRegularFile(QFile::encodeName(dir.filePath(name)).toStdString(), fileio::kMaxLibraryFileBytes,
                                     &bytes, &failure, &reason)) {
            if (failure == fileio::ReadFailure::Link || failure == fileio::ReadFailure::NotRegular)
                continue; // never part of a library
            *error = QDir::toNativeSeparators(dir.filePath(name)) + QStringLiteral(": ") + QString::fromStdString(reason);
            return false;
        }
        files->insert(name, QByteArray::fromStdString(bytes));
    }
    return true;
}

QString messageText(const HistoryRepository::Message &message)
{
    // The subject line, a blank line, then one "Key: value" line each, which describe reads back:
    // for example "upload e1 slot B\n\nEvent: upload\nExchange: e1\nUser: u1\n".
    QString text = message.subject + QStringLiteral("\n\nEvent: ") + message.event;
    if (!message.exchange.isEmpty())
        text += QStringLiteral("\nExchange: ") + message.exchange;
    if (!message.user.isEmpty())
        text += QStringLiteral("\nUser: ") + message.user;
    for (const QString &drift : message.drift)
        text += QStringLiteral("\nDrift: ") + drift;
    return text + QLatin1Char('\n');
}

QString trailer(const QString &message, const QString &key)
{
    // The first line starting with the key and ": " wins, and the rest of it, trimmed, is the
    // value; a key on no line gives an empty result.
    for (const QString &line : message.split(QLatin1Char('\n')))
        if (line.startsWith(key + QStringLiteral(": ")))
            return line.mid(key.size() + 2).trimmed();
    return {};
}

// Library folders: a tree two levels down ("e1/slot-A", "local/name").
void listFolders(git_repository *repo, const git_tree *root, QMap<QString, git_oid> *folders)
{
    if (!root)
        return;
    for (size_t i = 0; i < git_tree_entrycount(root); ++i) {
        const git_tree_entry *top = git_tree_entry_byindex(root, i);
        // Files at the top level and groups that cannot be read are skipped, as are files inside a
        // group; only second-level folders count as libraries.
        if (git_tree_entry_type(top) != GIT_OBJECT_TREE)
            continue;
        Tree group;
        if (git_tree_lookup(group.out(), repo, git_tree_entry_id(top)) < 0)
            continue;
        const QString prefix = QString::fromUtf8(git_tree_entry_name(top)) + QLatin1Char('/');
        for (size_t j = 0; j < git_tree_entrycount(group.get()); ++j) {
            const git_tree_entry *library = git_tree_entry_byindex(group.get(), j);
            if (git_tree_entry_type(library) == GIT_OBJECT_TREE)
                folders->insert(prefix + QString::fromUtf8(git_tree_entry_name(library)), *git_tree_entry_id(library));
        }
    }
}

QStringList differingFolders(git_repository *repo, const git_tree *a, const git_tree *b)
{
    QMap<QString, git_oid> before;
    QMap<QString, git_oid> after;
    listFolders(repo, a, &before);
    listFolders(repo, b, &after);
    QSet<QString> names;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        names.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        names.insert(it.key());
    QStringList changed;
    for (const QString &name : std::as_const(names)) {
        const auto x = before.constFind(name);
        const auto y = after.constFind(name);
        // A folder on one side only counts as changed, and a folder on both sides counts when its
        // files differ beyond the spelling of their names. With before {e1/slot-A, local/x} and
        // after {e1/slot-A with other files, local/y}, the result is e1/slot-A, local/x, local/y.
        if (x == before.cend() || y == after.cend() || !historyobjects::sameLibraryTrees(repo, &x.value(), &y.value()))
            changed << name;
    }
    changed.sort();
    return changed;
}

// Moves the branch HEAD names (or a detached HEAD) from `from` (null: the branch has no commit
// yet) to `to`; GIT_EMODIFIED or GIT_EEXISTS when another writer moved it first.
int moveBranch(git_repository *repo, const git_oid *from, const git_oid *to, const QString &logMessage)
{
    Owned<git_reference, git_reference_free> head;
    if (git_reference_lookup(head.out(), repo, "HEAD") < 0)
        return -1;
    // A symbolic HEAD names the branch to move, "refs/heads/main" in a history created here; a
    // detached HEAD is itself moved.
    const QByteArray name = git_reference_type(head.get()) == GIT_REFERENCE_SYMBOLIC
                                ? QByteArray(git_reference_symbolic_target(head.get()))
                                : QByteArrayLiteral("HEAD");
    Owned<git_reference, git_reference_free> moved;
    const QByteArray log = logMessage.toUtf8();
    // With force 0 the create fails with GIT_EEXISTS when another writer made the branch first.
    if (!from)
        return git_reference_create(moved.out(), repo, name.constData(), to, 0, log.constData());
    // The reference is replaced only while it still points at from, so a tip moved by another
    // writer gives GIT_EMODIFIED instead of losing that writer's version.
    return git_reference_create_matching(moved.out(), repo, name.constData(), to, 1, from, log.constData());
}

} // namespace

HistoryRepository::HistoryRepository(const QString &folder)
    : m_folder(QDir::cleanPath(folder))
{
    initLibrary();
}

HistoryRepository::~HistoryRepository()
{
    if (m_repo)
        git_repository_free(m_repo);
}

QString HistoryRepository::folderOf(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("history"));
}

QString HistoryRepository::folderName(const QString &name)
{
    QString result;
    for (const QChar c : name) {
        // Only ASCII letters and digits, dot, minus and underscore stay; anything else becomes an
        // underscore. "my host:21" gives "my_host_21", an empty name gives "_" and ".hidden" gives
        // "_.hidden".
        const bool keep = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.') || c == QLatin1Char('-')
                          || c == QLatin1Char('_');
        result += keep ? c : QLatin1Char('_');
    }
    if (result.isEmpty() || result.startsWith(QLatin1Char('.')))
        result.prepend(QLatin1Char('_'));
    return result;
}

bool HistoryRepository::exists() const
{
    QString error;
    return openRepository(false, &error);
}

bool HistoryRepository::exists(QString *error) const
{
    // Cleared first, so false with an empty error means only that no history exists yet: the
    // folder is missing or empty.
    error->clear();
    if (openRepository(false, error))
        return true;
    const QFileInfo info(m_folder);
    if (!info.exists() || (info.isDir() && QDir(m_folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))) {
        error->clear(); // no version recorded yet
        return false;
    }
    if (!info.isDir())
        *error = QStringLiteral("%1: not a folder").arg(QDir::toNativeSeparators(m_folder));
    return false;
}

// How long a writer waits for another writer's lock, in milliseconds, shared by every repository.
int HistoryRepository::writerWaitMs = 15000;
// When set, it is called with the open repository at each commit, once the lock is held and before
// anything is written.
std::function<void(git_repository *)> HistoryRepository::objectStoreHook;

QString HistoryRepository::savedName(const QString &libraryPath, const QString &name)
{
    // A name that matches no library file gives an empty result, and commit drops that file.
    const int index = LibraryFileSet::indexOf(name);
    if (index < 0)
        return {};
    const LibraryFileSet::Entry &entry = LibraryFileSet::entry(index);
    // The first component picks the spelling: "local/x" takes writtenAs, "e1/slot-A" takes
    // slotWrittenAs.
    const bool local = components(libraryPath).value(0) == QLatin1String("local");
    return QLatin1String(local ? entry.writtenAs : entry.slotWrittenAs);
}

QString HistoryRepository::writerLockOf(const QString &historyFolder)
{
    return QDir(historyFolder).filePath(QStringLiteral(".taroba-writer"));
}

bool HistoryRepository::openRepository(bool create, QString *error) const
{
    // Once opened, the repository is kept until the destructor frees it.
    if (m_repo)
        return true;
    const QByteArray path = QFile::encodeName(m_folder);
    // NO_SEARCH keeps libgit2 from walking up to a parent repository, so only the history folder
    // itself counts.
    if (git_repository_open_ext(&m_repo, path.constData(), GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_BARE,
                                nullptr)
        == 0)
        return true;
    m_repo = nullptr;
    if (!create) {
        *error = QStringLiteral("%1: no history").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
    // MKPATH makes missing parent folders; initial_head names the branch the first commit starts.
    options.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
    options.initial_head = "main";
    options.description = "Versions of the exchange libraries kept by TarobaMgr";
    if (git_repository_init_ext(&m_repo, path.constData(), &options) < 0) {
        m_repo = nullptr;
        *error = lastError(QDir::toNativeSeparators(m_folder));
        return false;
    }
    return true;
}

HistoryRepository::Outcome HistoryRepository::commit(const QList<Part> &parts, const Message &message, QString *error,
                                                     QString *hash)
{
    QList<MemoryPart> memory;
    // A part with no source carries no files, so the commit removes that library's folder if the
    // tip has one.
    for (const Part &part : parts) {
        MemoryPart read{part.path, {}};
        // Folders are read before the writer lock is taken, so a failed read never holds the lock.
        if (!part.source.isEmpty() && !readSource(part.source, &read.files, error))
            return Outcome::Failed;
        memory << read;
    }
    return commit(memory, message, error, hash);
}

HistoryRepository::Outcome HistoryRepository::commit(const QList<MemoryPart> &given, const Message &message,
                                                     QString *error, QString *hash)
{
    // Every event records a library under the names a save writes, and nothing but its files.
    QList<MemoryPart> parts;
    // Files are renamed to the names a save writes, and any file no library holds is left out, so
    // a download and a save of the same files give the same tree.
    for (const MemoryPart &part : given) {
        MemoryPart saved{part.path, {}};
        for (auto it = part.files.cbegin(); it != part.files.cend(); ++it)
            if (const QString name = savedName(part.path, it.key()); !name.isEmpty())
                saved.files.insert(name, it.value());
        parts << saved;
    }
    WriterLock writer;
    // The lock is taken before the repository is opened or created, so two writers starting an
    // empty history cannot both initialise it.
    if (!writer.acquire(m_folder, error) || !openRepository(true, error))
        return Outcome::Failed;
    if (objectStoreHook)
        objectStoreHook(m_repo);
    const QString name = message.user.isEmpty() ? QStringLiteral("taroba") : message.user;
    const QString host = message.exchange.isEmpty() ? QStringLiteral("localhost") : folderName(message.exchange);
    Signature signature;
    // The email is the user as a folder name, then "@", then the exchange as a folder name, or
    // localhost for a local library.
    if (git_signature_now(signature.out(), name.toUtf8().constData(), (folderName(name) + QLatin1Char('@') + host).toUtf8().constData())
        < 0) {
        *error = lastError(QStringLiteral("signature"));
        return Outcome::Failed;
    }
    const QByteArray text = messageText(message).toUtf8();
    // Another program may move the tip between reading it and writing the new commit: then the
    // commit is built again on the newer tip.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Commit parent;
        if (!headCommit(m_repo, parent, error))
            return Outcome::Failed;
        Tree base;
        if (parent.get() && git_commit_tree(base.out(), parent.get()) < 0) {
            *error = lastError(QStringLiteral("tree"));
            return Outcome::Failed;
        }
        git_oid rootOid;
        bool rootEmpty = true;
        Tree root;
        const git_tree *current = base.get();
        QStringList written;
        // Parts apply one after another to current, so several libraries in one call end up in a
        // single tree and a single commit.
        for (const MemoryPart &part : parts) {
            const QStringList comps = components(part.path);
            if (comps.isEmpty())
                continue;
            // A library whose files differ from the version before only in the spelling of their
            // names is no change: it keeps the tree it has.
            const QString clean = comps.join(QLatin1Char('/'));
            Entry existing;
            Tree existingTree;
            // The compare is against current, which is the tip plus the parts before this one, so
            // only libraries whose files really changed are rewritten and listed for the
            // read-back.
            if (current && git_tree_entry_bypath(existing.out(), current, clean.toUtf8().constData()) == 0
                && git_tree_entry_type(existing.get()) == GIT_OBJECT_TREE
                && git_tree_lookup(existingTree.out(), m_repo, git_tree_entry_id(existing.get())) == 0
                && historyobjects::sameFiles(m_repo, existingTree.get(), part.files))
                continue;
            git_oid libraryOid;
            bool libraryEmpty = true;
            if (!writeLibraryTree(m_repo, part.files, &libraryOid, &libraryEmpty, error))
                return Outcome::Failed;
            // An empty library is passed as null, which removes its folder; replaceAt rewrites
            // every tree on the way up and gives the new root.
            if (!replaceAt(m_repo, current, comps, libraryEmpty ? nullptr : &libraryOid, &rootOid, &rootEmpty, error)
                || git_tree_lookup(root.out(), m_repo, &rootOid) < 0) {
                if (error->isEmpty())
                    *error = lastError(QStringLiteral("tree"));
                return Outcome::Failed;
            }
            current = root.get();
            written << clean;
        }
        // current is null only when there was no tip and no part wrote anything; an empty root on
        // an empty history is likewise nothing to record.
        if (!current || (!base.get() && rootEmpty))
            return Outcome::Unchanged; // nothing recorded and nothing to record
        // The same root id as the tip means the parts changed nothing, and no empty commit is
        // made.
        if (base.get() && git_oid_equal(git_tree_id(base.get()), git_tree_id(current)))
            return Outcome::Unchanged;
        // The commit is written without moving the branch; the branch moves only once the commit,
        // its tree and the libraries written are read back from the disk, and only from the tip the
        // commit was built on.
        git_oid commitOid;
        const git_commit *parents[] = {parent.get()};
        // A null update_ref writes the commit without touching any reference; the branch is moved
        // below, by moveBranch alone.
        if (git_commit_create(&commitOid, m_repo, nullptr, signature.get(), signature.get(), "UTF-8", text.constData(),
                              current, parent.get() ? 1 : 0, parents)
                < 0
            || !historyobjects::verifyWritten(m_folder, &commitOid, written, error)) {
            if (error->isEmpty())
                *error = lastError(QDir::toNativeSeparators(m_folder));
            return Outcome::Failed;
        }
        // The compare is against the parent the tree was built on, so the move fails if the tip
        // changed meanwhile.
        const int rc = moveBranch(m_repo, parent.get() ? git_commit_id(parent.get()) : nullptr, &commitOid,
                                  QStringLiteral("commit: ") + message.subject);
        if (rc == 0) {
            git_oid tip;
            // The tip is read back to check that the reference now names the new commit.
            if (git_reference_name_to_id(&tip, m_repo, "HEAD") < 0 || !git_oid_equal(&tip, &commitOid)) {
                *error = QStringLiteral("%1: the branch did not move to the new version")
                             .arg(QDir::toNativeSeparators(m_folder));
                return Outcome::Failed;
            }
            if (hash)
                *hash = hashOf(&commitOid);
            return Outcome::Committed;
        }
        // Only a lost race or a held git lock is retried, after 50 ms; any other result ends the
        // commit with libgit2's reason.
        if (rc != GIT_EMODIFIED && rc != GIT_ELOCKED && rc != GIT_EEXISTS) {
            *error = lastError(QDir::toNativeSeparators(m_folder));
            return Outcome::Failed;
        }
        QThread::msleep(50);
    }
    *error = QStringLiteral("%1: another program keeps changing the history").arg(QDir::toNativeSeparators(m_folder));
    return Outcome::Failed;
}

namespace {

bool lookupCommit(git_repository *repo, const QString &revision, Commit &commit, QString *error)
{
    Object object;
    // Any revision git understands is accepted, such as a full or short hash, "HEAD" or "HEAD~2".
    if (git_revparse_single(object.out(), repo, revision.toUtf8().constData()) < 0) {
        *error = lastError(revision);
        return false;
    }
    // Peeling turns a tag into the commit it names; a revision naming a tree or a blob fails here.
    if (git_object_peel(reinterpret_cast<git_object **>(commit.out()), object.get(), GIT_OBJECT_COMMIT) < 0) {
        *error = lastError(revision);
        return false;
    }
    return true;
}

HistoryVersion describe(git_repository *repo, const git_commit *commit)
{
    HistoryVersion version;
    version.hash = hashOf(git_commit_id(commit));
    version.shortHash = version.hash.left(7);
    const git_signature *author = git_commit_author(commit);
    // The author's offset is in minutes and Qt's in seconds, so +120 becomes 7200.
    version.when = QDateTime::fromSecsSinceEpoch(qint64(author->when.time), Qt::OffsetFromUTC, author->when.offset * 60);
    const QString message = QString::fromUtf8(git_commit_message(commit));
    // The subject is the message's first line; the trailers come from the lines messageText wrote.
    version.subject = message.section(QLatin1Char('\n'), 0, 0);
    version.event = trailer(message, QStringLiteral("Event"));
    version.exchange = trailer(message, QStringLiteral("Exchange"));
    version.user = trailer(message, QStringLiteral("User"));
    for (const QString &line : message.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Drift: ")))
            version.drift << line.mid(7).trimmed();
    Tree tree;
    Tree parentTree;
    Commit parent;
    git_commit_tree(tree.out(), commit);
    // Only the first parent is compared. A first version has none and is compared with no tree, so
    // every one of its folders is listed.
    if (git_commit_parentcount(commit) > 0 && git_commit_parent(parent.out(), commit, 0) == 0)
        git_commit_tree(parentTree.out(), parent.get());
    version.paths = differingFolders(repo, parentTree.get(), tree.get());
    return version;
}

} // namespace

bool HistoryRepository::versions(QList<HistoryVersion> *list, QString *error,
                                 const std::function<bool(const QString &)> &keep) const
{
    list->clear();
    if (!openRepository(false, error))
        return false;
    Walk walk;
    if (git_revwalk_new(walk.out(), m_repo) < 0) {
        *error = lastError(QStringLiteral("log"));
        return false;
    }
    // A history made by a writer that ended before its first commit has a branch with no version.
    if (git_repository_head_unborn(m_repo) == 1)
        return true;
    // Topological order, with time breaking ties, lists the tip first and each version after those
    // built on it.
    git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME);
    const int pushed = git_revwalk_push_head(walk.get());
    if (pushed == GIT_ENOTFOUND || pushed == GIT_EUNBORNBRANCH)
        return true; // no version yet
    if (pushed < 0) {
        *error = lastError(QStringLiteral("log"));
        return false;
    }
    git_oid oid;
    while (git_revwalk_next(&oid, walk.get()) == 0) {
        Commit commit;
        if (git_commit_lookup(commit.out(), m_repo, &oid) < 0) {
            *error = lastError(hashOf(&oid));
            return false;
        }
        const HistoryVersion version = describe(m_repo, commit.get());
        // With a filter, a version is kept when any folder it changed passes the filter; a version
        // that changed no folder is then left out.
        if (keep && std::none_of(version.paths.cbegin(), version.paths.cend(), keep))
            continue;
        list->append(version);
    }
    return true;
}

bool HistoryRepository::resolve(const QString &revision, QString *hash, QString *error) const
{
    if (!openRepository(false, error))
        return false;
    Commit commit;
    if (!lookupCommit(m_repo, revision, commit, error))
        return false;
    *hash = hashOf(git_commit_id(commit.get()));
    return true;
}

bool HistoryRepository::version(const QString &revision, HistoryVersion *version, QString *error) const
{
    if (!openRepository(false, error))
        return false;
    Commit commit;
    if (!lookupCommit(m_repo, revision, commit, error))
        return false;
    *version = describe(m_repo, commit.get());
    return true;
}

bool HistoryRepository::libraryFiles(const QString &revision, const QString &path, QMap<QString, QByteArray> *files,
                                     QString *error, bool *missing) const
{
    files->clear();
    if (missing)
        *missing = false;
    if (!openRepository(false, error))
        return false;
    Commit commit;
    Tree root;
    Object object;
    // The revision is parsed here first only to tell a revision git does not know, for the missing
    // flag, from other failures.
    const int found = git_revparse_single(object.out(), m_repo, revision.toUtf8().constData());
    if (found == GIT_ENOTFOUND && missing)
        *missing = true;
    // When the first parse failed, lookupCommit is not called, and the error comes from that
    // parse.
    if (found < 0 || !lookupCommit(m_repo, revision, commit, error)) {
        if (found < 0)
            *error = lastError(revision);
        return false;
    }
    if (git_commit_tree(root.out(), commit.get()) < 0) {
        *error = lastError(revision);
        return false;
    }
    const QString clean = components(path).join(QLatin1Char('/'));
    Entry entry;
    Tree library;
    // A path that is empty after cleaning names no library, and it is reported as missing, like a
    // path the version lacks.
    const int byPath = clean.isEmpty() ? GIT_ENOTFOUND : git_tree_entry_bypath(entry.out(), root.get(), clean.toUtf8().constData());
    if (byPath == GIT_ENOTFOUND || (byPath == 0 && git_tree_entry_type(entry.get()) != GIT_OBJECT_TREE)) {
        if (missing)
            *missing = true;
        *error = QStringLiteral("%1 is no library in %2").arg(path, revision);
        return false;
    }
    if (byPath < 0 || git_tree_lookup(library.out(), m_repo, git_tree_entry_id(entry.get())) < 0) {
        *error = lastError(path);
        return false;
    }
    // A library is a folder holding its port table file.
    bool portTable = false;
    for (size_t i = 0; i < git_tree_entrycount(library.get()); ++i) {
        const git_tree_entry *file = git_tree_entry_byindex(library.get(), i);
        // Any blob whose name maps to index 0 is enough here; its mode and the other entries are
        // checked in the next loop.
        portTable = portTable
                    || (git_tree_entry_type(file) == GIT_OBJECT_BLOB
                        && LibraryFileSet::indexOf(QString::fromUtf8(git_tree_entry_name(file))) == 0);
    }
    if (!portTable) {
        if (missing)
            *missing = true;
        *error = QStringLiteral("%1 is no library in %2").arg(path, revision);
        return false;
    }
    // A history travels: only what our own writer writes is read, the files of a library as regular
    // files, each name once, and nothing else.
    QSet<int> seen;
    for (size_t i = 0; i < git_tree_entrycount(library.get()); ++i) {
        const git_tree_entry *file = git_tree_entry_byindex(library.get(), i);
        const QString name = QString::fromUtf8(git_tree_entry_name(file));
        const QString shown = clean + QLatin1Char('/') + name;
        const git_filemode_t mode = git_tree_entry_filemode(file);
        // Executable files count as regular; a link, folder or submodule ends the read with no
        // files returned.
        if (mode != GIT_FILEMODE_BLOB && mode != GIT_FILEMODE_BLOB_EXECUTABLE) {
            *error = QStringLiteral("%1 in %2 is no regular file").arg(shown, revision);
            files->clear();
            return false;
        }
        const int index = LibraryFileSet::indexOf(name);
        // A name no library file has, or a second entry for a file already taken, ends the read
        // with no files returned.
        if (index < 0 || seen.contains(index)) {
            *error = QStringLiteral("%1 in %2 is no file of a library").arg(shown, revision);
            files->clear();
            return false;
        }
        seen.insert(index);
        git_blob *blob = nullptr;
        if (git_blob_lookup(&blob, m_repo, git_tree_entry_id(file)) < 0) {
            *error = historyobjects::gitError(shown);
            files->clear();
            return false;
        }
        // The bytes are copied out of the blob before it is freed.
        files->insert(name,
                      QByteArray(static_cast<const char *>(git_blob_rawcontent(blob)), qsizetype(git_blob_rawsize(blob))));
        git_blob_free(blob);
    }
    return true;
}

bool HistoryRepository::libraryFolders(const QString &revision, QStringList *paths, QString *error) const
{
    paths->clear();
    if (!openRepository(false, error))
        return false;
    Commit commit;
    Tree root;
    if (!lookupCommit(m_repo, revision, commit, error))
        return false;
    // A tree that cannot be read leaves root null, and listFolders then gives no paths.
    git_commit_tree(root.out(), commit.get());
    QMap<QString, git_oid> folders;
    listFolders(m_repo, root.get(), &folders);
    *paths = folders.keys();
    return true;
}

bool HistoryRepository::changedFolders(const QString &revisionA, const QString &revisionB, QStringList *paths,
                                       QString *error) const
{
    paths->clear();
    if (!openRepository(false, error))
        return false;
    Commit a;
    Commit b;
    Tree treeA;
    Tree treeB;
    // The two revisions may come in either order; folders on one side only and folders that differ
    // both count.
    if (!lookupCommit(m_repo, revisionA, a, error) || !lookupCommit(m_repo, revisionB, b, error))
        return false;
    git_commit_tree(treeA.out(), a.get());
    git_commit_tree(treeB.out(), b.get());
    *paths = differingFolders(m_repo, treeA.get(), treeB.get());
    return true;
}

bool HistoryRepository::fileBytes(const QString &revision, const QString &path, QByteArray *bytes, QString *error) const
{
    const QStringList comps = components(path);
    if (comps.size() < 2) {
        *error = QStringLiteral("%1 is no file in %2").arg(path, revision);
        return false;
    }
    QMap<QString, QByteArray> files;
    if (!libraryFiles(revision, comps.mid(0, comps.size() - 1).join(QLatin1Char('/')), &files, error))
        return false;
    // A file's name in any spelling.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Names compare without regard to case, so the file is found in whatever spelling the
        // version stored it.
        if (it.key().compare(comps.last(), Qt::CaseInsensitive) == 0) {
            *bytes = it.value();
            return true;
        }
    }
    *error = QStringLiteral("%1 is no file in %2").arg(path, revision);
    return false;
}

} // namespace taroba
