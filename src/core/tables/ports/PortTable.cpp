/*
 * Keeps the port table: a grid whose row 0 holds titles and whose later rows hold one port each,
 * plus a bitmask per port of the columns its type locks. Set-up binds each field id to a column by
 * matching titles, and record reading, writing, locking, defaults and export all reach fields
 * through that binding. A type change rebuilds the row: the type's locks empty the locked cells,
 * then the type's defaults are placed by placeRecord. Loading builds rows and locks aside and
 * swaps them in only when the whole file was read. Saving reads each exportable row back as a
 * record and hands the records to the file codec.
 */
#include "core/tables/ports/PortTable.h"

#include "core/base/AtomicSave.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/ports/PortFileCodec.h"
#include "core/tables/ports/PortNameTables.h"

#include <QFile>

namespace taroba {

using namespace PortCatalogue;

namespace {

// Column 1 holds the type name; the filter, the locks and the type lookups reach it by position,
// never through the binding.
constexpr int kTypeColumn = 1;

} // namespace

PortTable::PortTable(const TLanguage_Pack &pack, PortNameTables &names, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_names(names)
    , m_prompter(prompter)
    , m_grid(RowCount, ColumnCount)
    , m_rules(*this)
{
    // Nothing is bound yet, so the masks computed next are either every column from 2 up or none;
    // set-up computes them again once the binding exists.
    m_columnOfId.fill(-1);
    m_idOfColumn.fill(-1);
    computeTypeLocks();
    // m_rules was built from *this before this line, and the grid uses it for editing from here
    // on.
    m_grid.setRules(&m_rules);
    // The current-port labels follow whatever changes the current row: an edit, a type, a paste,
    // a batch fill, a load.
    connect(&m_grid, &QAbstractItemModel::dataChanged, this, [this] { refreshPortInfo(); });
    connect(&m_grid, &QAbstractItemModel::modelReset, this, [this] { refreshPortInfo(); });
}

bool PortTable::setUp()
{
    // Always reports success; set-up itself has no failure path.
    TPinit_ButtonClick();
    return true;
}

void PortTable::reset()
{
    // Clears the type filter first, so the grid below is not shown through a filter for a type no
    // row holds.
    portType_TeSComboBoxChange(0);
    // Every port without type: fully locked and empty.
    const quint64 locks = locksFor(typeIndexOfName(QString()));
    for (int port = 1; port < RowCount; ++port)
        m_locks[static_cast<size_t>(port)] = locks;
    m_grid.setAllRows(emptyRows());
}

QList<QStringList> PortTable::emptyRows() const
{
    QList<QStringList> rows;
    rows.reserve(RowCount);
    // The grid's current titles are kept, so a reset or a load does not undo a retitle.
    rows << m_grid.titles();
    for (int port = 1; port < RowCount; ++port) {
        QStringList cells(ColumnCount);
        cells[0] = portNumberText(port);
        rows << std::move(cells);
    }
    return rows;
}

void PortTable::restore(const Snapshot &snapshot)
{
    // The snapshot holds cells only; each port's locks are rebuilt from its restored type, and
    // ApplyPortType also empties any locked cell.
    LibraryTable::restore(snapshot);
    for (int row = 1; row < RowCount; ++row)
        ApplyPortType(row, m_grid.cell(row, kTypeColumn));
}

void PortTable::refreshPortInfo()
{
    const int row = m_grid.currentRow();
    // Row 0 is the title row and has no port to show.
    if (row < 1 || row >= RowCount)
        return;
    const QStringList labels = currentPortInfo(row);
    // Emits only on a real change, so the frequent dataChanged and modelReset calls do not repeat
    // the same labels.
    if (labels != m_shownInfo) {
        m_shownInfo = labels;
        Q_EMIT currentPortInfoChanged(labels);
    }
}

void PortTable::TPinit_ButtonClick()
{
    m_grid.setSize(RowCount, ColumnCount);
    m_grid.setTitles(m_names.columnTitles);
    // Row n shows port number n.
    for (int row = 1; row < RowCount; ++row)
        m_grid.setCell(row, 0, QString::number(row));

    // Each field goes to the first column whose title is the field's title. The pack decides
    // where the open fields land; the binding then holds until the program ends.
    m_columnOfId.fill(-1);
    m_idOfColumn.fill(-1);
    const QStringList titles = m_grid.titles();
    for (int id : fieldIds()) {
        // indexOf gives -1 when no title matches. Example: a field whose title is the eighth title
        // is bound to column 7.
        const int column = static_cast<int>(titles.indexOf(m_names.fieldTitle(id)));
        m_columnOfId[static_cast<size_t>(id)] = column < ColumnCount ? column : -1;
    }
    // Port number and type are reached by position everywhere.
    m_columnOfId[1] = 0;
    m_columnOfId[4] = kTypeColumn;
    for (int id : fieldIds()) {
        const int column = m_columnOfId[static_cast<size_t>(id)];
        // The reverse map keeps the first id in fieldIds order that claims a column, and id 5
        // never owns one; an id that loses a column this way shows up in bindingProblems.
        if (column >= 0 && id != 5 && m_idOfColumn[static_cast<size_t>(column)] < 0)
            m_idOfColumn[static_cast<size_t>(column)] = id;
    }
    // Locks are column masks, so they must follow the new binding.
    computeTypeLocks();

    // The port's password (id 9) is shown masked; the page may show it on request.
    for (int column = 0; column < ColumnCount; ++column)
        m_grid.setColumnMasked(column, column == columnOf(9));

    m_filterIndex = 0;
    // Emitted unconditionally so views reload the filter list even when the index stays 0.
    Q_EMIT typeFilterIndexChanged(0);
    m_grid.setColumnWidth(kTypeColumn, 100);
    // Widths are set only for fields that found a column.
    if (columnOf(38) >= 0)
        m_grid.setColumnWidth(columnOf(38), 80);
    if (columnOf(39) >= 0)
        m_grid.setColumnWidth(columnOf(39), 80);
    if (columnOf(26) >= 0)
        m_grid.setColumnWidth(columnOf(26), 70);
}

void PortTable::retitle()
{
    // The name tables follow the pack: type names, value lists and titles.
    m_names.FillNameTables(m_pack);
    m_names.FillValueLists(m_pack);
    RetitlePortGrid();
}

void PortTable::RetitlePortGrid()
{
    m_grid.setTitles(m_names.columnTitles);
    // Re-emitting the unchanged index makes views reload the filter entries, whose texts come from
    // the pack.
    Q_EMIT typeFilterIndexChanged(m_filterIndex);
}

int PortTable::columnOf(int id) const
{
    // Ids outside the array read as unbound rather than indexing past it.
    if (id < 0 || id >= FieldIdCount)
        return -1;
    return m_columnOfId[static_cast<size_t>(id)];
}

int PortTable::idOfColumn(int column) const
{
    if (column < 0 || column >= ColumnCount)
        return -1;
    return m_idOfColumn[static_cast<size_t>(column)];
}

QList<int> PortTable::bindingProblems() const
{
    QList<int> problems;
    for (int id : fieldIds()) {
        if (id == 5)
            continue;
        const int column = columnOf(id);
        // A field that the catalogue fixes to a column must sit in that column.
        const bool wrongFixed = fixedColumn(id) >= 0 && column != fixedColumn(id);
        // Example: two ids whose titles match the same column; the one later in fieldIds order
        // does not own the column and is listed.
        if (column < 0 || wrongFixed || idOfColumn(column) != id)
            problems << id;
    }
    return problems;
}

int PortTable::typeIndexOfName(const QString &name) const
{
    // Position in the pack's type-name list, -1 when absent.
    return static_cast<int>(m_names.typeNames.indexOf(name));
}

int PortTable::typeIndexOfRow(int row) const
{
    return typeIndexOfName(m_grid.cell(row, kTypeColumn));
}

TTP_Port_Type PortTable::ReadPortRecord(int row) const
{
    TTP_Port_Type record;
    static const QStringList none; // a row outside the grid reads as empty cells
    // A row outside the grid reads as all-empty cells but still gets the fill-ins below.
    const QStringList &cells = row >= 0 && row < m_grid.allRowCount() ? m_grid.allRows().at(row) : none;
    record.values[0] = cells.value(0);
    record.values[1] = cells.value(kTypeColumn);
    for (int id : fieldIds()) {
        const int column = columnOf(id);
        // Slots 0 and 1 were read by position already; unbound ids leave their slot empty.
        if (id == 1 || id == 4 || column < 0)
            continue;
        record.values[static_cast<size_t>(slotOf(id))] = cells.value(column);
    }
    // Ids 28 and 29 count as blank when they hold only spaces; the other fill-ins below apply only
    // to truly empty text.
    for (int id : {28, 29})
        if (record.field(id).trimmed().isEmpty())
            record.setField(id, QStringLiteral("0"));
    if (record.field(30).isEmpty())
        record.setField(30, m_pack.text(480));
    if (record.field(35).isEmpty())
        record.setField(35, m_pack.text(481));
    if (record.field(41).isEmpty())
        record.setField(41, m_pack.text(526));
    if (record.field(42).isEmpty())
        record.setField(42, m_pack.text(526));
    if (record.field(43).isEmpty())
        record.setField(43, m_pack.text(445));
    return record;
}

void PortTable::WritePortRecord(const TTP_Port_Type &record, int row)
{
    // The grid and the locks hold ports 1 to 1024 only.
    if (row < 1 || row >= RowCount)
        return;
    QStringList cells = m_grid.rowCells(row);
    // Short rows are padded so placeRecord can write any bound column.
    while (cells.size() < ColumnCount)
        cells << QString();
    const int port = cells.at(0).toInt();
    // Locks are found by the port number in column 0, not by the row index; a row without a valid
    // port number places with no locks, so ids 42 and 43 always get their defaults.
    placeRecord(record, cells, isPortRange(port) ? m_locks[static_cast<size_t>(port)] : 0);
    m_grid.setRowCells(row, cells);
}

void PortTable::placeRecord(TTP_Port_Type record, QStringList &cells, quint64 locks) const
{
    // The type cell is always overwritten, even with empty text; column 0 is never touched.
    cells[kTypeColumn] = std::move(record.values[1]);
    for (int id : fieldIds()) {
        const int column = columnOf(id);
        // Id 5 is never written, so a column bound to it keeps its text.
        if (id == 1 || id == 4 || id == 5 || column < 0)
            continue;
        QString &text = record.values[static_cast<size_t>(slotOf(id))];
        // Non-empty text is placed even into a locked column; only empty text looks at the locks.
        if (!text.isEmpty()) {
            cells[column] = std::move(text);
            continue;
        }
        // Columns 0 and 1 can never be locked.
        const bool locked = column >= 2 && (locks & bit(column));
        // Ids 35 and 41 get their pack texts whatever the locks; 42 and 43 only into open cells;
        // any other empty field is cleared, so fields a record leaves unset end up empty.
        if (id == 35)
            cells[column] = m_pack.text(467);
        else if (id == 41)
            cells[column] = m_pack.text(448);
        else if (id == 42 && !locked)
            cells[column] = m_pack.text(448);
        else if (id == 43 && !locked)
            cells[column] = m_pack.text(445);
        else
            cells[column] = QString();
    }
}

void PortTable::computeTypeLocks()
{
    // Slot 0 is for index -1 (no type), slot t + 1 for type t; must run again whenever the binding
    // changes.
    for (int type = -1; type < TypeCount; ++type)
        m_typeLocks[static_cast<size_t>(type + 1)] = computeLocks(type);
}

quint64 PortTable::locksFor(int type) const
{
    // Any index outside 0 to TypeCount - 1 uses the no-type slot.
    return m_typeLocks[static_cast<size_t>(type >= 0 && type < TypeCount ? type + 1 : 0)];
}

quint64 PortTable::computeLocks(int type) const
{
    quint64 allFields = 0;
    // Bits 2 up to ColumnCount - 1: every lockable column.
    for (int column = 2; column < ColumnCount; ++column)
        allFields |= bit(column);

    quint64 locks = 0;
    auto lockId = [&](int id) {
        // Ids bound to column 0 or 1, or unbound, never add a lock.
        if (columnOf(id) >= 2)
            locks |= bit(columnOf(id));
    };
    // Ids 10 and 42 start locked for every type; the whitelist types below overwrite this, the
    // blacklist types keep it even when the id applies.
    lockId(10);
    lockId(42);
    switch (type) {
    case TypeIVRA:
    case TypeGSM1:
    case TypePRID:
    case TypeRADIOD:
    case TypeRADIOM:
    case TypeSS1S:
        // Whitelist: everything locked, then each applicable bound field unlocked.
        locks = allFields;
        for (int id : fieldIds())
            if (applies(type, id) && columnOf(id) >= 2)
                locks &= ~bit(columnOf(id));
        break;
    case TypeALU:
    case TypeAMU:
    case TypeDTEL:
    case TypeLSTRUNK:
    case TypePRIB:
    case TypeRADIOB:
    case TypeSS1B:
    case TypeSS1D:
        // Blacklist: each field that does not apply is locked on top of ids 10 and 42. Example: an
        // inapplicable id bound to column 9 sets bit 9, value 512.
        for (int id : fieldIds())
            if (!applies(type, id))
                lockId(id);
        break;
    default: // no type, DTMF, PRIS, MFC and names that are no type
        locks = allFields;
        break;
    }
    return locks;
}

bool PortTable::clearLocked(QStringList &cells, quint64 locks)
{
    bool changed = false;
    // Stops at the end of a short row instead of reading past it.
    for (int column = 2; column < ColumnCount && column < cells.size(); ++column) {
        if ((locks & bit(column)) && !cells.at(column).isEmpty()) {
            cells[column] = QString();
            changed = true;
        }
    }
    return changed;
}

void PortTable::ApplyPortType(int row, const QString &typeName)
{
    bool ok = false;
    const int port = m_grid.cell(row, 0).toInt(&ok);
    // A row without a valid port number keeps its old locks and cells.
    if (!ok || !isPortRange(port))
        return;
    const quint64 locks = locksFor(typeIndexOfName(typeName));
    m_locks[static_cast<size_t>(port)] = locks;
    QStringList cells = m_grid.rowCells(row);
    if (clearLocked(cells, locks))
        m_grid.setRowCells(row, cells);
    // Repaints even when no text changed, so views show the new lock state.
    m_grid.refreshRows(row, row);
}

bool PortTable::isLocked(int port, int column) const
{
    // Locks are keyed by port number; columns 0 and 1 are never locked.
    if (!isPortRange(port) || column < 2 || column >= ColumnCount)
        return false;
    return (m_locks[static_cast<size_t>(port)] & bit(column)) != 0;
}



int PortTable::conflictingPort(const QString &number, int exceptRow) const
{
    // An empty number conflicts with nothing.
    if (number.isEmpty())
        return 0;
    const int telColumn = columnOf(2);
    for (int row = 1; row < m_grid.allRowCount(); ++row) {
        if (row == exceptRow)
            continue;
        const QString other = m_grid.cell(row, telColumn);
        // A match is a prefix either way: "12" conflicts with "123" and "123" with "12", while
        // "12" and "13" do not.
        if (!other.isEmpty() && (other.startsWith(number) || number.startsWith(other)))
            return m_grid.cell(row, 0).toInt();
    }
    return 0;
}



void PortTable::AdvStringGrid1ComboChange(int row, const QString &typeName)
{
    if (row < 1 || row >= RowCount)
        return;
    // The new row is built whole (the type's locks, then its defaults) and stored at once: views
    // repaint it once.
    QStringList cells = m_grid.rowCells(row);
    while (cells.size() < ColumnCount)
        cells << QString();
    bool ok = false;
    const int port = cells.at(0).toInt(&ok);
    quint64 locks = 0;
    // Only a valid port stores locks; otherwise placeRecord below runs with no locks.
    if (ok && isPortRange(port)) {
        locks = locksFor(typeIndexOfName(typeName));
        m_locks[static_cast<size_t>(port)] = locks;
        clearLocked(cells, locks);
    }
    // Every bound field the defaults leave empty is cleared by placeRecord, so values from the old
    // type do not survive.
    TTP_Port_Type record = typeDefaults(typeIndexOfName(typeName));
    record.values[0] = cells.at(0);
    record.values[1] = typeName;
    placeRecord(record, cells, locks);
    // An unchanged row is only repainted rather than stored again.
    if (cells == m_grid.rowCells(row))
        m_grid.refreshRows(row, row); // only the locks changed
    else
        m_grid.setRowCells(row, cells);
}

void PortTable::restoreTypeLocks(int row)
{
    bool ok = false;
    const int port = m_grid.cell(row, 0).toInt(&ok);
    if (!ok || !isPortRange(port))
        return;
    // Unlike ApplyPortType, no cell is emptied.
    m_locks[static_cast<size_t>(port)] = locksFor(typeIndexOfName(m_grid.cell(row, kTypeColumn)));
    m_grid.refreshRows(row, row);
}

bool PortTable::typeChangeLosesData(int row, const QString &typeName) const
{
    if (row < 1 || row >= RowCount)
        return false;
    QStringList cells = m_grid.rowCells(row);
    while (cells.size() < ColumnCount)
        cells << QString();
    if (!isPortRange(cells.at(0).toInt()))
        return false;
    // The row as the type change would leave it (ApplyPortType, then the type's defaults).
    const quint64 locks = locksFor(typeIndexOfName(typeName));
    // The change is simulated on a copy; the grid and the locks stay as they are.
    QStringList after = cells;
    clearLocked(after, locks);
    TTP_Port_Type record = typeDefaults(typeIndexOfName(typeName));
    record.values[0] = cells.at(0);
    record.values[1] = typeName;
    placeRecord(std::move(record), after, locks);
    // Only columns from 2 up count, and a cell that was empty never does. Example: a cell holding
    // "5" where the type's default is "1" counts as lost; a cell already equal to the default does
    // not.
    for (int column = 2; column < ColumnCount; ++column)
        if (!cells.at(column).isEmpty() && cells.at(column) != after.at(column))
            return true;
    return false;
}

void PortTable::setTitle(int id, const QString &text)
{
    const int column = columnOf(id);
    // Unbound ids are ignored, and an equal title is not set again, which would emit dataChanged
    // for nothing.
    if (column >= 0 && m_grid.cell(0, column) != text)
        m_grid.setCell(0, column, text);
}

void PortTable::AdvStringGrid1CellChanging(int row)
{
    // Types with no case of their own, including no type and -1, take the default titles; a case
    // leaves every title it does not name as the previous row set it.
    switch (typeIndexOfRow(row)) {
    case TypeLSTRUNK:
    case TypePRIB:
    case TypeSS1B:
        setTitle(14, m_pack.text(403));
        setTitle(13, m_pack.text(404));
        setTitle(36, m_pack.text(758));
        setTitle(37, m_pack.text(759));
        break;
    case TypeGSM1:
        setTitle(15, m_pack.text(406));
        break;
    case TypePRID:
        setTitle(13, m_pack.text(405));
        setTitle(36, QStringLiteral("DDID"));
        setTitle(37, QStringLiteral("DDOD"));
        break;
    case TypeRADIOB:
        setTitle(14, m_pack.text(403));
        setTitle(13, m_pack.text(404));
        setTitle(36, m_pack.text(758));
        break;
    case TypeRADIOM:
        setTitle(15, m_pack.text(406));
        setTitle(36, m_pack.text(786));
        setTitle(13, m_pack.text(787));
        setTitle(6, m_pack.text(812));
        setTitle(23, m_pack.text(831));
        break;
    case TypeSS1S:
        setTitle(13, m_pack.text(827));
        break;
    default:
        setTitle(14, m_pack.text(407));
        setTitle(13, m_pack.text(408));
        setTitle(15, m_pack.text(409));
        setTitle(36, m_pack.text(758));
        setTitle(37, m_pack.text(759));
        setTitle(6, m_pack.text(144));
        setTitle(23, m_pack.text(147));
        break;
    }
}


QStringList PortTable::currentPortInfo(int row) const
{
    QStringList labels;
    // Columns are taken by position, not through the binding. Example: row 7 gives the title of
    // column 0, a colon, and the port number "7".
    for (int column : {0, 1, 2, 4})
        labels << m_grid.cell(0, column) + QLatin1Char(':') + m_grid.cell(row, column);
    return labels;
}


QStringList PortTable::typeFilterEntries() const
{
    QStringList entries = m_names.typeNames;
    // An empty list gets one entry so that entry 0 exists to replace.
    if (entries.isEmpty())
        entries << QString();
    entries[0] = m_pack.text(401);
    // Entry k from 2 up is type name k - 1. Example: type names "", A, B give all types, ports
    // without type, A, B.
    entries.insert(1, m_pack.text(402));
    return entries;
}

void PortTable::portType_TeSComboBoxChange(int index)
{
    const QStringList entries = typeFilterEntries();
    // Index 0 or any index outside the entries means no filter, and the stored index becomes 0.
    if (index <= 0 || index >= entries.size()) {
        m_grid.clearFilter();
        m_grid.setFilterActive(false);
        index = 0;
    } else {
        // Entry 1 filters the type column on empty text, showing the ports without type.
        m_grid.setFilter(kTypeColumn, index == 1 ? QString() : entries.at(index));
        m_grid.setFilterActive(true);
    }
    if (m_filterIndex != index) {
        m_filterIndex = index;
        Q_EMIT typeFilterIndexChanged(index);
    }
}

bool PortTable::LoadPortTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The codec reports the unreadable file through the prompter.
        PortFileCodec(m_pack, m_names, m_prompter).reportUnreadable(path);
        return false;
    }
    return LoadPortTable(file, path);
}

