#include "core/history/HistoryChanges.h"

#include "core/base/ProgramFolder.h"
#include "core/base/TemporaryFolder.h"
#include "core/compare/CompareWords.h"
#include "core/compare/LibraryCompare.h"
#include "core/i18n/TLanguage_Pack.h"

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

// Whether two stored names are the same file of a library: the one place that decides it for the
// file-by-file compare below. A library's file names are matched without regard to case, so a file
// spelt another way (fun.csv, Fun.csv) is the same file.
bool sameFileName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype indexOfName(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (sameFileName(names.at(i), name))
            return i;
    return -1;
}

// File by file: a file that is new, gone or has other bytes is one change.
bool fileChanges(const TLanguage_Pack &pack, const QString &dirA, const QString &dirB, QStringList *changes,
                 QString *error)
{
    changes->clear();
    const QStringList namesA = libraryFileNames(dirA);
    const QStringList namesB = libraryFileNames(dirB);
    QStringList all = namesA;
    for (const QString &name : namesB)
        if (indexOfName(all, name) < 0)
            all << name;
    all.sort(Qt::CaseInsensitive);
    // A program folder without its language packs still tells the files apart, in English.
    auto line = [&pack](const QString &name, int word) {
        const QString text = pack.text(word);
        if (text != TLanguage_Pack::NullText)
            return name + QStringLiteral(": ") + text;
        return name + (word == CompareWords::Added     ? QStringLiteral(": added")
                       : word == CompareWords::Removed ? QStringLiteral(": removed")
                                                       : QStringLiteral(": changed"));
    };
    for (const QString &name : std::as_const(all)) {
        const qsizetype inA = indexOfName(namesA, name);
        const qsizetype inB = indexOfName(namesB, name);
        if (inA < 0) {
            *changes << line(name, CompareWords::Added);
            continue;
        }
        if (inB < 0) {
            *changes << line(name, CompareWords::Removed);
            continue;
        }
        QFile a(QDir(dirA).filePath(namesA.at(inA)));
        QFile b(QDir(dirB).filePath(namesB.at(inB)));
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(name, a.isOpen() ? b.errorString() : a.errorString());
            return false;
        }
        if (a.readAll() != b.readAll())
            *changes << line(name, CompareWords::Changed);
    }
    return true;
}

// Both lists at once: lines, and the changes behind them where the tables tell them.
bool folderChanges(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QString &dirA,
                   const QString &dirB, QStringList *changes, QList<LibraryChange> *items, QString *error)
{
    // Whether anything changed is decided on the bytes, so that no version is ever left unrecorded;
    // what changed is told table by table and key by key where both sides are libraries. A difference
    // the tables do not show (row order, the letter case of a file name) is told file by file.
    if (!fileChanges(pack, dirA, dirB, changes, error))
        return false;
    if (items) {
        items->clear();
        for (const QString &line : std::as_const(*changes)) {
            LibraryChange change;
            change.file = line.section(QStringLiteral(": "), 0, 0);
            items->append(change);
        }
    }
    if (changes->isEmpty())
        return true;
    if (libraryFileNames(dirA).isEmpty() || libraryFileNames(dirB).isEmpty())
        return true;
    QList<LibraryChange> tableChanges;
    QString compareError;
    if (!compareLibraryFolders(programFiles, pack, dirA, dirB, &tableChanges, &compareError) || tableChanges.isEmpty())
        return true;
    changes->clear();
    for (const LibraryChange &change : std::as_const(tableChanges))
        *changes << change.toText();
    if (items)
        *items = tableChanges;
    return true;
}

bool mapChanges(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QMap<QString, QByteArray> &a,
                const QMap<QString, QByteArray> &b, QStringList *changes, QList<LibraryChange> *items, QString *error)
{
    QTemporaryDir dirA(TemporaryFolder::pattern(QStringLiteral("compare")));
    QTemporaryDir dirB(TemporaryFolder::pattern(QStringLiteral("compare")));
    if (!dirA.isValid() || !dirB.isValid()) {
        *error = dirA.isValid() ? dirB.errorString() : dirA.errorString();
        return false;
    }
    return writeFolder(dirA.path(), a, error) && writeFolder(dirB.path(), b, error)
           && folderChanges(programFiles, pack, dirA.path(), dirB.path(), changes, items, error);
}

} // namespace

bool libraryChanges(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QString &dirA,
                    const QString &dirB, QStringList *changes, QString *error)
{
    return folderChanges(programFiles, pack, dirA, dirB, changes, nullptr, error);
}

bool libraryChanges(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QMap<QString, QByteArray> &a,
                    const QMap<QString, QByteArray> &b, QStringList *changes, QString *error)
{
    return mapChanges(programFiles, pack, a, b, changes, nullptr, error);
}

bool libraryChanges(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QMap<QString, QByteArray> &a,
                    const QMap<QString, QByteArray> &b, QStringList *changes, QList<LibraryChange> *items,
                    QString *error)
{
    return mapChanges(programFiles, pack, a, b, changes, items, error);
}

bool libraryChanges(const QString &dirA, const QString &dirB, QStringList *changes, QString *error)
{
    const ProgramFolder programFiles = ProgramFolder::resolve();
    TLanguage_Pack pack;
    loadWindowLanguage(programFiles, &pack);
    return libraryChanges(programFiles, pack, dirA, dirB, changes, error);
}

bool libraryChanges(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b, QStringList *changes,
                    QString *error)
{
    return libraryChanges(a, b, changes, nullptr, error);
}

bool libraryChanges(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b, QStringList *changes,
                    QList<LibraryChange> *items, QString *error)
{
    const ProgramFolder programFiles = ProgramFolder::resolve();
    TLanguage_Pack pack;
    loadWindowLanguage(programFiles, &pack);
    return mapChanges(programFiles, pack, a, b, changes, items, error);
}

} // namespace taroba
