#include "core/tables/grid/StringGrid.h"

#include "core/base/TextCodec.h"
#include "core/tables/grid/CsvDialect.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

namespace taroba {

StringGrid::StringGrid(QObject *parent)
    : StringGrid(1, 1, parent)
{
}

StringGrid::StringGrid(int rows, int columns, QObject *parent)
    : QAbstractTableModel(parent)
{
    setSize(rows, columns);
}

void StringGrid::setSize(int rows, int columns)
{
    beginResetModel();
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    m_columns = columns;
    m_rows.resize(rows);
    for (QStringList &r : m_rows)
        r.resize(columns);
    m_widths.resize(columns, 64);
    rebuildDisplayed();
    endResetModel();
}

void StringGrid::setAllRowCount(int rows) { setSize(rows, m_columns); }
void StringGrid::setColumnCountAll(int columns) { setSize(allRowCount(), columns); }

int StringGrid::displayedRowCount() const { return static_cast<int>(m_displayed.size()); }

QString StringGrid::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return {};
    return m_rows[row][column];
}

void StringGrid::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return;
    if (m_rows[row][column] == text)
        return;
    m_rows[row][column] = text;
    const int shown = allToDisplayed(row);
    if (shown >= 0) {
        const QModelIndex i = index(shown, column);
        Q_EMIT dataChanged(i, i);
        if (row == 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }
}

QStringList StringGrid::rowCells(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QStringList(m_columns);
    return m_rows[row];
}

void StringGrid::setRowCells(int row, const QStringList &cells)
{
    if (row < 0 || row >= m_rows.size())
        return;
    for (int c = 0; c < m_columns; ++c)
        m_rows[row][c] = cells.value(c);
    emitRowChanged(row);
}

void StringGrid::clearRow(int row)
{
    setRowCells(row, {});
}

void StringGrid::clearAll()
{
    beginResetModel();
    for (QStringList &r : m_rows)
        for (QString &c : r)
            c.clear();
    endResetModel();
}

void StringGrid::emitRowChanged(int row)
{
    const int shown = allToDisplayed(row);
    if (shown >= 0 && m_columns > 0)
        Q_EMIT dataChanged(index(shown, 0), index(shown, m_columns - 1));
    if (row == 0 && m_columns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

QString StringGrid::displayedCell(int displayedRow, int column) const
{
    return cell(displayedToAll(displayedRow), column);
}

void StringGrid::setDisplayedCell(int displayedRow, int column, const QString &text)
{
    const int row = displayedToAll(displayedRow);
    if (row >= 0)
        setCell(row, column, text);
}

void StringGrid::setTitles(const QStringList &titles)
{
    setRowCells(0, titles);
}

int StringGrid::columnWidth(int column) const { return m_widths.value(column, 64); }

void StringGrid::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < m_widths.size())
        m_widths[column] = width;
}

void StringGrid::setFilter(int column, const QString &condition)
{
    m_filterColumn = column;
    m_filterCondition = condition;
    if (m_filterActive) {
        beginResetModel();
        rebuildDisplayed();
        endResetModel();
    }
}

void StringGrid::setFilterActive(bool active)
{
    beginResetModel();
    m_filterActive = active;
    rebuildDisplayed();
    endResetModel();
}

void StringGrid::clearFilter()
{
    beginResetModel();
    m_filterActive = false;
    m_filterColumn = -1;
    m_filterCondition.clear();
    rebuildDisplayed();
    endResetModel();
}

void StringGrid::rebuildDisplayed()
{
    m_displayed.clear();
    m_displayed.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        if (r > 0 && m_filterActive && m_filterColumn >= 0 && m_rows[r].value(m_filterColumn) != m_filterCondition)
            continue;
        m_displayed.append(r);
    }
}

int StringGrid::displayedToAll(int displayedRow) const
{
    return displayedRow >= 0 && displayedRow < m_displayed.size() ? m_displayed[displayedRow] : -1;
}

int StringGrid::allToDisplayed(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    if (!m_filterActive)
        return row;
    const auto it = std::lower_bound(m_displayed.cbegin(), m_displayed.cend(), row);
    return it != m_displayed.cend() && *it == row ? static_cast<int>(it - m_displayed.cbegin()) : -1;
}

void StringGrid::setCurrentCell(int row, int column)
{
    if (row == m_currentRow && column == m_currentColumn)
        return;
    m_currentRow = row;
    m_currentColumn = column;
    Q_EMIT currentCellChanged(row, column);
}

void StringGrid::setAllRows(const QList<QStringList> &rows)
{
    beginResetModel();
    int columns = 1;
    for (const QStringList &r : rows)
        columns = std::max(columns, static_cast<int>(r.size()));
    m_rows = rows;
    if (m_rows.isEmpty())
        m_rows.append(QStringList());
    m_columns = columns;
    for (QStringList &r : m_rows)
        r.resize(columns);
    m_widths.resize(columns, 64);
    rebuildDisplayed();
    endResetModel();
}

bool StringGrid::loadCsv(QIODevice &device, QString *error)
{
    const QByteArray bytes = device.readAll();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("File is empty");
        return false;
    }
    setAllRows(CsvDialect::read(bytes, TextCodec::ansi()));
    return true;
}

bool StringGrid::loadCsvFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("File is empty");
        return false;
    }
    return loadCsv(file, error);
}

QByteArray StringGrid::toCsv(bool *allConverted) const
{
    return CsvDialect::write(m_rows, TextCodec::ansi(), allConverted);
}

bool StringGrid::saveCsvFile(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(toCsv());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

int StringGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : displayedRowCount();
}

int StringGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant StringGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return displayedCell(index.row(), index.column());
}

bool StringGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = displayedToAll(index.row());
    if (row < 0 || index.column() >= m_columns)
        return false;
    setCell(row, index.column(), value.toString());
    return true;
}

QVariant StringGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return cell(0, section);
    return displayedToAll(section);
}

Qt::ItemFlags StringGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace taroba
