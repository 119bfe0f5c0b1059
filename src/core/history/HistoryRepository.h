#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

struct git_repository;

namespace taroba {

// One version of the history, as a list shows it.
struct HistoryVersion
{
    QString hash;      // full hash
    QString shortHash; // first seven digits
    QDateTime when;
    QString event;     // download, upload, import, save, backup
    QString exchange;  // empty for a local library
    QString user;      // login name on the exchange, or the local user
    QString subject;   // first line of the message
    QStringList paths; // library folders it changed ("e1/slot-A", "local/name")
    QStringList drift; // a backup's slots changed on the exchange since their last upload:
                       // "A <upload hash> <upload date, ISO> <upload user>" each
};

// The version history: an ordinary bare git repository (history/ beside data/), written and read
// through libgit2. Each library lives in a folder of its own in the tree: <exchange>/slot-A/ for a
// slot of an exchange, local/<name>/ for a library folder of this computer. A commit replaces one
// or more such folders as a whole; a commit that would change nothing is not made.
//
// Objects and references are synced to disk as they are written. Two programs may record at the
// same time: a commit whose parent was overtaken is rebuilt on the newer tip.
class HistoryRepository
{
public:
    // folder: the repository folder (made at the first commit).
    explicit HistoryRepository(const QString &folder);
    ~HistoryRepository();
    HistoryRepository(const HistoryRepository &) = delete;
    HistoryRepository &operator=(const HistoryRepository &) = delete;

    // The history of a program folder: history/ beside data/.
    static QString folderOf(const QString &programFolder);
    // A name made fit for one folder of the tree: letters, digits, '.', '-', '_' stay, any other
    // character becomes '_'; never empty, never starting with '.'.
    static QString folderName(const QString &name);
    // How long a commit waits for another writer of the same history to finish.
    static int writerWaitMs;
    // The file every writer holds a lock on (flock) while it commits.
    static QString writerLockOf(const QString &historyFolder);
    // Called with the repository before each commit writes to it; tests put an object store in front
    // of git's own that takes objects without keeping them, as a full disk does.
    static std::function<void(git_repository *)> objectStoreHook;
    // The name under which file `name` of the library folder libraryPath is recorded: the name a
    // save of that library writes (a slot's for "<exchange>/slot-X", a folder's for "local/<name>");
    // empty when name is none of the ten files of a library.
    static QString savedName(const QString &libraryPath, const QString &name);

    // What a commit records.
    struct Message
    {
        QString event;    // download, upload, import, save, backup
        QString exchange; // empty for a local library
        QString user;     // login name
        QString subject;  // first line
        QStringList drift = {}; // see HistoryVersion::drift
    };
    // One library folder of the tree and the folder on disk whose files become it (the regular files
    // of a library, at most 16 MiB each). An empty source removes the folder.
    struct Part
    {
        QString path;   // "e1/slot-A", "local/name"
        QString source; // folder on disk
    };
    // One library folder given by its files in memory.
    struct MemoryPart
    {
        QString path;
        QMap<QString, QByteArray> files;
    };

    enum class Outcome { Committed, Unchanged, Failed };
    Outcome commit(const QList<Part> &parts, const Message &message, QString *error, QString *hash = nullptr);
    Outcome commit(const QList<MemoryPart> &parts, const Message &message, QString *error, QString *hash = nullptr);

    // Whether the repository exists.
    bool exists() const;
    // The same, telling apart a history not made yet (false, *error empty) from something in its
    // place that is no history (false, *error says what).
    bool exists(QString *error) const;
    // Versions newest first; only those changing a library folder for which keep() is true, when given.
    bool versions(QList<HistoryVersion> *list, QString *error,
                  const std::function<bool(const QString &path)> &keep = {}) const;
    // The full hash of anything git understands (HEAD~1, a short hash, a branch).
    bool resolve(const QString &revision, QString *hash, QString *error) const;
    // The version REV itself.
    bool version(const QString &revision, HistoryVersion *version, QString *error) const;
    // The files of the library folder path in revision (name -> bytes). False when path names no
    // library folder there, or when the revision does not exist (*missing set then: the library is
    // simply not in that version, as before the first), or when the history cannot be read.
    bool libraryFiles(const QString &revision, const QString &path, QMap<QString, QByteArray> *files,
                      QString *error, bool *missing = nullptr) const;
    // Every library folder ("e1/slot-A") in revision.
    bool libraryFolders(const QString &revision, QStringList *paths, QString *error) const;
    // The library folders whose contents differ between two revisions (either may lack one).
    bool changedFolders(const QString &revisionA, const QString &revisionB, QStringList *paths,
                        QString *error) const;
    // The bytes of one file ("e1/slot-A/TP.csv") in revision.
    bool fileBytes(const QString &revision, const QString &path, QByteArray *bytes, QString *error) const;

private:
    bool openRepository(bool create, QString *error) const;

    QString m_folder;
    mutable git_repository *m_repo = nullptr;
};

} // namespace taroba
