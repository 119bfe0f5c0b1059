/*
 * Holds the password table in one StringGrid, made of a title row plus 2048 entry rows, and
 * converts it to and from a comma-separated file in the ANSI code page. A load builds a fresh row
 * set from a shared empty template and puts it in only after the whole file is read. A save writes
 * the fixed header and only entries that have a password, checking every field for characters the
 * unquoted format or the code page cannot hold. entryLeftOut drives both the grid's NotSaved marks
 * and the list of dropped rows.
 */
#include "core/tables/dialplan/AuthPasswordTable.h"

#include "core/base/AtomicSave.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/CsvDialect.h"

#include <QFile>
#include <QRegularExpression>

namespace taroba {

namespace {

constexpr int kColumnWidth = 100;
// One title row plus one row per entry, 2049 rows in all, so entry n lives at row n.
constexpr int kRowCount = AuthPasswordTable::EntryCount + 1;

// The exchange reads the file by position; its header is the same in every language.
QString fileHeader()
{
    // Five fields in column order. Every save writes this line first; a load never checks it,
    // since the first line read is skipped.
    return QString::fromUtf8("编号_001,名称_002,密码_003,充值话费_004,服务等级_005");
}

} // namespace

AuthPasswordTable::AuthPasswordTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_grid(kRowCount, ColumnCount)
    , m_rules(*this)
{
    m_grid.setRules(&m_rules);
    // A password is never shown in the clear unless the user asks for it.
    m_grid.setColumnMasked(PasswordColumn, true);
    ResetAuthPasswords();
    // Filling the grid marks it as changed, so the mark is cleared here: a new table starts
    // unmodified.
    m_grid.setModified(false);
}

bool AuthPasswordTable::setUp()
{
    // Set-up resets again and discards whatever the grid held.
    ResetAuthPasswords();
    return true;
}

QStringList AuthPasswordTable::titles() const
{
    return {m_pack.text(775), m_pack.text(776), m_pack.text(777), m_pack.text(778), m_pack.text(866)};
}

void AuthPasswordTable::applyTitles()
{
    m_grid.setTitles(titles());
}

QList<QStringList> AuthPasswordTable::emptyRows() const
{
    // Built once; every load and reset starts from a shared copy and detaches only the rows it fills.
    if (m_emptyRows.isEmpty()) {
        m_emptyRows.reserve(kRowCount);
        m_emptyRows << QStringList();
        for (int entry = 1; entry <= EntryCount; ++entry) {
            QStringList cells(ColumnCount);
            // "%.6d" pads to six digits, so entry 7 becomes "000007".
            cells[NumberColumn] = entryNumber(entry);
            m_emptyRows << cells;
        }
    }
    QList<QStringList> rows = m_emptyRows;
    // Row 0 of the cache stays empty, and the titles are put in on each call because they follow
    // the current language.
    rows[0] = titles();
    return rows;
}

void AuthPasswordTable::setRows(QList<QStringList> rows)
{
    m_grid.setAllRows(std::move(rows));
    // Widths are set again after every setAllRows().
    for (int c = 0; c < ColumnCount; ++c)
        m_grid.setColumnWidth(c, kColumnWidth);
}

void AuthPasswordTable::ResetAuthPasswords()
{
    setRows(emptyRows());
}

bool AuthPasswordTable::LoadAuthPasswords(const QString &path)
{
    QFile file(path);
    return LoadAuthPasswords(file, path);
}

bool AuthPasswordTable::LoadAuthPasswords(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    // An empty file is refused with the same message as one that cannot be read.
    if (!DialPlanFile::readAll(device, &bytes) || bytes.isEmpty()) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }
    // Bytes the code page cannot decode arrive as U+FFFD, which unwritableAsRead looks for below.
    const CsvDialect::Rows image = CsvDialect::read(bytes, TextCodec::ansi());
    // Built aside and put in only when the whole file has been read.
    QList<QStringList> rows = emptyRows();
    QList<int> skipped;
    QStringList unwritable;
    const QStringList columnTitles = rows.first();
    for (int r = 1; r < image.size(); ++r) {
        const QStringList &line = image.at(r);
        const int lineNumber = r + 1;
        const QString first = line.value(0).trimmed();
        if (first.isEmpty())
            continue;
        qint64 entry = 0;
        // A non-numeric entry number stops the whole load. Because the rows were built aside, the
        // grid keeps its old contents.
        if (!CellChecks::readDecimal(first, &entry)) {
            m_prompter.error(DialPlanFile::wrongValueText(m_pack, path, line.value(0), lineNumber));
            return false;
        }
        // For example "0" or "2049": the line number is collected, and all such lines are reported
        // in one warning.
        if (entry < 1 || entry > EntryCount) {
            skipped << lineNumber;
            continue;
        }
        // A repeated entry number overwrites the cells of the earlier line.
        QStringList &cells = rows[static_cast<int>(entry)];
        // Column 0 keeps the generated number, so "1" and "000001" fill the same row, which shows
        // as 000001. Missing fields read as empty.
        for (int c = NameColumn; c < ColumnCount; ++c) {
            cells[c] = line.value(c);
            if (DialPlanFile::unwritableAsRead(cells.at(c)))
                unwritable << DialPlanFile::placeOf(cells.at(NumberColumn), columnTitles.at(c));
        }
    }
    // Warnings come after the rows are in place, and the load still succeeds.
    setRows(std::move(rows));
    if (!skipped.isEmpty())
        m_prompter.warn(DialPlanFile::skippedLinesText(m_pack, path, skipped));
    if (!unwritable.isEmpty())
        m_prompter.warn(DialPlanFile::unwritableValuesText(m_pack, path, unwritable));
    return true;
}

