#pragma once

#include <QWidget>

namespace taroba {

class FunctionTable;
class TableGridView;

// The function page: the function grid alone. Every rule lives in the function table.
class FunctionPage : public QWidget
{
    Q_OBJECT
public:
    explicit FunctionPage(FunctionTable &table, QWidget *parent = nullptr);

    FunctionTable &table() const { return m_table; }
    TableGridView *grid() const { return m_grid; }

private:
    FunctionTable &m_table;
    TableGridView *m_grid = nullptr;
};

} // namespace taroba
