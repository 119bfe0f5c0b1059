#pragma once

#include <QComboBox>

namespace taroba {

// The editor of a list cell. On a closed box the arrow keys, Page Up/Down, Home, End, the wheel and
// typed letters only move the entry shown; nothing is chosen until Enter, Tab, the focus leaving the
// cell (the delegate commits those) or a pick from the opened list (picked()). A plain QComboBox
// reports every arrow step as a choice, which would commit a port type at the first Down.
class ListEditor : public QComboBox
{
    Q_OBJECT
public:
    explicit ListEditor(QWidget *parent = nullptr);

Q_SIGNALS:
    // An entry was chosen from the opened list (a click, or Enter in the list).
    void picked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_stepping = false;
};

} // namespace taroba
