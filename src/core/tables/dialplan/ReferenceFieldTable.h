#pragma once

#include <QList>
#include <QString>

namespace taroba {

// A field table shipped beside the program ("ini/Rtn_FieldsIDTbl.csv", "ini/Srv_FieldsIDTbl.csv"):
// a header line, then one line per field with its id, its name and, in the three-value form, the
// grid column that holds it. The names head the columns of the table files the program writes.
class ReferenceFieldTable
{
public:
    struct Field {
        int id = 0;
        QString name;
        int column = 0;
    };

    // Reads the table at path. valuesPerLine is 2 (the column is the line's place) or 3 (the third
    // value names it). False when the file is missing or unusable; *problem then says which value
    // on which line (empty for a missing file). The table keeps its previous fields then.
    bool read(const QString &path, int valuesPerLine, const QList<int> &required, QString *problem);

    const QList<Field> &fields() const { return m_fields; }
    int columnCount() const { return static_cast<int>(m_fields.size()); }
    int columnOf(int id) const; // -1 when the table has no such field
    QString nameOf(int id) const;

private:
    QList<Field> m_fields;
};

} // namespace taroba
