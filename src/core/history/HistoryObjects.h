#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct git_oid;
struct git_repository;
struct git_tree;

// Helpers of the history's object store, shared by its writer and its readers.
namespace taroba::historyobjects {

// Whether tree holds exactly files: the same names, compared without regard to letter case, with the
// same bytes. A version that only spells a file another way is no change.
bool sameFiles(git_repository *repo, const git_tree *tree, const QMap<QString, QByteArray> &files);
// The same for two library folders of the tree, given by their ids.
bool sameLibraryTrees(git_repository *repo, const git_oid *a, const git_oid *b);

// Reads back, from the disk and not from what the writer keeps in memory, the commit, its tree and
// every library folder of paths that the tree holds, files included. A store that took an object
// without writing it (a full disk that libgit2 1.5 reports as success) fails here, with the object.
bool verifyWritten(const QString &repositoryFolder, const git_oid *commit, const QStringList &paths, QString *error);

// git's last error as "what: reason"; an object that is there but cannot be read is said to be damaged.
QString gitError(const QString &what);

} // namespace taroba::historyobjects
