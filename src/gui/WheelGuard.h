#pragma once

#include <QObject>

namespace taroba {

// The mouse wheel changes only the field the user is working in. Over a spin box or a drop-down
// list that does not hold the focus, the wheel scrolls the page around it instead, so scrolling a
// long page never changes a value on the way. Such fields take the focus by click or Tab, not by the
// wheel. Installed once on the application; it watches every window.
class WheelGuard : public QObject
{
    Q_OBJECT
public:
    explicit WheelGuard(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace taroba
