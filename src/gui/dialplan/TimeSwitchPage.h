#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace taroba {

class TableGridView;
class TimeSwitchTable;

// The time-switch page: the grid of slots and classes and the five labels of its format note.
class TimeSwitchPage : public QWidget
{
    Q_OBJECT
public:
    explicit TimeSwitchPage(TimeSwitchTable &table, QWidget *parent = nullptr);

    TimeSwitchTable &table() const { return m_table; }
    TableGridView *grid() const { return m_grid; }
    const QList<QLabel *> &formatLabels() const { return m_labels; }

private:
    TimeSwitchTable &m_table;
    TableGridView *m_grid = nullptr;
    QList<QLabel *> m_labels;
};

} // namespace taroba
