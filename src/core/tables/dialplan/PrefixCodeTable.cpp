/*
 * Holds the prefix codes in one grid and converts them to and from a comma-separated file in which
 * each used row takes three lines, one per attribute. Loading starts from empty numbered rows and
 * fills them from (number, name, attribute, value, remark) records. It then warns about numbers
 * outside the table and about values the writer could not put back. Saving writes the pack's
 * header line, then three lines per row that has a length, prefix or kind, and goes through
 * saveAtomically. The kind is kept in the grid as a text of the current language and turned back
 * into code 1, 2 or 3 only when writing.
 */
#include "core/tables/dialplan/PrefixCodeTable.h"

#include "core/base/AtomicSave.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/dialplan/FreeTextCheck.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/CsvDialect.h"

#include <QFile>
#include <QIODevice>

namespace taroba {

namespace {

// A number field of the file: blanks around it do not count; anything but a whole number is none.
bool readNumber(const QString &field, qint64 *value)
{
    return CellChecks::readDecimal(field.trimmed(), value);
}

} // namespace

PrefixCodeTable::PrefixCodeTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_grid(RowCount + 1, ColumnCount)
    , m_rules(*this)
{
    // The kind texts must be set before any load, because kindText and kindCode index this list by
    // position.
    m_kinds = {m_pack.text(336), m_pack.text(337), m_pack.text(338)};
    m_grid.setRules(&m_rules);
}

QString PrefixCodeTable::kindText(int code) const
{
    // Example: code 2 gives m_kinds[1], while codes 0, 3 or 7 all give the third text, so a
    // missing or unknown code loads as the third kind.
    if (code == 1 || code == 2)
        return m_kinds.at(code - 1);
    return m_kinds.at(2);
}

int PrefixCodeTable::kindCode(const QString &text) const
{
    if (text == m_kinds.at(0))
        return 1;
    if (text == m_kinds.at(1))
        return 2;
    // This is the inverse of kindText for the first two texts; any other text, whether empty or
    // from another language, is written as 3.
    return 3;
}

QStringList PrefixCodeTable::titles() const
{
    QStringList out;
    for (int n = 430; n <= 435; ++n)
        out << m_pack.text(n);
    return out;
}

QList<QStringList> PrefixCodeTable::emptyRows() const
{
    QList<QStringList> rows;
    rows.reserve(RowCount + 1);
    rows << titles();
    for (int r = 1; r <= RowCount; ++r) {
        QStringList cells(ColumnCount);
        cells[0] = QString::number(r);
        rows << cells;
    }
    return rows;
}

bool PrefixCodeTable::setUp()
{
    ResetPrefixCodes();
    return true;
}

void PrefixCodeTable::retitle()
{
    // The kinds are codes shown as texts: each shown kind becomes the same kind in the new language,
    // so a save before the library reloads still writes the codes it read.
    const QStringList old = m_kinds;
    m_kinds = {m_pack.text(336), m_pack.text(337), m_pack.text(338)};
    m_grid.setTitles(titles());
    for (int r = 1; r <= RowCount; ++r) {
        // Matching is by position in the old list, so a cell showing the old second text becomes
        // the new second text; a cell that matches no old text is left as it is.
        const int k = static_cast<int>(old.indexOf(m_grid.cell(r, KindColumn)));
        if (k >= 0)
            m_grid.setCell(r, KindColumn, m_kinds.at(k));
    }
}

void PrefixCodeTable::ResetPrefixCodes()
{
    m_grid.setAllRows(emptyRows());
    m_grid.setFrozenColumns(1);
    m_grid.setColumnWidth(0, 60);
    m_grid.setColumnWidth(1, 100);
    m_grid.setColumnWidth(4, 150);
}

bool PrefixCodeTable::LoadPrefixCodes(const QString &path)
{
    QFile file(path);
    // A missing file is not an error: the table is emptied and the load counts as a success.
    if (!file.exists()) {
        ResetPrefixCodes();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }
    return LoadPrefixCodes(file, path);
}

bool PrefixCodeTable::LoadPrefixCodes(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    // A device passed in already open is read as it stands, and a closed one is opened here. A
    // device that cannot be read yields no bytes and the same error as an empty file.
    if (device.isOpen() || device.open(QIODevice::ReadOnly))
        bytes = device.readAll();
    if (bytes.isEmpty()) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }
    const CsvDialect::Rows lines = CsvDialect::read(bytes, TextCodec::ansi());

