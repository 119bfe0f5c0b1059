#pragma once

#include <QString>
#include <QStringList>

namespace exchangesim {

// The simulated exchange's disk: one root folder holding the four library slot folders
// ("lib_a" .. "lib_d") and, beside them, the files the exchange keeps once for all slots.
// Remote names are matched without regard to letter case, and no name can reach outside the root.
class SimFileStore
{
public:
    enum class Lookup {
        Found,   // an existing file; localPath is its real path
        Missing, // nothing of that name; localPath is where an upload would create it
        Refused, // not a name inside the root (absolute, "..", empty part, a folder, a link outside)
    };

    static const QStringList &slotFolders();  // "lib_a" .. "lib_d"
    static const QStringList &slotFiles();    // library files kept per slot
    static const QStringList &sharedFiles();  // library files kept once, in the root

    explicit SimFileStore(const QString &root = {});

    QString root() const { return m_root; }
    void setRoot(const QString &root);

    // Creates the root and any missing slot folder.
    bool prepare(QString *error);
    // Copies the sample library in sampleDir into every slot folder that holds no file, and the
    // shared files into the root where they are missing. Returns the number of files copied, -1 on error.
    int seed(const QString &sampleDir, QString *error);

    // Resolves a remote name ("lib_a/TP.csv", "lib_a\\tp.csv", "sys.cfg").
    Lookup resolve(const QString &remoteName, QString *localPath) const;

private:
    static QString findEntry(const QString &dir, const QString &name, bool wantDir);
    bool insideRoot(const QString &path) const;

    QString m_root;
};

} // namespace exchangesim
