#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class AuthPasswordTable;

// The editing rules of the password grid: name, password and service class are edited in place and
// judged by the table's ValidateAuthPasswordCell; the entry number and the call credit are not
// editable, the credit drawn like a read-only cell.
class AuthPasswordGridRules : public GridRules
{
public:
    explicit AuthPasswordGridRules(AuthPasswordTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    void committed(int row, int column) override;
    CellColour colour(int row, int column) const override;
    QString note(int row, int column) const override;

private:
    AuthPasswordTable &m_table;
};

} // namespace taroba
