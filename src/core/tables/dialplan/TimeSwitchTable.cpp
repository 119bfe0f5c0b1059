/*
 * Holds the time-switch table in one 35-row, 7-column grid and moves it between that grid and its
 * CSV file. Loading reads the file by position into a fresh set of rows, turns the stored class
 * numbers back by ClassOffset, and only then replaces the grid in one step, warning afterwards
 * about skipped lines and values it cannot write again. Saving builds the whole file in memory, so
 * an unwritable cell stops it before anything reaches the device; the path overload saves
 * atomically. The grid's rules call ValidateTimeSwitchCell, which checks values with the three
 * static pattern tests.
 */
#include "core/tables/dialplan/TimeSwitchTable.h"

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
// Row 34, the last class row; any file line that would land below it is surplus.
constexpr int kLastRow = TimeSwitchTable::RowCount - 1;

bool classNumberIn(const QString &text, qint64 *value)
{
    // Trimmed first, so a class cell with surrounding blanks still counts as a number.
    return CellChecks::readDecimal(text.trimmed(), value);
}

} // namespace

TimeSwitchTable::TimeSwitchTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_grid(RowCount, ColumnCount)
    , m_rules(*this)
{
    m_grid.setRules(&m_rules);
    m_grid.setFrozenColumns(0);
    ResetTimeSwitchTable();
    // The reset fills the grid, so the flag is cleared afterwards; otherwise a freshly built table
    // would count as changed.
    m_grid.setModified(false);
}

bool TimeSwitchTable::setUp()
{
    ResetTimeSwitchTable();
    return true;
}

QStringList TimeSwitchTable::titles() const
{
    QStringList out;
    // The column titles are pack texts 840 to 846, one for each column.
    for (int k = 0; k < ColumnCount; ++k)
        out << m_pack.text(840 + k);
    return out;
}

void TimeSwitchTable::applyTitles()
{
    m_grid.setTitles(titles());
}

QList<QStringList> TimeSwitchTable::emptyRows() const
{
    QList<QStringList> rows;
    rows.reserve(RowCount);
    rows << titles();
    for (int r = 1; r < RowCount; ++r)
        rows << QStringList(ColumnCount);
    // Only column 0 of the two slot rows gets a label; the class rows start fully empty.
    rows[TimeRow][0] = m_pack.text(847);
    rows[WeekdayRow][0] = m_pack.text(848);
    return rows;
}

void TimeSwitchTable::ResetTimeSwitchTable()
{
    m_grid.setAllRows(emptyRows());
    for (int c = 0; c < ColumnCount; ++c)
        m_grid.setColumnWidth(c, kColumnWidth);
}

bool TimeSwitchTable::LoadTimeSwitchTable(const QString &path)
{
    QFile file(path);
    return LoadTimeSwitchTable(file, path);
}

bool TimeSwitchTable::LoadTimeSwitchTable(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    // A read failure returns before the grid is touched, so the table stays as it was.
    if (!DialPlanFile::readAll(device, &bytes)) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }
    // An empty file yields no lines, so the loop does nothing and the grid becomes the empty rows,
    // which is a reset.
    const CsvDialect::Rows image = bytes.isEmpty() ? CsvDialect::Rows() : CsvDialect::read(bytes, TextCodec::ansi());
    QList<QStringList> rows = emptyRows();
    QList<int> skipped;
    QStringList unwritable;
    // Positional: line k of the file (the header is line 1) fills row k - 1.
    for (int r = 1; r < image.size(); ++r) {
        const QStringList &line = image.at(r);
        const int lineNumber = r + 1;
        if (r > kLastRow) {
            // The table has room for 32 classes; a longer file is not cut without a word.
            if (!line.join(QString()).trimmed().isEmpty())
                skipped << lineNumber;
            continue;
        }
        // For the two slot rows the file's first field is ignored, and they keep the labels from
        // emptyRows.
        if (r >= FirstClassRow) {
            qint64 number = 0;
            // A first field that is blank or not a number leaves this grid row empty without a
            // warning, because rows are filled by position.
            if (line.value(0).trimmed().isEmpty() || !classNumberIn(line.value(0), &number))
                continue;
            // The file stores the class plus 2: a first field of "3" gives class 1, while "2"
            // (class 0) or "35" (class 33) are skipped.
            const qint64 serviceClass = number - ClassOffset;
            if (serviceClass < 1 || serviceClass > ClassCount) {
                skipped << lineNumber;
                continue;
            }
            rows[r][0] = QString::number(serviceClass);
        }
        // Columns 1 to 6 are copied as read, without the checks applied to typed values.
        for (int c = 1; c < ColumnCount; ++c) {
            const QString value = line.value(c);
            rows[r][c] = value;
            // The place is named as "#" with the line number, together with the column title.
            if (DialPlanFile::unwritableAsRead(value))
                unwritable << DialPlanFile::placeOf(QLatin1Char('#') + QString::number(lineNumber), rows.at(0).at(c));
        }
    }
    // The grid is replaced only now, after the whole file has been read.
    m_grid.setAllRows(std::move(rows));
    for (int c = 0; c < ColumnCount; ++c)
        m_grid.setColumnWidth(c, kColumnWidth);
    // The warnings come after the grid has been replaced, and the load still counts as successful.
    if (!skipped.isEmpty())
        m_prompter.warn(DialPlanFile::skippedLinesText(m_pack, path, skipped));
    if (!unwritable.isEmpty())
        m_prompter.warn(DialPlanFile::unwritableValuesText(m_pack, path, unwritable));
    return true;
}

