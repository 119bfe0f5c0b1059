#include "gui/table/ListEditor.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace taroba {

ListEditor::ListEditor(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!m_stepping)
            Q_EMIT picked();
    });
}

void ListEditor::keyPressEvent(QKeyEvent *event)
{
    // Keys on the closed box browse the entries; QComboBox reports each step as activated().
    m_stepping = true;
    QComboBox::keyPressEvent(event);
    m_stepping = false;
}

void ListEditor::wheelEvent(QWheelEvent *event)
{
    m_stepping = true;
    QComboBox::wheelEvent(event);
    m_stepping = false;
}

} // namespace taroba
