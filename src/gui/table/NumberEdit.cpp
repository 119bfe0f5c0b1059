/*
 * Integer line editor: typing allows only an optional minus and up to nine digits, while keys and
 * the wheel step the value within the construction limits; typed text is never clamped.
 */
#include "gui/table/NumberEdit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QWheelEvent>

namespace taroba {

NumberEdit::NumberEdit(int minimum, int maximum, QWidget *parent)
    : QLineEdit(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    // Nine digits keep any accepted text inside int range.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), this));
    setToolTip(QStringLiteral("%1 .. %2").arg(minimum).arg(maximum));
}

void NumberEdit::stepBy(int steps)
{
    bool ok = false;
    const qint64 now = text().toLongLong(&ok);
    // Empty or a lone minus: Up starts at the minimum, Down at the maximum.
    qint64 next = ok ? now + steps : (steps > 0 ? m_minimum : m_maximum);
    // With limits 0..100, 300 stepped Up gives 100.
    next = std::clamp<qint64>(next, m_minimum, m_maximum);
    setText(QString::number(next));
    selectAll();
}

void NumberEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        return;
    case Qt::Key_Down:
        stepBy(-1);
        return;
    case Qt::Key_PageUp:
        stepBy(10);
        return;
    case Qt::Key_PageDown:
        stepBy(-10);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void NumberEdit::wheelEvent(QWheelEvent *event)
{
    // A wheel notch is 120 units.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        stepBy(steps);
        event->accept();
        return;
    }
    QLineEdit::wheelEvent(event);
}

} // namespace taroba
