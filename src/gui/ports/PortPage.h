#pragma once

#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;

namespace taroba {

class PortRecordCopy;
class PortTable;
class TableGridView;
class TForm_TPRecordPaste;

// The port page: the port grid with its type filter, the current-port information and the
// grid's menu of record commands. Every rule lives in the port table; the page only wires.
class PortPage : public QWidget
{
    Q_OBJECT
public:
    explicit PortPage(PortTable &table, QWidget *parent = nullptr);
    ~PortPage() override;

    // Sets the grid up (the main window does it at its first showing through the table list).
    void TPinit_ButtonClick();
    // Loads a port table file into the grid.
    bool loadFile(const QString &path);

    PortTable &table() const { return m_table; }
    PortRecordCopy &recordCopy() const { return *m_copy; }
    TableGridView *grid() const { return m_grid; }
    QComboBox *typeFilter() const { return m_typeFilter; }
    QCheckBox *showPasswords() const { return m_showPasswords; }
    QMenu *gridMenu() const { return m_menu; }
    TForm_TPRecordPaste *batchDialog() const { return m_batchDialog; }

public Q_SLOTS:
    void portType_TeSComboBoxChange(int index);
    void TP_RecCopy_N1Click();
    void TP_RecV_N2Click();
    void TP_RecVAutoNum_N9Click();
    void N4Click();

private:
    void buildMenu();
    void refreshTypeFilter(int index);
    void showPortInfo(const QStringList &labels);
    void repaintRows(const QList<int> &rows);

    PortTable &m_table;
    std::unique_ptr<PortRecordCopy> m_copy;
    TableGridView *m_grid = nullptr;
    QLabel *m_filterLabel = nullptr;
    QComboBox *m_typeFilter = nullptr;
    QCheckBox *m_showPasswords = nullptr;
    QGroupBox *m_infoBox = nullptr;
    QList<QLabel *> m_infoLabels;
    QMenu *m_menu = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_batchAction = nullptr;
    QAction *m_deleteAction = nullptr;
    TForm_TPRecordPaste *m_batchDialog = nullptr;
};

} // namespace taroba
