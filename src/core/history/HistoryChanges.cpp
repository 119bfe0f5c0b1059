#include "core/history/HistoryChanges.h"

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

// File by file: a file that is new, gone or has other bytes is one change.
bool fileChanges(const QString &dirA, const QString &dirB, QStringList *changes, QString *error)
{
    changes->clear();
    const QStringList namesA = libraryFileNames(dirA);
    const QStringList namesB = libraryFileNames(dirB);
    QStringList all = namesA + namesB;
    all.removeDuplicates();
    all.sort(Qt::CaseInsensitive);
    for (const QString &name : std::as_const(all)) {
        const bool inA = namesA.contains(name);
        const bool inB = namesB.contains(name);
        if (!inA) {
            *changes << QStringLiteral("%1: added").arg(name);
            continue;
        }
        if (!inB) {
            *changes << QStringLiteral("%1: removed").arg(name);
            continue;
        }
        QFile a(QDir(dirA).filePath(name));
        QFile b(QDir(dirB).filePath(name));
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(name, a.isOpen() ? b.errorString() : a.errorString());
            return false;
        }
        if (a.readAll() != b.readAll())
            *changes << QStringLiteral("%1: changed").arg(name);
    }
    return true;
}

// Both lists at once: lines, and the changes behind them where the tables tell them.
bool folderChanges(const QString &dirA, const QString &dirB, QStringList *changes, QList<LibraryChange> *items,
                   QString *error)
{
    // Whether anything changed is decided on the bytes, so that no version is ever left unrecorded;
    // what changed is told table by table and key by key where both sides are libraries. A difference
    // the tables do not show (row order, the letter case of a file name) is told file by file.
    if (!fileChanges(dirA, dirB, changes, error))
        return false;
    if (items) {
        items->clear();
        for (const QString &line : std::as_const(*changes))
            items->append(LibraryChange{line.section(QStringLiteral(": "), 0, 0), {}, {}, {}, {}});
    }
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
    if (items)
        *items = tableChanges;
    return true;
}

} // namespace

bool libraryChanges(const QString &dirA, const QString &dirB, QStringList *changes, QString *error)
{
    return folderChanges(dirA, dirB, changes, nullptr, error);
}

bool libraryChanges(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b, QStringList *changes,
                    QString *error)
{
    return libraryChanges(a, b, changes, nullptr, error);
}

bool libraryChanges(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b, QStringList *changes,
                    QList<LibraryChange> *items, QString *error)
{
    QTemporaryDir dirA;
    QTemporaryDir dirB;
    if (!dirA.isValid() || !dirB.isValid()) {
        *error = dirA.isValid() ? dirB.errorString() : dirA.errorString();
        return false;
    }
    return writeFolder(dirA.path(), a, error) && writeFolder(dirB.path(), b, error)
           && folderChanges(dirA.path(), dirB.path(), changes, items, error);
}

} // namespace taroba
