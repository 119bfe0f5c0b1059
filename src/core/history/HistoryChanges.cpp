#include "core/history/HistoryChanges.h"

#include "core/base/TemporaryFolder.h"
#include "core/compare/LibraryCompare.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace taroba {

namespace {

bool writeFolder(const QString &dir, const QMap<QString, QByteArray> &files, QString *error)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(QDir(dir).filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size() || !file.flush()) {
            *error = QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ") + file.errorString();
            return false;
        }
    }
    return true;
}

QStringList libraryFileNames(const QString &dir)
{
    QStringList names;
    for (const QString &name : QDir(dir).entryList(QDir::Files, QDir::Name))
        if (!name.startsWith(QLatin1Char('.')))
            names << name;
    return names;
}

// The files of a folder by their name folded to one letter case: a library's file names are matched
// without regard to case, so a file spelt another way is the same file.
QMap<QString, QString> filesByFoldedName(const QString &dir)
{
    QMap<QString, QString> names;
    for (const QString &name : libraryFileNames(dir))
        names.insert(name.toCaseFolded(), name);
    return names;
}

// File by file: a file that is new, gone or has other bytes is one change.
bool fileChanges(const QString &dirA, const QString &dirB, QStringList *changes, QString *error)
{
    changes->clear();
    const QMap<QString, QString> namesA = filesByFoldedName(dirA);
    const QMap<QString, QString> namesB = filesByFoldedName(dirB);
    QStringList all = namesA.keys() + namesB.keys();
    all.removeDuplicates();
    all.sort();
    for (const QString &folded : std::as_const(all)) {
        const auto inA = namesA.constFind(folded);
        const auto inB = namesB.constFind(folded);
        if (inA == namesA.cend()) {
            *changes << QStringLiteral("%1: added").arg(inB.value());
            continue;
        }
        if (inB == namesB.cend()) {
            *changes << QStringLiteral("%1: removed").arg(inA.value());
            continue;
        }
        QFile a(QDir(dirA).filePath(inA.value()));
        QFile b(QDir(dirB).filePath(inB.value()));
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(inB.value(), a.isOpen() ? b.errorString() : a.errorString());
            return false;
        }
        if (a.readAll() != b.readAll())
            *changes << QStringLiteral("%1: changed").arg(inB.value());
    }
    return true;
}

} // namespace

bool libraryChanges(const QString &dirA, const QString &dirB, QStringList *changes, QString *error)
{
    // Whether anything changed is decided on the bytes, so that no version is ever left unrecorded;
    // what changed is told table by table and key by key where both sides are libraries. A difference
    // the tables do not show (row order) is told file by file.
    if (!fileChanges(dirA, dirB, changes, error))
        return false;
    if (changes->isEmpty())
        return true;
    if (libraryFileNames(dirA).isEmpty() || libraryFileNames(dirB).isEmpty())
        return true;
    QList<LibraryChange> tableChanges;
    QString compareError;
    if (!compareLibraryFolders(dirA, dirB, &tableChanges, &compareError) || tableChanges.isEmpty())
        return true;
    changes->clear();
    for (const LibraryChange &change : std::as_const(tableChanges))
        *changes << change.toText();
    return true;
}

bool libraryChanges(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b, QStringList *changes,
                    QString *error)
{
    QTemporaryDir dirA(TemporaryFolder::pattern(QStringLiteral("compare")));
    QTemporaryDir dirB(TemporaryFolder::pattern(QStringLiteral("compare")));
    if (!dirA.isValid() || !dirB.isValid()) {
        *error = dirA.isValid() ? dirB.errorString() : dirA.errorString();
        return false;
    }
    return writeFolder(dirA.path(), a, error) && writeFolder(dirB.path(), b, error)
           && libraryChanges(dirA.path(), dirB.path(), changes, error);
}

} // namespace taroba
