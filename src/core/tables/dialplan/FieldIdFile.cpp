/*
 * Reads a table file whose header names columns by field id, and holds the number and text checks
 * that the table loaders share. parse drops a leading comment line, splits the rest in the table
 * dialect and maps each id to its first column. It then checks the required ids and the line
 * widths, and stops at the first problem, keeping its value and line.
 */
#include "core/tables/dialplan/FieldIdFile.h"

#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/CsvDialect.h"

namespace taroba {

bool readWholeNumber(const QString &text, qint64 *value)
{
    // Plain digits are the common case of every line: read them without a copy.
    const qsizetype n = text.size();
    // Up to nine digits cannot overflow qint64. Longer text, or text with a blank or any other
    // non-digit such as " 7", goes to CellChecks::readDecimal after trimming.
    if (n > 0 && n <= 9) {
        qint64 v = 0;
        bool digits = true;
        for (const QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                digits = false;
                break;
            }
            v = v * 10 + (c.unicode() - '0');
        }
        if (digits) {
            *value = v;
            return true;
        }
    }
    return CellChecks::readDecimal(text.trimmed(), value);
}

bool isBlankLine(const QStringList &cells)
{
    for (const QString &cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

bool acceptUnquotedText(const QString &text, Prompter &prompter, const TLanguage_Pack &pack)
{
    if (const QChar c = CellChecks::unquotableCharacter(text); !c.isNull()) {
        prompter.plain(formatPackText(pack.text(870), CellChecks::characterName(c)));
        return false;
    }
    if (!CellChecks::encodable(text)) {
        prompter.plain(formatPackText(pack.text(871), text));
        return false;
    }
    return true;
}

FieldIdFile FieldIdFile::parse(const QByteArray &bytes, const QList<int> &required)
{
    FieldIdFile file;
    // -1 marks an id that no column names, and columnOf returns it as "absent".
    file.m_columnOfId.fill(-1);
    // The comment line goes before the delimiter is chosen: it is no line of the table.
    QByteArray table = bytes;
    // headerLine counts lines of the file, so a skipped comment shifts every reported line number
    // by one.
    int headerLine = 1;
    if (table.startsWith('#')) {
        const QList<QByteArray> lines = CsvDialect::splitLines(table);
        table = lines.mid(1).join("\r\n");
        headerLine = 2;
    }
    CsvDialect::Rows rows = table.isEmpty() ? CsvDialect::Rows() : CsvDialect::read(table, TextCodec::ansi());
    if (rows.isEmpty()) {
        file.m_problem = Problem::Empty;
        return file;
    }

    const QStringList header = rows.takeFirst();
    for (int column = 0; column < header.size(); ++column) {
        // Only the last three characters count: "Code_005" gives "005".
        const QString cell = header.at(column).right(3);
        qint64 id = 0;
        if (!CellChecks::readDecimal(cell, &id)) {
            file.m_problem = Problem::BadHeader;
            file.m_problemValue = cell;
            file.m_problemLine = headerLine;
            return file;
        }
        // The first column that names an id carries it.
        if (id >= 0 && id <= MaxFieldId && file.m_columnOfId[static_cast<size_t>(id)] < 0)
            file.m_columnOfId[static_cast<size_t>(id)] = column;
    }
    for (int id : required) {
        if (file.columnOf(id) < 0) {
            file.m_problem = Problem::MissingField;
            // The id is named as the header would show it: 4 gives "_004".
            file.m_problemValue = QString::asprintf("_%.3d", id);
            file.m_problemLine = headerLine;
            return file;
        }
    }
    file.m_firstDataLine = headerLine + 1;
    for (int i = 0; i < rows.size(); ++i) {
        // A line with more fields than the header has a comma too many: its fields would shift.
        if (rows.at(i).size() > header.size()) {
            file.m_problem = Problem::WideLine;
            // The surplus fields, joined again by commas, show the user what follows the extra
            // comma.
            file.m_problemValue = rows.at(i).mid(static_cast<int>(header.size())).join(QLatin1Char(','));
            file.m_problemLine = file.m_firstDataLine + i;
            return file;
        }
    }
    file.m_lines = std::move(rows);
    return file;
}

int FieldIdFile::columnOf(int id) const
{
    return id >= 0 && id <= MaxFieldId ? m_columnOfId[static_cast<size_t>(id)] : -1;
}

QString FieldIdFile::field(int index, int id) const
{
    const int column = columnOf(id);
    // value() gives an empty string when a short line lacks the column.
    return column < 0 ? QString() : m_lines.at(index).value(column);
}

} // namespace taroba
