#include "gui/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace taroba {

namespace {

// The value field watched is a spin box or a drop-down list, or the line inside one.
QWidget *valueFieldOf(QObject *object)
{
    for (int depth = 0; object && depth < 2; ++depth, object = object->parent()) {
        if (qobject_cast<QAbstractSpinBox *>(object) || qobject_cast<QComboBox *>(object))
            return static_cast<QWidget *>(object);
    }
    return nullptr;
}

} // namespace

WheelGuard::WheelGuard(QObject *parent)
    : QObject(parent)
{
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        // The wheel would give the focus first and then change the value.
        if (QWidget *field = valueFieldOf(watched); field == watched && field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    QWidget *field = valueFieldOf(watched);
    if (!field || field->hasFocus())
        return false;
    // Not taken here: the event goes on to the parents, the scrolled page among them.
    event->ignore();
    return true;
}

} // namespace taroba
