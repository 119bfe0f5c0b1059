#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace taroba {

class ServiceClassTable;
class TableGridView;

// The service class page: the class list on the left, the 64 items of the selected class on the
// right with their context menu (clear an item), and the button that restores the default classes.
// Every rule lives in the service class table; the page only wires.
class ServiceClassPage : public QWidget
{
    Q_OBJECT
public:
    explicit ServiceClassPage(ServiceClassTable &table, QWidget *parent = nullptr);

    ServiceClassTable &table() const { return m_table; }
    TableGridView *classGrid() const { return m_classes; }
    TableGridView *itemGrid() const { return m_items; }
    QMenu *itemMenu() const { return m_menu; }

public Q_SLOTS:
    void N5Click();          // clear the current item
    void tefxButton10Click(); // restore the default service classes

private:
    ServiceClassTable &m_table;
    TableGridView *m_classes = nullptr;
    TableGridView *m_items = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace taroba
