#include "core/compare/LibraryCompare.h"

#include "core/base/ProfileIni.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/compare/FileCompare.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/grid/CellChecks.h"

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
    for (const LibraryTable *table : library.tables().tables()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!table->save(buffer, &error))
            return failed(formatPackText(pack.text(CannotWrite), table->fileName()) + QLatin1Char(' ') + error);
        side->names << table->fileName();
        side->files << bytes;
    }
    return true;
}

} // namespace

QString LibraryChange::toText() const
{
    auto shown = [](const QString &value) { return value.isEmpty() ? QStringLiteral("\"\"") : value; };
    // A settings key reads as part of its section ("[SYSBOOT] PHONE_LEN: 3 -> 4"), a table field as
    // part of the change of its row ("port 12: 电话号码 8012 -> 8013").
    if (where.startsWith(QLatin1Char('[')) && !field.isEmpty())
        return file + QLatin1Char(' ') + where + QLatin1Char(' ') + field + QStringLiteral(": ") + shown(before)
               + QStringLiteral(" -> ") + shown(after);
    const QString head = file + QLatin1Char(' ') + where + QStringLiteral(": ");
    if (!field.isEmpty())
        return head + field + QLatin1Char(' ') + shown(before) + QStringLiteral(" -> ") + shown(after);
    if (before.isEmpty())
        return head + QStringLiteral("+ ") + after;
    if (after.isEmpty())
        return head + QStringLiteral("- ") + before;
    return head + before + QStringLiteral(" -> ") + after;
}

bool compareLibraryFolders(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QString &dirA,
                           const QString &dirB, QList<LibraryChange> *changes, QString *error)
{
    Side a;
    Side b;
    QString why;
    auto fail = [&](int text, const QString &dir) {
        if (error)
            *error = formatPackText(pack.text(text), QDir::toNativeSeparators(dir)) + QLatin1Char('\n') + why;
        return false;
    };
    if (!readSide(programFiles, pack, dirA, &a, &why))
        return fail(FirstLibraryFails, dirA);
    if (!readSide(programFiles, pack, dirB, &b, &why))
        return fail(SecondLibraryFails, dirB);

    QList<LibraryChange> found;
    for (int i = 0; i < a.names.size() && i < b.names.size(); ++i)
        FileCompare::compare(a.names.at(i), a.files.at(i), b.files.at(i), &found);
    if (changes)
        *changes = found;
    return true;
}

bool compareLibraryFolders(const QString &dirA, const QString &dirB, QList<LibraryChange> *changes, QString *error)
{
    const ProgramFolder programFiles = ProgramFolder::resolve();
    // The language the window was last left in: 0 Simplified, 1 English, anything else Traditional.
    const ProfileIni settings(programFiles.writableFile(QStringLiteral("ini/sys.ini")));
    const int chosen = settings.readInteger(QStringLiteral("Sys"), QStringLiteral("Lan"), 0);
    TLanguage_Pack pack;
    pack.languageId = chosen == 0 || chosen == 1 ? chosen : 2;
    pack.LoadLanguagePack(TLanguage_Pack::packPath(programFiles, pack.languageId));
    return compareLibraryFolders(programFiles, pack, dirA, dirB, changes, error);
}

} // namespace taroba