QByteArray AuthPasswordTable::fileBytes(QString *error) const
{
    return fileBytes(error, true);
}

QByteArray AuthPasswordTable::fileBytes(QString *error, bool encodedWhole) const
{
    const QList<QStringList> &rows = m_grid.allRows();
    QString text = fileHeader();
    text.reserve(64 * 1024);
    text += QLatin1String("\r\n");
    const QString zero = QStringLiteral("0");
    // Only an entry with a password is written; a row that has other content but no password is
    // what entryLeftOut reports.
    for (int entry = 1; entry < rows.size() && entry <= EntryCount; ++entry) {
        const QStringList &cells = rows.at(entry);
        if (cells.at(PasswordColumn).isEmpty())
            continue;
        const QString credit = cells.at(CreditColumn).trimmed();
        // The credit is trimmed and written as "0" when empty, the class is trimmed, and the name
        // and password are written as typed.
        const QString fields[ColumnCount] = {cells.at(NumberColumn), cells.at(NameColumn), cells.at(PasswordColumn),
                                             credit.isEmpty() ? zero : credit, cells.at(ClassColumn).trimmed()};
        for (int c = 0; c < ColumnCount; ++c) {
            // Characters the code page lacks are rare: the whole text is checked once below.
            if (!CellChecks::unquotableCharacter(fields[c]).isNull()
                || (!encodedWhole && !CellChecks::encodable(fields[c]))) {
                if (error)
                    *error = DialPlanFile::unwritableSaveError(
                        m_pack, fileName(), DialPlanFile::placeOf(cells.at(NumberColumn), rows.first().value(c)));
                // A successful result always holds at least the header, so empty bytes can only
                // mean failure; the device save relies on this.
                return QByteArray();
            }
            if (c > 0)
                text += QLatin1Char(',');
            text += fields[c];
        }
        text += QLatin1String("\r\n");
    }
    bool converted = true;
    QByteArray bytes = TextCodec::ansi().fromUnicode(text, &converted);
    // The second pass is called with encodedWhole false, so it never calls itself again. It finds
    // the first cell that cannot be encoded.
    if (!converted && encodedWhole) // find the cell to name
        return fileBytes(error, false);
    return bytes;
}

