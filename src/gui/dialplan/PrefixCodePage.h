#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace taroba {

class PrefixCodeTable;
class TableGridView;

// The prefix code page: the grid OFC_AdvStringGrid and its menu OFC_PopupMenu, whose one command
// N6 clears the current row. Every rule lives in the prefix code table.
class PrefixCodePage : public QWidget
{
    Q_OBJECT
public:
    explicit PrefixCodePage(PrefixCodeTable &table, QWidget *parent = nullptr);

    PrefixCodeTable &table() const { return m_table; }
    TableGridView *grid() const { return m_grid; }
    QMenu *gridMenu() const { return m_menu; }

public Q_SLOTS:
    void N6Click();

private:
    PrefixCodeTable &m_table;
    TableGridView *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_clearAction = nullptr;
};

} // namespace taroba
