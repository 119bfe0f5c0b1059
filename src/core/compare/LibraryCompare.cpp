#include "core/compare/LibraryCompare.h"

#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/compare/CompareWords.h"
#include "core/compare/FileCompare.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/dialplan/RouteTable.h"
#include "core/tables/dialplan/ServiceClassTable.h"
#include "core/tables/grid/StringGrid.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace taroba {

namespace {

// Texts of the compare.
constexpr int FirstLibraryFails = 1100;  // "the first library %s cannot be compared:"
constexpr int SecondLibraryFails = 1101; // the same for the second
constexpr int NoFolder = 1102;           // "%s is no library folder"
constexpr int CannotWrite = 1103;        // "%s cannot be written as it stands:"

// The open speaks to nobody while it runs: what it would show is kept for the error, and a question
// gets the answer that goes no further, as on the command line.
class KeepingPrompter : public Prompter
{
public:
    int ask(Icon, int buttons, const QString &text, const QString &) override
    {
        messages << text.trimmed();
        for (const int safe : {Cancel, No, Abort})
            if (buttons & safe)
                return safe;
        for (int button = Ok; button <= Ignore; button <<= 1)
            if (buttons & button)
                return button;
        return Ok;
    }
    QStringList messages;
};

struct Side {
    QStringList names;       // file names as a save writes them, in file-set order
    QList<QByteArray> files; // each file as the library's tables write it
    QList<bool> present;     // whether the folder holds the file (a table without one writes its defaults)
    QList<GridCompare::ShownTable> shown; // each table as its grids show the file
};

// Opens the library in folder into tables of its own and writes every table into memory: both sides
// then stand as an upload would send them, whatever letter case or row layout their files had.
bool readSide(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QString &folder, Side *side,
              QString *why)
{
    KeepingPrompter prompter;
    auto failed = [&](const QString &text) {
        QStringList lines = prompter.messages;
        if (!text.isEmpty())
            lines.prepend(text);
        *why = lines.join(QLatin1Char('\n'));
        return false;
    };
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return failed(formatPackText(pack.text(NoFolder), QDir::toNativeSeparators(folder)));

    LibrarySet library(pack, prompter, programFiles);
    if (!library.tables().setUpAll())
        return failed(QString());
    TManage_DataLib manager(programFiles.path(), library.tables(), pack, prompter);
    if (!manager.ReadFolderLibrary(info.absoluteFilePath()))
        return failed(QString());
    for (LibraryTable *table : library.tables().tables()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!table->save(buffer, &error))
            return failed(formatPackText(pack.text(CannotWrite), table->fileName()) + QLatin1Char(' ') + error);
        side->names << table->fileName();
        side->files << bytes;
        side->present << existsCaseBlind(info.absoluteFilePath(), table->fileName());
        GridCompare::ShownTable shown;
        const QList<StringGrid *> grids = table->grids();
        if (!grids.isEmpty())
            shown.rows = grids.first()->allRows();
        for (const StringGrid *grid : grids)
            shown.titles << grid->titles();
        // The route and service item grids order their fields by the field table, not as the file does.
        auto titleFields = [&](const StringGrid &items, const auto &idOfColumn) {
            const QStringList titles = items.titles();
            for (int c = 0; c < titles.size(); ++c)
                shown.fieldTitles.insert(idOfColumn(c), titles.at(c));
        };
        if (const auto *routes = dynamic_cast<const RouteTable *>(table))
            titleFields(*grids.last(), [routes](int c) { return routes->idOfColumn(c); });
        else if (const auto *services = dynamic_cast<const ServiceClassTable *>(table))
            titleFields(*grids.last(), [services](int c) { return services->idOfColumn(c); });
        side->shown << shown;
    }
    return true;
}

} // namespace