bool AuthPasswordTable::SaveAuthPasswords(QIODevice &device, QString *error) const
{
    QString why;
    const QByteArray bytes = fileBytes(&why);
    if (bytes.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    return DialPlanFile::writeAll(device, bytes, error);
}

bool AuthPasswordTable::SaveAuthPasswords(const QString &path, QString *error) const
{
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return SaveAuthPasswords(device, why); }, error);
}

bool AuthPasswordTable::isClassNumber(const QString &text)
{
    // Accepts 1–9, 10–29 and 30–32. "0", "07", "33" and text around a number fail, because the
    // pattern must match the whole text.
    static const QRegularExpression number(QStringLiteral("\\A(?:[1-9]|[12][0-9]|3[0-2])\\z"));
    return number.match(text).hasMatch();
}

CellVerdict AuthPasswordTable::ValidateAuthPasswordCell(int column, int row, const QString &text)
{
    if (column == ClassColumn) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && !isClassNumber(trimmed)) {
            m_prompter.plain(m_pack.text(978)); // a class 1 to 32
            return CellVerdict::refuse();
        }
        // An empty class is allowed. " 5 " is accepted and stored as "5".
        return trimmed == text ? CellVerdict::accept() : CellVerdict::replace(trimmed);
    }
    // The number and credit columns are not editable, so they pass unchecked.
    if (column != NameColumn && column != PasswordColumn)
        return CellVerdict::accept();

    // The file has no quoting: these characters would shift or split its fields.
    const QChar c = CellChecks::unquotableCharacter(text);
    if (!c.isNull()) {
        m_prompter.plain(formatPackText(m_pack.text(870), CellChecks::characterName(c)));
        return CellVerdict::refuse();
    }
    if (!CellChecks::encodable(text)) {
        // Never repeat a password in a message: name the column instead.
        const QString what = column == PasswordColumn ? m_grid.cell(0, PasswordColumn) : text;
        m_prompter.plain(formatPackText(m_pack.text(871), what));
        return CellVerdict::refuse();
    }
    // Empty passwords may repeat. The row being edited is skipped, so typing its own password
    // again is accepted. A refusal names the other entry's number.
    if (column == PasswordColumn && !text.isEmpty()) {
        const QList<QStringList> &rows = m_grid.allRows();
        for (int entry = 1; entry < rows.size(); ++entry) {
            if (entry != row && rows.at(entry).at(PasswordColumn) == text) {
                m_prompter.plain(formatPackText(m_pack.text(779), rows.at(entry).at(NumberColumn)));
                return CellVerdict::refuse();
            }
        }
    }
    return CellVerdict::accept();
}

QString AuthPasswordTable::entryLeftOut(int row) const
{
    // Only a row inside the entry range whose password is empty can be left out.
    if (row < 1 || row > EntryCount || !m_grid.cell(row, PasswordColumn).isEmpty())
        return {};
    // Whitespace-only contents count as nothing: a name of "  " with no credit or class leaves
    // nothing to drop.
    if ((m_grid.cell(row, NameColumn) + m_grid.cell(row, CreditColumn) + m_grid.cell(row, ClassColumn))
            .trimmed()
            .isEmpty())
        return {};
    return m_grid.cell(0, PasswordColumn);
}

QStringList AuthPasswordTable::rowsDroppedAtSave() const
{
    QStringList rows;
    // Also bounded by the grid's row count.
    for (int r = 1; r <= EntryCount && r < m_grid.allRowCount(); ++r)
        if (const QString missing = entryLeftOut(r); !missing.isEmpty())
            rows << DialPlanFile::droppedRowLine(m_pack, fileName(), m_grid.cell(r, NumberColumn), missing);
    return rows;
}

} // namespace taroba
