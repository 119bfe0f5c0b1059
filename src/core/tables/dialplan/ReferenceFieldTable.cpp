/*
 * Reads a field table of ids, names and grid columns and answers lookups by id. read checks every
 * line before it touches m_fields, so a failed read keeps the previous fields; columnOf and nameOf
 * scan the kept list.
 */
#include "core/tables/dialplan/ReferenceFieldTable.h"

#include "core/base/TextCodec.h"
#include "core/tables/dialplan/FieldIdFile.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/CsvDialect.h"

#include <QFile>

namespace taroba {

namespace {

QString where(const QString &value, int line)
{
    // Problems are reported as the quoted value and its 1-based file line, for example "x" #4.
    return QStringLiteral("\"%1\" #%2").arg(value).arg(line);
}

} // namespace

bool ReferenceFieldTable::read(const QString &path, int valuesPerLine, const QList<int> &required, QString *problem)
{
    problem->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const CsvDialect::Rows rows = bytes.isEmpty() ? CsvDialect::Rows() : CsvDialect::read(bytes, TextCodec::ansi());
    if (rows.size() < 2) {
        *problem = where(QString(), 2);
        return false;
    }

    QList<Field> fields;
    QList<int> columns;
    QList<int> lines;
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList &cells = rows.at(r);
        const int line = r + 1;
        if (cells.join(QString()).trimmed().isEmpty())
            continue; // a blank line names no field
        Field field;
        qint64 id = 0;
        // Ids run from 0 to FieldIdFile::MaxFieldId and must be unique; a repeated id is reported
        // on the line where it appears again.
        if (!readWholeNumber(cells.value(0), &id) || id < 0 || id > FieldIdFile::MaxFieldId) {
            *problem = where(cells.value(0), line);
            return false;
        }
        field.id = static_cast<int>(id);
        for (const Field &other : std::as_const(fields))
            if (other.id == field.id) {
                *problem = where(cells.value(0), line);
                return false;
            }
        // The name heads a column of a file written without quotes.
        field.name = cells.value(1);
        if (!CellChecks::unquotableCharacter(field.name).isNull() || !CellChecks::encodable(field.name)) {
            *problem = where(field.name, line);
            return false;
        }
        // In the two-value form the column is the field's place among the fields read, so blank
        // lines do not shift it.
        field.column = static_cast<int>(fields.size());
        if (valuesPerLine >= 3) {
            qint64 column = 0;
            if (!readWholeNumber(cells.value(2), &column) || column < 0 || column > 64
                || columns.contains(static_cast<int>(column))) {
                *problem = where(cells.value(2), line);
                return false;
            }
            field.column = static_cast<int>(column);
        }
        // Together with the check after the loop, unique columns that all lie below the field
        // count must form a permutation: three fields with columns 0, 2, 5 are refused at 5, while
        // 0, 2, 1 are accepted.
        columns << field.column;
        lines << line;
        fields << field;
    }
    // Columns come from the table's own lines: every one of them must be a column of the grid.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i) >= fields.size()) {
            *problem = where(QString::number(columns.at(i)), lines.at(i));
            return false;
        }
    // Each required id must appear; a missing one is reported as the quoted id with no line.
    for (int id : required) {
        bool found = false;
        for (const Field &f : std::as_const(fields))
            found = found || f.id == id;
        if (!found) {
            *problem = QStringLiteral("\"%1\"").arg(id);
            return false;
        }
    }
    m_fields = fields;
    return true;
}

int ReferenceFieldTable::columnOf(int id) const
{
    // Ids are unique after read, so the first match is the only one.
    for (const Field &f : m_fields)
        if (f.id == id)
            return f.column;
    return -1;
}

QString ReferenceFieldTable::nameOf(int id) const
{
    for (const Field &f : m_fields)
        if (f.id == id)
            return f.name;
    return QString();
}

} // namespace taroba
