#pragma once

#include <QLineEdit>

namespace taroba {

// The editor of a number cell: digits only, Up and Down step within the cell's limits. Unlike a
// spin box it never cuts what is typed to its limits or drops a digit: 300 stays 300 and an emptied
// box stays empty, so the table's validation sees the value and answers with its own message.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    NumberEdit(int minimum, int maximum, QWidget *parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void stepBy(int steps);

    int m_minimum;
    int m_maximum;
};

} // namespace taroba