    QList<QStringList> rows = emptyRows();
    QList<int> outside; // line numbers whose prefix code number is outside the table
    // The first line is a header, whatever it holds.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList &f = lines.at(i);
        qint64 number = 0;
        // Number 0 and non-numeric first fields are skipped without a warning; negative numbers go
        // on to the range check below and are reported there.
        if (!readNumber(f.value(0), &number) || number == 0)
            continue; // blank or not a number: no row
        if (number < 1 || number > RowCount) {
            outside << i + 1;
            continue;
        }
        QStringList &cells = rows[static_cast<int>(number)];
        // Every line of a row writes the name, so the last line read for a given number decides
        // it.
        cells[NameColumn] = f.value(1);
        qint64 attribute = 0;
        if (readNumber(f.value(2), &attribute)) {
            if (attribute == 1) {
                cells[PrefixColumn] = f.value(3);
            } else if (attribute == 2) {
                cells[LengthColumn] = f.value(3);
            } else if (attribute == 3) {
                qint64 code = 0;
                // A missing or non-numeric kind code reads as 0, which kindText shows as the third
                // kind.
                cells[KindColumn] = kindText(readNumber(f.value(3), &code) ? static_cast<int>(code) : 0);
            }
        }
        // An empty remark does not clear one taken from an earlier line of the same row.
        if (!f.value(4).isEmpty())
            cells[RemarkColumn] = f.value(4);
    }

    QList<int> unwritable;
    for (int r = 1; r <= RowCount; ++r) {
        QStringList &cells = rows[r];
        // A row with a length or prefix but no kind line gets the third kind. It then shows the
        // kind the writer will give it, since kindCode of an empty cell is 3 as well.
        if (!(cells.at(LengthColumn) + cells.at(PrefixColumn)).isEmpty() && cells.at(KindColumn).isEmpty())
            cells[KindColumn] = m_kinds.at(2);
        for (int c : {NameColumn, LengthColumn, PrefixColumn, RemarkColumn})
            if (FreeTextCheck::unwritableAsRead(cells.at(c))) {
                unwritable << r;
                break;
            }
    }
    // The grid is replaced in one step, after every line is parsed; the warnings below do not undo
    // the load, which still returns true.
    m_grid.setAllRows(std::move(rows));

    if (!outside.isEmpty())
        m_prompter.warn(formatPackText(m_pack.text(920), FreeTextCheck::numberList(outside)), path);
    if (!unwritable.isEmpty())
        m_prompter.warn(FreeTextCheck::unwritableRowsMessage(unwritable, m_pack), path);
    return true;
}

