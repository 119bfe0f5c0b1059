#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>


namespace taroba {

// One library folder, read or replaced as a whole under its lock.
//
// A replace writes the new files into a stage folder beside them (".taroba-stage-XXXXXX", same file
// system), each synced to disk. Only then a journal (".taroba-replace") names the stage and the files;
// the staged files are renamed over the old ones one by one, the library's files that the new library
// lacks are removed, and the journal goes last. A kill at any moment therefore leaves either the
// whole old library (no journal: the stage is litter, removed by the next lock) or a journal that the
// next lock of the folder carries through to the whole new library.
//
// Two programs never replace or read one folder at the same time: a lock (flock on ".taroba.lock")
// is held meanwhile. The system lets go of it when its holder ends, however it ends, so a kill
// never leaves a folder locked. A folder that cannot hold one (read-only medium) is read without it.
class LibraryFolder
{
public:
    // folder ends with '/'.
    explicit LibraryFolder(const QString &folder);
    ~LibraryFolder();
    LibraryFolder(const LibraryFolder &) = delete;
    LibraryFolder &operator=(const LibraryFolder &) = delete;

    enum class Failure { None, InUse, Folder, Link, Write };

    // Takes the lock (waiting up to timeoutMs for another holder), then finishes a replace that was
    // interrupted and removes stale stages.
    bool lock(int timeoutMs = 5000);
    void unlock();

    // Makes an empty stage; false when the folder cannot be written.
    bool beginStage();
    QString stageFolder() const { return m_stage; } // ends with '/'; empty before beginStage()
    bool stageFile(const QString &name, const QByteArray &bytes);
    // Puts every staged file in place under its staged name (replacing the file of that name in any
    // letter case) and removes the files named in dropUnlessStaged (any letter case) that the stage
    // lacks. Refuses, before anything changes, when a file to be replaced is a symbolic link.
    bool commit(const QStringList &dropUnlessStaged);
    // Removes the stage; the folder stays as it was.
    void abandon();

    Failure failure() const { return m_failure; }
    // The path concerned and the system's reason, for the caller's message.
    QString failurePath() const { return m_failurePath; }
    QString failureReason() const { return m_failureReason; }

    // Finishes an interrupted replace of folder and removes stale stages; the lock must be held.
    static bool recover(const QString &folder, QString *error);

    static constexpr const char *JournalName = ".taroba-replace";
    static constexpr const char *LockName = ".taroba.lock";
    static constexpr const char *StagePrefix = ".taroba-stage-";

    // Test hook: called before every step of a commit with the step's number (0 = journal written,
    // then one per file moved or removed); returning false stops the commit there as a kill would.
    static void setStepHook(bool (*hook)(int step));

private:
    bool fail(Failure failure, const QString &path, const QString &reason);

    QString m_folder;
    QString m_stage;
    int m_lock = -1; // descriptor of the locked lock file
    Failure m_failure = Failure::None;
    QString m_failurePath;
    QString m_failureReason;
};

} // namespace taroba
