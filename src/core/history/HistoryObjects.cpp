/*
 * Compares and checks library folders in the history's git object store without writing to it. A
 * library tree is reduced to a map from case-folded file name to blob id. Two trees, or a tree and
 * files held in memory, then match when the same names in any spelling carry the same bytes.
 * verifyWritten opens the repository afresh and reads back a new commit and its library folders,
 * so that a writer can refuse to move its branch to a version the disk does not hold whole.
 */
#include "core/history/HistoryObjects.h"

#include <QDir>
#include <QFile>

#include <git2.h>

namespace taroba::historyobjects {

namespace {

// name (folded) -> blob id of every entry of a library tree; false when it holds anything but files.
bool filesOf(const git_tree *tree, QMap<QString, git_oid> *files)
{
    // A library tree must be flat: a subfolder, link or submodule in it makes the tree count as
    // different. Two names that fold alike, such as "A.dat" and "a.dat", also give false, because
    // the map could not tell them apart.
    for (size_t i = 0; i < git_tree_entrycount(tree); ++i) {
        const git_tree_entry *entry = git_tree_entry_byindex(tree, i);
        if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB)
            return false;
        const QString name = QString::fromUtf8(git_tree_entry_name(entry)).toCaseFolded();
        if (files->contains(name))
            return false;
        files->insert(name, *git_tree_entry_id(entry));
    }
    return true;
}

bool sameIds(const QMap<QString, git_oid> &a, const QMap<QString, git_oid> &b)
{
    if (a.size() != b.size())
        return false;
    // Both maps are sorted by key and have equal size, so walking them side by side pairs equal
    // keys exactly when the key sets match; the first pair with another key or another id ends the
    // compare.
    for (auto it = a.cbegin(), other = b.cbegin(); it != a.cend(); ++it, ++other)
        if (it.key() != other.key() || !git_oid_equal(&it.value(), &other.value()))
            return false;
    return true;
}

} // namespace

QString gitError(const QString &what)
{
    const git_error *e = git_error_last();
    if (!e || !e->message)
        return what;
    const QString reason = QString::fromUtf8(e->message);
    // Errors of these classes come from the object store or its compression, so they are reported
    // as damage to the history's copy; any other class is passed on as it is.
    if (e->klass == GIT_ERROR_ZLIB || e->klass == GIT_ERROR_OBJECT || e->klass == GIT_ERROR_ODB)
        return QStringLiteral("%1: the history's copy is damaged (%2)").arg(what, reason);
    return what + QStringLiteral(": ") + reason;
}

bool sameFiles(git_repository *repo, const git_tree *tree, const QMap<QString, QByteArray> &files)
{
    Q_UNUSED(repo)
    QMap<QString, git_oid> stored;
    if (!tree || !filesOf(tree, &stored))
        return false;
    QMap<QString, git_oid> given;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        git_oid id;
        // git_odb_hash only computes the id these bytes would have as a blob and stores nothing,
        // so comparing leaves the store as it was.
        if (git_odb_hash(&id, it.value().constData(), size_t(it.value().size()), GIT_OBJECT_BLOB) < 0)
            return false;
        given.insert(it.key().toCaseFolded(), id);
    }
    return sameIds(stored, given);
}

bool sameLibraryTrees(git_repository *repo, const git_oid *a, const git_oid *b)
{
    // Equal tree ids mean equal content, so no lookup is needed; different ids may still hold the
    // same files in another spelling.
    if (git_oid_equal(a, b))
        return true;
    git_tree *treeA = nullptr;
    git_tree *treeB = nullptr;
    QMap<QString, git_oid> filesA;
    QMap<QString, git_oid> filesB;
    const bool same = git_tree_lookup(&treeA, repo, a) == 0 && git_tree_lookup(&treeB, repo, b) == 0
                      && filesOf(treeA, &filesA) && filesOf(treeB, &filesB) && sameIds(filesA, filesB);
    git_tree_free(treeA);
    git_tree_free(treeB);
    return same;
}

namespace {

// What the read-back found missing or unreadable: the version is not whole on the disk.
QString notWritten(const QString &what)
{
    const git_error *e = git_error_last();
    const QString reason = e && e->message ? QString::fromUtf8(e->message) : QString();
    return QStringLiteral("%1 did not reach the disk whole (%2)").arg(what, reason);
}

} // namespace

bool verifyWritten(const QString &repositoryFolder, const git_oid *commitId, const QStringList &paths, QString *error)
{
    // A repository of its own: nothing the writer read or wrote is in its caches.
    git_repository *repo = nullptr;
    if (git_repository_open_bare(&repo, QFile::encodeName(repositoryFolder).constData()) < 0) {
        *error = gitError(QDir::toNativeSeparators(repositoryFolder));
        return false;
    }
    char hash[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hash, sizeof hash, commitId);
    git_commit *commit = nullptr;
    git_tree *root = nullptr;
    bool ok = git_commit_lookup(&commit, repo, commitId) == 0 && git_commit_tree(&root, commit) == 0;
    if (!ok)
        *error = notWritten(QStringLiteral("version %1").arg(QLatin1String(hash)));
    for (const QString &path : paths) {
        if (!ok)
            break;
        // Each folder on the way down and the library's files, read whole.
        const QStringList comps = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        git_tree *tree = nullptr;
        // Each path is walked from its own copy of the root, so freeing the walked trees never
        // frees root itself.
        git_tree_dup(&tree, root);
        for (int i = 0; ok && tree && i < comps.size(); ++i) {
            const git_tree_entry *entry = git_tree_entry_byname(tree, comps.at(i).toUtf8().constData());
            git_tree *child = nullptr;
            if (!entry) {
                git_tree_free(tree);
                tree = nullptr; // a library the version removed
                break;
            }
            // A folder that is listed but cannot be read means the commit's trees did not all
            // reach the disk; the error names the path down to that folder.
            if (git_tree_lookup(&child, repo, git_tree_entry_id(entry)) < 0) {
                *error = notWritten(comps.mid(0, i + 1).join(QLatin1Char('/')));
                ok = false;
            }
            git_tree_free(tree);
            tree = child;
        }
        // Every file of the library folder is loaded whole, so a blob the store never wrote fails
        // here with its path.
        for (size_t i = 0; ok && tree && i < git_tree_entrycount(tree); ++i) {
            const git_tree_entry *entry = git_tree_entry_byindex(tree, i);
            git_blob *blob = nullptr;
            if (git_blob_lookup(&blob, repo, git_tree_entry_id(entry)) < 0) {
                *error = notWritten(path + QLatin1Char('/') + QString::fromUtf8(git_tree_entry_name(entry)));
                ok = false;
            }
            git_blob_free(blob);
        }
        git_tree_free(tree);
    }
    git_tree_free(root);
    git_commit_free(commit);
    git_repository_free(repo);
    return ok;
}

} // namespace taroba::historyobjects