bool PortTable::LoadPortTable(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    // A device that is not open and cannot be opened gives empty bytes, and the codec decides what
    // that means.
    if (device.isOpen() || device.open(QIODevice::ReadOnly))
        bytes = device.readAll();

    // The file goes into rows and locks of its own; the grid, its filter and the locks change only
    // once the whole file has been read, so a load that stops leaves the table as it was.
    QList<QStringList> rows = emptyRows();
    std::array<quint64, RowCount> locks = m_locks;
    const PortFileCodec codec(m_pack, m_names, m_prompter);
    std::array<bool, RowCount> placed{};
    const bool read = codec.read(bytes, path, [&](int port, TTP_Port_Type &record, int typeIndex) {
        QStringList &cells = rows[port];
        quint64 &portLocks = locks[static_cast<size_t>(port)];
        // As WritePortRecord then ApplyPortType on the grid: the defaults of ids 42 and 43 go only
        // into cells the port's locks leave open at that moment.
        placeRecord(std::move(record), cells, portLocks);
        portLocks = locksFor(typeIndex);
        clearLocked(cells, portLocks);
        placed[static_cast<size_t>(port)] = true;
    });
    // A stopped read returns before any member changes.
    if (!read)
        return false;
    // Ports the file does not name end up without type, locked and empty.
    const quint64 untyped = locksFor(typeIndexOfName(QString()));
    for (int port = 1; port < RowCount; ++port)
        if (!placed[static_cast<size_t>(port)])
            locks[static_cast<size_t>(port)] = untyped;
    // The filter is cleared before the new rows arrive.
    portType_TeSComboBoxChange(0);
    m_locks = locks;
    m_grid.setAllRows(std::move(rows));
    return true;
}

