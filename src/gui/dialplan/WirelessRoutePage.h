#pragma once

#include <QList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace taroba {

class DirectRouteClasses;
class TableGridView;
class WirelessRouteTable;

// The wireless route page: the segment grid AdvStringGrid_RadioRoute with its buttons (tefxButton2
// adds a row, tefxButton6 deletes the current one) and, in TeGroupBox5, the eight direct route
// class fields TeEdit_RadioRouteClass0 to 7 with the page's note. Rules live in the core objects:
// a field's text goes to its class through the rules and comes back as stored.
class WirelessRoutePage : public QWidget
{
    Q_OBJECT
public:
    WirelessRoutePage(WirelessRouteTable &table, DirectRouteClasses &classes, QWidget *parent = nullptr);
    ~WirelessRoutePage() override;

    WirelessRouteTable &table() const { return m_table; }
    DirectRouteClasses &classes() const { return m_classes; }
    TableGridView *grid() const { return m_grid; }
    QLineEdit *classField(int k) const { return m_classFields.value(k); }

public Q_SLOTS:
    void tefxButton2Click(); // AddWirelessRoute
    void tefxButton6Click(); // DeleteWirelessRoute

private:
    void commitClassField(int k);
    void showClasses();

    WirelessRouteTable &m_table;
    DirectRouteClasses &m_classes;
    TableGridView *m_grid = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QList<QLineEdit *> m_classFields;
    bool m_committing = false;
};

} // namespace taroba