bool PrefixCodeTable::writePrefixCodes(QIODevice &device, QString *error) const
{
    const QChar comma = QLatin1Char(',');
    const QLatin1String crlf("\r\n");
    QString text = m_pack.text(429) + crlf;
    text.reserve(4096);
    const QStringList titleRow = m_grid.titles();
    for (int r = 1; r <= RowCount; ++r) {
        const QStringList &cells = m_grid.allRows().at(r);
        // This is the same test as rowLeftOut: a row whose length, prefix and kind are all blank
        // after trimming writes no lines, even when it has a name or remark.
        if ((cells.value(LengthColumn) + cells.value(PrefixColumn) + cells.value(KindColumn)).trimmed().isEmpty())
            continue;
        for (int c : {NameColumn, LengthColumn, PrefixColumn, RemarkColumn}) {
            // Any cell the unquoted format cannot hold stops the save before a byte is written,
            // and the error names the row, the column title and the value.
            if (FreeTextCheck::offendingCharacter(cells.value(c)).isNull())
                continue;
            if (error)
                *error = FreeTextCheck::saveProblem(m_pack.text(21), r, titleRow.value(c), cells.value(c), m_pack);
            return false;
        }
        // Lines of attributes 1 (prefix), 2 (number length) and 3 (kind code).
        const QString number = QString::number(r);
        const QString kind = QString::number(kindCode(cells.value(KindColumn)));
        const QString *values[] = {&cells.at(PrefixColumn), &cells.at(LengthColumn), &kind};
        for (int a = 0; a < 3; ++a) {
            text += number;
            text += comma;
            text += cells.at(NameColumn);
            text += comma;
            // '1' + a gives the characters 1, 2 and 3. Row 5 named N with prefix 9, length 4 and
            // the first kind writes 5,N,1,9,R then 5,N,2,4,R then 5,N,3,1,R, where R is the
            // remark.
            text += QLatin1Char(static_cast<char>('1' + a));
            text += comma;
            text += *values[a];
            text += comma;
            text += cells.at(RemarkColumn);
            text += crlf;
        }
    }
    bool converted = true;
    const QByteArray bytes = FreeTextCheck::encodeText(text, &converted);
    if (!converted) {
        // Name the cell the code page cannot hold (the header is the pack's and not checked).
        for (int r = 1; r <= RowCount; ++r)
            for (int c : {NameColumn, LengthColumn, PrefixColumn, RemarkColumn}) {
                const QString why = FreeTextCheck::saveProblem(m_pack.text(21), r, titleRow.value(c), m_grid.cell(r, c), m_pack);
                if (!why.isEmpty()) {
                    if (error)
                        *error = why;
                    return false;
                }
            }
    }
    // A short write counts as a failure and reports the device's error text.
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

bool PrefixCodeTable::SavePrefixCodes(const QString &path, QString *error) const
{
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return writePrefixCodes(device, why); }, error);
}

void PrefixCodeTable::ClearPrefixCodeRow(int row)
{
    const GridCommandScope command(m_grid);
    if (row < 1 || row > RowCount)
        return;
    QStringList cells = m_grid.rowCells(row);
    // NameColumn to KindColumn are columns 1 to 4; the remark in column 5 and the number in column
    // 0 keep their text.
    for (int c = NameColumn; c <= KindColumn; ++c)
        cells[c].clear();
    m_grid.setRowCells(row, cells);
}

QString PrefixCodeTable::rowLeftOut(int row) const
{
    if (row < 1 || row > RowCount)
        return {};
    // A row with any length, prefix or kind is written, so nothing is left out; a wholly empty row
    // has nothing to lose either.
    if (!(m_grid.cell(row, LengthColumn) + m_grid.cell(row, PrefixColumn) + m_grid.cell(row, KindColumn))
             .trimmed()
             .isEmpty())
        return {};
    if ((m_grid.cell(row, NameColumn) + m_grid.cell(row, RemarkColumn)).trimmed().isEmpty())
        return {};
    // The answer is the three titles from row 0 joined with '/', naming what the row lacks to be
    // saved. The grid rules colour such a row and show this text as its note.
    return QStringList{m_grid.cell(0, LengthColumn), m_grid.cell(0, PrefixColumn), m_grid.cell(0, KindColumn)}.join(
        QLatin1Char('/'));
}

QStringList PrefixCodeTable::rowsDroppedAtSave() const
{
    QStringList rows;
    for (int r = 1; r <= RowCount; ++r)
        if (const QString missing = rowLeftOut(r); !missing.isEmpty())
            rows << DialPlanFile::droppedRowLine(m_pack, fileName(), m_grid.cell(r, 0), missing);
    return rows;
}

} // namespace taroba