QString LibraryChange::toText() const
{
    auto shown = [](const QString &value) { return value.isEmpty() ? QStringLiteral("\"\"") : value; };
    if (kind == Kind::FileAdded || kind == Kind::FileRemoved)
        return file + QStringLiteral(": ") + where;
    const bool added = kind == Kind::Added || (kind == Kind::Changed && field.isEmpty() && before.isEmpty());
    const bool removed = kind == Kind::Removed || (kind == Kind::Changed && field.isEmpty() && after.isEmpty());
    const QString value = added     ? QStringLiteral("+ ") + shown(after)
                          : removed ? QStringLiteral("- ") + shown(before)
                                    : shown(before) + QStringLiteral(" -> ") + shown(after);
    // A settings key reads as part of its section ("[SYSBOOT] PHONE_LEN: 3 -> 4"), a table field as
    // part of the change of its row ("port 12: 电话号码 8012 -> 8013").
    if (where.startsWith(QLatin1Char('[')) && !field.isEmpty())
        return file + QLatin1Char(' ') + where + QLatin1Char(' ') + field + QStringLiteral(": ") + value;
    const QString head = file + QLatin1Char(' ') + where + QStringLiteral(": ");
    return field.isEmpty() ? head + value : head + field + QLatin1Char(' ') + value;
}

QString LibraryChange::kindName() const
{
    switch (kind) {
    case Kind::FileAdded:
        return QStringLiteral("file added");
    case Kind::FileRemoved:
        return QStringLiteral("file removed");
    case Kind::Added:
        return QStringLiteral("added");
    case Kind::Removed:
        return QStringLiteral("removed");
    case Kind::Changed:
        break;
    }
    if (field.isEmpty() && before.isEmpty())
        return QStringLiteral("added");
    if (field.isEmpty() && after.isEmpty())
        return QStringLiteral("removed");
    return QStringLiteral("changed");
}

bool compareLibraryFolders(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QString &dirA,
                           const QString &dirB, QList<LibraryChange> *changes, QString *error)
{
    return compareLibraries(programFiles, pack, {dirA, QString()}, {dirB, QString()}, changes, error);
}

bool compareLibraries(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const LibrarySide &sideA,
                      const LibrarySide &sideB, QList<LibraryChange> *changes, QString *error)
{
    Side a;
    Side b;
    QString why;
    auto fail = [&](int text, const LibrarySide &side) {
        const QString name = side.name.isEmpty() ? QDir::toNativeSeparators(side.folder) : side.name;
        if (error)
            *error = formatPackText(pack.text(text), name) + QLatin1Char('\n') + why;
        return false;
    };
    if (!readSide(programFiles, pack, sideA.folder, &a, &why))
        return fail(FirstLibraryFails, sideA);
    if (!readSide(programFiles, pack, sideB.folder, &b, &why))
        return fail(SecondLibraryFails, sideB);

    const CompareWords words(pack);
    QList<LibraryChange> found;
    for (int i = 0; i < a.names.size() && i < b.names.size(); ++i) {
        const QString &name = a.names.at(i);
        if (a.present.at(i) != b.present.at(i)) {
            // One side lacks the file: its table stands at its defaults, which are no change of rows.
            const bool added = b.present.at(i);
            found.append({name, words.text(added ? CompareWords::Added : CompareWords::Removed), QString(), QString(),
                          QString(), added ? LibraryChange::Kind::FileAdded : LibraryChange::Kind::FileRemoved});
            continue;
        }
        FileCompare::compare(words, name, a.files.at(i), b.files.at(i), &found, a.shown.at(i), b.shown.at(i));
    }
    if (changes)
        *changes = found;
    return true;
}

void loadWindowLanguage(const ProgramFolder &programFiles, TLanguage_Pack *pack)
{
    // The language the window was last left in: 0 Simplified, 1 English, anything else Traditional.
    const ProfileIni settings(programFiles.writableFile(QStringLiteral("ini/sys.ini")));
    const int chosen = settings.readInteger(QStringLiteral("Sys"), QStringLiteral("Lan"), 0);
    pack->languageId = chosen == 0 || chosen == 1 ? chosen : 2;
    pack->LoadLanguagePack(TLanguage_Pack::packPath(programFiles, pack->languageId));
}

bool compareLibraryFolders(const QString &dirA, const QString &dirB, QList<LibraryChange> *changes, QString *error)
{
    const ProgramFolder programFiles = ProgramFolder::resolve();
    TLanguage_Pack pack;
    loadWindowLanguage(programFiles, &pack);
    return compareLibraryFolders(programFiles, pack, dirA, dirB, changes, error);
}

} // namespace taroba
