#pragma once

#include <QWidget>

class QPushButton;
class QToolButton;

namespace taroba {

class RouteTable;
class TableGridView;

// The route page: the group list on the left, the items of the selected group on the right with
// their tool bar (add, delete, show all) and the button that restores the default routes. Every
// rule lives in the route table; the page only wires.
class RoutePage : public QWidget
{
    Q_OBJECT
public:
    explicit RoutePage(RouteTable &table, QWidget *parent = nullptr);

    RouteTable &table() const { return m_table; }
    TableGridView *groupGrid() const { return m_groups; }
    TableGridView *itemGrid() const { return m_items; }

public Q_SLOTS:
    void TeSpeedButton3Click(); // add a route item
    void TeSpeedButton4Click(); // delete the current route item
    void TeSpeedButton5Click(); // show all items
    void tefxButton9Click();    // restore the default routes

private:
    void showCurrentItem();

    RouteTable &m_table;
    TableGridView *m_groups = nullptr;
    TableGridView *m_items = nullptr;
};

} // namespace taroba