QByteArray TimeSwitchTable::fileBytes(QString *error) const
{
    QStringList header;
    // Each title gets a three-digit suffix, the first column title followed by "_001", up to
    // "_007".
    for (int k = 1; k <= ColumnCount; ++k)
        header << m_pack.text(840 + k - 1) + QString::asprintf("_%.03d", k);
    QStringList lines;
    lines.reserve(RowCount);
    lines << header.join(QLatin1Char(','));

    QStringList fields;
    // Stops at the first value the file cannot hold and names its place through the row's column 0
    // and the column title; that line is not added.
    auto addLine = [&](int row, const QString &first) {
        fields.clear();
        fields << first;
        for (int c = 1; c < ColumnCount; ++c) {
            const QString &value = m_grid.allRows().at(row).at(c);
            if (DialPlanFile::unwritable(value)) {
                if (error)
                    *error = DialPlanFile::unwritableSaveError(
                        m_pack, fileName(), DialPlanFile::placeOf(m_grid.cell(row, 0), m_grid.cell(0, c)));
                return false;
            }
            fields << value;
        }
        lines << fields.join(QLatin1Char(','));
        return true;
    };
    // The slot rows always get the fixed first fields "1" and "2".
    if (!addLine(TimeRow, QStringLiteral("1")) || !addLine(WeekdayRow, QStringLiteral("2")))
        return QByteArray();
    for (int r = FirstClassRow; r < RowCount; ++r) {
        qint64 serviceClass = 0;
        // Class rows whose column 0 holds no number are left out of the file. The others are
        // written in grid order, and class 5 is written as "7".
        if (!classNumberIn(m_grid.cell(r, 0), &serviceClass))
            continue;
        if (!addLine(r, QString::number(serviceClass + ClassOffset)))
            return QByteArray();
    }
    // Each line ends in CRLF, the last one included, and the text is encoded with the ANSI codec.
    return TextCodec::ansi().fromUnicode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

bool TimeSwitchTable::SaveTimeSwitchTable(QIODevice &device, QString *error) const
{
    QString why;
    const QByteArray bytes = fileBytes(&why);
    // The header is always present, so a successful build is never empty; empty therefore means
    // failure.
    if (bytes.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // When fileBytes fails, nothing at all is written to the device.
    return DialPlanFile::writeAll(device, bytes, error);
}

bool TimeSwitchTable::SaveTimeSwitchTable(const QString &path, QString *error) const
{
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return SaveTimeSwitchTable(device, why); }, error);
}

bool TimeSwitchTable::isTimeRange(const QString &text)
{
    // Each end H:MM or HH:MM, a real time of day.
    static const QRegularExpression range(
        QStringLiteral("\\A(?:[01]?[0-9]|2[0-3]):[0-5][0-9]-(?:[01]?[0-9]|2[0-3]):[0-5][0-9]\\z"));
    // "8:00-17:30" matches and "24:00-01:00" does not. The two ends are not compared, so
    // "22:00-06:00" also passes.
    return range.match(text).hasMatch();
}

bool TimeSwitchTable::isWeekdayRange(const QString &text)
{
    // Single digits 1 to 7 only. The ends are not ordered, so "6-2" passes.
    static const QRegularExpression range(QStringLiteral("\\A[1-7]-[1-7]\\z"));
    return range.match(text).hasMatch();
}

bool TimeSwitchTable::isClassNumber(const QString &text)
{
    // The range is 1 to 32 with no leading zero, so "07", "0" and "33" are refused.
    static const QRegularExpression number(QStringLiteral("\\A(?:[1-9]|[12][0-9]|3[0-2])\\z"));
    return number.match(text).hasMatch();
}

CellVerdict TimeSwitchTable::ValidateTimeSwitchCell(int column, int row, const QString &text) const
{
    const QString trimmed = text.trimmed();
    // A value with surrounding blanks is accepted in its trimmed form, through a replacement.
    const CellVerdict taken = trimmed == text ? CellVerdict::accept() : CellVerdict::replace(trimmed);
    // An empty value is accepted in every row and column and clears the cell.
    if (trimmed.isEmpty())
        return taken;
    if (row == TimeRow || row == WeekdayRow) {
        if (column == 0)
            return taken; // the row label; it is not written to the file
        const bool ok = row == TimeRow ? isTimeRange(trimmed) : isWeekdayRange(trimmed);
        if (!ok)
            m_prompter.plain(m_pack.text(row == TimeRow ? 976 : 977)); // the form and its limits
        return ok ? taken : CellVerdict::refuse();
    }
    // On class rows column 0 is checked too, since it holds the class being replaced. Any other
    // row is refused without a message.
    if (row >= FirstClassRow && row < RowCount) {
        if (isClassNumber(trimmed))
            return taken;
        m_prompter.plain(m_pack.text(978)); // a class 1 to 32
    }
    return CellVerdict::refuse();
}

} // namespace taroba
