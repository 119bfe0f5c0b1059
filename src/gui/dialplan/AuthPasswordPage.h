#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace taroba {

class AuthPasswordTable;
class TableGridView;

// The authentication password page: the grid of 2048 entries, the note on the exchange models and
// a check box that shows the masked passwords for as long as it is checked.
class AuthPasswordPage : public QWidget
{
    Q_OBJECT
public:
    explicit AuthPasswordPage(AuthPasswordTable &table, QWidget *parent = nullptr);

    AuthPasswordTable &table() const { return m_table; }
    TableGridView *grid() const { return m_grid; }
    QCheckBox *showPasswords() const { return m_showPasswords; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    AuthPasswordTable &m_table;
    TableGridView *m_grid = nullptr;
    QLabel *m_warning = nullptr;
    QCheckBox *m_showPasswords = nullptr;
};

} // namespace taroba