QList<TTP_Port_Type> PortTable::exportedRecords() const
{
    QList<TTP_Port_Type> records;
    records.reserve(PortCount);
    for (int row = 1; row < RowCount; ++row) {
        // Rows with no port number or no type are not exported.
        if (m_grid.cell(row, 0).isEmpty() || m_grid.cell(row, kTypeColumn).isEmpty())
            continue;
        TTP_Port_Type record = ReadPortRecord(row);
        const int type = typeIndexOfName(record.typeName());
        // Ports of these four types are dropped when they have no telephone number.
        const bool needsNumber = type == TypeALU || type == TypeDTEL || type == TypeLSTRUNK || type == TypeIVRA;
        if (needsNumber && record.telephoneNumber().isEmpty())
            continue;
        records << std::move(record);
    }
    return records;
}

QStringList PortTable::ExportPortTable() const
{
    return PortFileCodec(m_pack, m_names, m_prompter).exportLines(exportedRecords());
}

bool PortTable::writePortTable(QIODevice &device, QString *error) const
{
    QByteArray bytes;
    // The whole file is encoded before anything reaches the device.
    if (!PortFileCodec(m_pack, m_names, m_prompter).write(exportedRecords(), &bytes, error))
        return false;
    // A short write counts as failure, reported with the device's error text.
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

bool PortTable::SavePortTable(const QString &path, QString *error) const
{
    // The error text of either step passes out through error.
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return writePortTable(device, why); }, error);
}

} // namespace taroba
