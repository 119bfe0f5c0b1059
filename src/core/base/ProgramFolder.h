#pragma once

#include <QString>
#include <QStringList>

namespace taroba {

// The program folder: where ini/ and data/ live, in two halves.
//
// - The writable program folder (path(), writableFile()): ini/sys.ini and data/ with the libraries.
// - Read-only files (readOnlyFile()): language packs and reference tables under ini/. They are looked
//   for in the writable folder first, then in the install's share/taroba/.
//
// How the folder is chosen (resolve()):
// 1. "--home DIR" among the arguments, else TAROBA_HOME: that folder, as it stands (tests, own set-ups).
// 2. The folder of the running executable when it holds ini/: a build tree or a copied program folder.
// 3. An installed program (share/taroba/ beside bin/): the per-user folder $XDG_DATA_HOME/taroba
//    (~/.local/share/taroba), seeded from the install by prepare().
// 4. Otherwise the folder of the executable.
// In every case an install's share/taroba/, when there is one, supplies the read-only files the
// writable folder lacks.
class ProgramFolder
{
public:
    ProgramFolder() = default;
    // A folder that holds its own read-only files (a build tree, --home, tests); implicit on purpose,
    // so a plain folder path serves wherever a program folder is asked for. installFolder, when not
    // empty, supplies the read-only files the folder lacks.
    ProgramFolder(const QString &folder, const QString &installFolder = QString()); // NOLINT

    // The writable program folder, ending with '/'.
    QString path() const { return m_path; }
    // The install's share/taroba/, ending with '/'; empty when the program does not run from an install.
    QString installFolder() const { return m_installFolder; }
    // Whether this is the per-user folder of an installed program (then prepare() seeds it).
    bool isPerUser() const { return m_perUser; }
    // Where the link logs (mtcLog.txt, errLog.txt) go: the program folder in use (a build tree,
    // --home, TAROBA_HOME); empty for the per-user folder of an installed program, whose logs go to
    // the link's own default, the user's state folder.
    QString linkLogFolder() const { return m_perUser ? QString() : m_path; }

    // Where read-only file `relative` ("ini/lang_English.lan", "ini/Rtn_Def.csv") is: below the
    // writable folder when it exists there, else below the install folder; found case-blind. When it
    // exists in neither, the path below the writable folder (opening it then fails as for any missing file).
    QString readOnlyFile(const QString &relative) const;
    // Where writable file `relative` ("ini/sys.ini", "data/local_libA") is: below the writable folder,
    // found case-blind.
    QString writableFile(const QString &relative) const;

    // First start of an installed program: creates the per-user folder, copies ini/sys.ini from the
    // install when the user has none (a file the user has is never replaced) and creates data/ with the
    // library folders. Does nothing for any other program folder. False with *error (the folder or file
    // and the system's reason) when something could not be created; what could be made stays.
    bool prepare(QString *error = nullptr) const;

    // Whether args give "--home" without a folder ("--home ''", "--home=" or "--home" last): such a
    // run is refused, as an empty folder would be taken for the root.
    static bool homeWithoutFolder(const QStringList &args);
    // Removes "--home DIR" from args when present; see the class comment for the order.
    static ProgramFolder resolve(QStringList *args = nullptr);
    // The same for an executable in executableFolder (tests place a pretend install).
    static ProgramFolder resolve(QStringList *args, const QString &executableFolder);

    // $XDG_DATA_HOME/taroba/ (~/.local/share/taroba/).
    static QString perUserFolder();
    // share/taroba/ of the install an executable in executableFolder belongs to; empty when there is none.
    static QString installFolderOf(const QString &executableFolder);
    // The folders below data/ that an installed program creates at first start.
    static const QStringList &libraryFolders();
    static QString withSlash(const QString &dir);

private:
    QString m_path;
    QString m_installFolder;
    bool m_perUser = false;
};

} // namespace taroba
