#include "core/tables/ports/PortTable.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/ports/PortFileCodec.h"
#include "core/tables/ports/PortNameTables.h"

#include <QSaveFile>

namespace taroba {

using namespace PortCatalogue;

namespace {

constexpr int kMaxCellLength = 20;
constexpr int kTypeColumn = 1;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool onlyDigits(const QString &text, const QString &extra = QString())
{
    for (const QChar c : text)
        if (!isAsciiDigit(c) && !extra.contains(c))
            return false;
    return true;
}

bool wholeNumberIn(const QString &text, int low, int high)
{
    qint64 v = 0;
    return readDecimal(text, &v) && v >= low && v <= high;
}

QStringList numberTexts(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

CellEditor listEditor(const QStringList &items)
{
    CellEditor e;
    e.kind = CellEditor::Kind::List;
    e.items = items;
    return e;
}

CellEditor spinEditor(int minimum, int maximum)
{
    CellEditor e;
    e.kind = CellEditor::Kind::Spin;
    e.minimum = minimum;
    e.maximum = maximum;
    return e;
}

} // namespace

PortTable::PortTable(const TLanguage_Pack &pack, const PortNameTables &names, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_names(names)
    , m_prompter(prompter)
    , m_grid(RowCount, ColumnCount)
{
    m_columnOfId.fill(-1);
    m_idOfColumn.fill(-1);
}

void PortTable::TPinit_ButtonClick()
{
    m_grid.setSize(RowCount, ColumnCount);
    m_grid.setTitles(m_names.columnTitles);
    for (int row = 1; row < RowCount; ++row)
        m_grid.setCell(row, 0, QString::number(row));

    // Each field goes to the first column whose title is the field's title. The pack decides
    // where the open fields land; the binding then holds until the program ends.
    m_columnOfId.fill(-1);
    m_idOfColumn.fill(-1);
    const QStringList titles = m_grid.titles();
    for (int id : fieldIds()) {
        const int column = static_cast<int>(titles.indexOf(m_names.fieldTitle(id)));
        m_columnOfId[static_cast<size_t>(id)] = column < ColumnCount ? column : -1;
    }
    // Port number and type are reached by position everywhere.
    m_columnOfId[1] = 0;
    m_columnOfId[4] = kTypeColumn;
    for (int id : fieldIds()) {
        const int column = m_columnOfId[static_cast<size_t>(id)];
        if (column >= 0 && id != 5 && m_idOfColumn[static_cast<size_t>(column)] < 0)
            m_idOfColumn[static_cast<size_t>(column)] = id;
    }

    m_filterIndex = 0;
    m_grid.setColumnWidth(kTypeColumn, 100);
    if (columnOf(38) >= 0)
        m_grid.setColumnWidth(columnOf(38), 80);
    if (columnOf(39) >= 0)
        m_grid.setColumnWidth(columnOf(39), 80);
    if (columnOf(26) >= 0)
        m_grid.setColumnWidth(columnOf(26), 70);
}

void PortTable::RetitlePortGrid()
{
    m_grid.setTitles(m_names.columnTitles);
    Q_EMIT typeFilterIndexChanged(m_filterIndex);
}

int PortTable::columnOf(int id) const
{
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
        const bool wrongFixed = fixedColumn(id) >= 0 && column != fixedColumn(id);
        if (column < 0 || wrongFixed || idOfColumn(column) != id)
            problems << id;
    }
    return problems;
}

int PortTable::typeIndexOfName(const QString &name) const
{
    return static_cast<int>(m_names.typeNames.indexOf(name));
}

int PortTable::typeIndexOfRow(int row) const
{
    return typeIndexOfName(m_grid.cell(row, kTypeColumn));
}

TTP_Port_Type PortTable::ReadPortRecord(int row) const
{
    TTP_Port_Type record;
    record.values[0] = m_grid.cell(row, 0);
    record.values[1] = m_grid.cell(row, kTypeColumn);
    for (int id : fieldIds()) {
        if (id == 1 || id == 4 || columnOf(id) < 0)
            continue;
        record.setField(id, m_grid.cell(row, columnOf(id)));
    }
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
    while (cells.size() < ColumnCount)
        cells << QString();
    const int port = cells.at(0).toInt();
    cells[kTypeColumn] = record.typeName();
    for (int id : fieldIds()) {
        const int column = columnOf(id);
        if (id == 1 || id == 4 || id == 5 || column < 0)
            continue;
        QString text = record.field(id);
        if (text.isEmpty()) {
            if (id == 35)
                text = m_pack.text(467);
            else if (id == 41)
                text = m_pack.text(448);
            else if (id == 42 && !isLocked(port, column))
                text = m_pack.text(448);
            else if (id == 43 && !isLocked(port, column))
                text = m_pack.text(445);
        }
        cells[column] = text;
    }
    m_grid.setRowCells(row, cells);
}

void PortTable::ApplyPortType(int row, const QString &typeName)
{
    bool ok = false;
    const int port = m_grid.cell(row, 0).toInt(&ok);
    if (!ok || !isPortRange(port))
        return;
    const int type = typeIndexOfName(typeName);
    quint64 allFields = 0;
    for (int column = 2; column < ColumnCount; ++column)
        allFields |= bit(column);

    quint64 locks = 0;
    auto lockId = [&](int id) {
        if (columnOf(id) >= 2)
            locks |= bit(columnOf(id));
    };
    lockId(10);
    lockId(42);
    switch (type) {
    case TypeIVRA:
    case TypeGSM1:
    case TypePRID:
    case TypeRADIOD:
    case TypeRADIOM:
    case TypeSS1S:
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
        for (int id : fieldIds())
            if (!applies(type, id))
                lockId(id);
        break;
    default: // no type, DTMF, PRIS, MFC and names that are no type
        locks = allFields;
        break;
    }
    m_locks[static_cast<size_t>(port)] = locks;

    QStringList cells = m_grid.rowCells(row);
    bool changed = false;
    for (int column = 2; column < ColumnCount && column < cells.size(); ++column) {
        if ((locks & bit(column)) && !cells.at(column).isEmpty()) {
            cells[column].clear();
            changed = true;
        }
    }
    if (changed)
        m_grid.setRowCells(row, cells);
    Q_EMIT rowAppearanceChanged(row);
}

bool PortTable::isLocked(int port, int column) const
{
    if (!isPortRange(port) || column < 2 || column >= ColumnCount)
        return false;
    return (m_locks[static_cast<size_t>(port)] & bit(column)) != 0;
}

bool PortTable::mayEdit(int row, int column) const
{
    if (row < 1 || row >= RowCount || column < 1 || column >= ColumnCount)
        return false;
    const int id = idOfColumn(column);
    if ((id == 28 || id == 29) && m_gainWarningPending) {
        // Asked only when the user really tries to edit: the warning comes once per run.
        m_gainWarningPending = false;
        m_prompter.plain(m_pack.text(410));
    }
    return !isLocked(m_grid.cell(row, 0).toInt(), column);
}

CellEditor PortTable::editorFor(int row, int column) const
{
    const int type = typeIndexOfRow(row);
    const bool radiom = type == TypeRADIOM;
    switch (idOfColumn(column)) {
    case 4:
        return listEditor(m_names.typeNames);
    case 6:
        return radiom ? listEditor(m_names.radiomServiceTypes.mid(1, 4)) : listEditor(numberTexts(1, 32));
    case 11:
        return listEditor({m_pack.text(411), m_pack.text(412), m_pack.text(865)});
    case 13: {
        const QStringList &modes = m_names.modeList(modeListFor(type));
        const int first = firstOfferedMode(type);
        return listEditor(modes.mid(first, lastOfferedMode(type) - first + 1));
    }
    case 17:
        return listEditor({m_pack.text(413), m_pack.text(414)});
    case 18:
        if (type == TypeALU || type == TypeDTEL)
            return CellEditor();
        return spinEditor(1, 256);
    case 19:
    case 21:
        return spinEditor(1, 256);
    case 20:
        return listEditor({m_pack.text(415), m_pack.text(416)});
    case 22:
        return listEditor(m_names.chargingModes.mid(1, 2));
    case 23:
        if (radiom)
            return listEditor({m_pack.text(832), m_pack.text(833), m_pack.text(834), m_pack.text(835)});
        return listEditor({m_pack.text(417), m_pack.text(418), m_pack.text(419)});
    case 24:
        return listEditor({m_pack.text(420), m_pack.text(421)});
    case 25:
        return listEditor({m_pack.text(422), m_pack.text(423)});
    case 26:
        return listEditor({m_pack.text(813), m_pack.text(814)});
    case 28:
    case 29:
        return listEditor(gainList());
    case 30:
        return listEditor({m_pack.text(424), m_pack.text(425), m_pack.text(426)});
    case 35:
    case 41:
    case 42:
        return listEditor({m_pack.text(427), m_pack.text(428)});
    case 38:
        return listEditor(m_names.forceInserts);
    case 39:
        return listEditor(m_names.forceBreaks);
    case 43:
        return listEditor({m_pack.text(411), m_pack.text(412)});
    default:
        return CellEditor();
    }
}

int PortTable::conflictingPort(const QString &number, int exceptRow) const
{
    if (number.isEmpty())
        return 0;
    const int telColumn = columnOf(2);
    for (int row = 1; row < m_grid.allRowCount(); ++row) {
        if (row == exceptRow)
            continue;
        const QString other = m_grid.cell(row, telColumn);
        if (!other.isEmpty() && (other.startsWith(number) || number.startsWith(other)))
            return m_grid.cell(row, 0).toInt();
    }
    return 0;
}

CellVerdict PortTable::validate(int row, int column, const QString &value)
{
    const int id = idOfColumn(column);
    const int type = typeIndexOfRow(row);
    bool accepted = true;
    auto refuse = [&](const QString &message) {
        m_prompter.plain(message);
        accepted = false;
    };

    // The length limit is for what the user types: an entry that the cell's own list offers is
    // stored as its code and never refused for the length of its wording.
    if (value.size() > kMaxCellLength) {
        const CellEditor editor = editorFor(row, column);
        if (editor.kind != CellEditor::Kind::List || !editor.items.contains(value))
            refuse(m_pack.text(471));
    }

    switch (id) {
    case 2:
        if (value.isEmpty())
            break;
        if (!isAsciiDigit(value.at(0)) || !onlyDigits(value, QStringLiteral("*#"))) {
            refuse(m_pack.text(472));
        } else if (const int other = conflictingPort(value, row)) {
            refuse(formatPackText(m_pack.text(473), QString::number(other)));
        }
        break;
    case 4:
        if (accepted && value == m_pack.text(474))
            return CellVerdict::replace(QString());
        break;
    case 8:
        if (!onlyDigits(value))
            refuse(m_pack.text(475));
        break;
    case 15:
        if (!onlyDigits(value))
            refuse(m_pack.text(476));
        break;
    case 18:
        if ((type == TypeALU || type == TypeDTEL) && !onlyDigits(value, QStringLiteral("-")))
            refuse(m_pack.text(477));
        break;
    case 19:
        if (!wholeNumberIn(value, 1, 256))
            refuse(m_pack.text(478));
        break;
    case 21:
        if (!wholeNumberIn(value, 1, 256))
            refuse(m_pack.text(479));
        break;
    case 3:
    case 9:
    case 14:
    case 36:
    case 37:
    case 40:
        // The file keeps these texts unquoted: a comma would split the line when read back.
        if (value.contains(QLatin1Char(',')))
            refuse(m_pack.text(472) + QStringLiteral(": ,"));
        break;
    default:
        break;
    }
    return accepted ? CellVerdict::accept() : CellVerdict::refuse();
}

void PortTable::committed(int row, int column)
{
    if (column == kTypeColumn)
        AdvStringGrid1ComboChange(row, m_grid.cell(row, kTypeColumn));
}

void PortTable::AdvStringGrid1ComboChange(int row, const QString &typeName)
{
    ApplyPortType(row, typeName);
    TTP_Port_Type record = typeDefaults(typeIndexOfName(typeName));
    record.values[0] = m_grid.cell(row, 0);
    record.values[1] = typeName;
    WritePortRecord(record, row);
    Q_EMIT rowAppearanceChanged(row);
}

TTP_Port_Type PortTable::typeDefaults(int typeIndex) const
{
    TTP_Port_Type r;
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");
    switch (typeIndex) {
    case TypeALU:
        r.setField(6, one);
        r.setField(8, zero);
        r.setField(11, m_pack.text(531));
        r.setField(13, m_pack.text(527));
        r.setField(19, one);
        r.setField(20, m_pack.text(528));
        r.setField(21, one);
        r.setField(23, m_pack.text(529));
        r.setField(24, m_pack.text(530));
        r.setField(25, m_pack.text(532));
        r.setField(28, zero);
        r.setField(29, zero);
        break;
    case TypeDTEL:
        r.setField(6, one);
        r.setField(8, zero);
        r.setField(11, m_pack.text(537));
        r.setField(13, m_pack.text(533));
        r.setField(17, m_pack.text(538));
        r.setField(19, one);
        r.setField(20, m_pack.text(534));
        r.setField(21, one);
        r.setField(23, m_pack.text(535));
        r.setField(24, m_pack.text(536));
        r.setField(25, m_pack.text(539));
        r.setField(28, zero);
        r.setField(29, zero);
        break;
    case TypeLSTRUNK:
        r.setField(11, m_pack.text(542));
        r.setField(13, m_pack.text(540));
        r.setField(18, one);
        r.setField(21, one);
        r.setField(22, m_pack.text(541));
        break;
    case TypeIVRA:
        r.setField(11, m_pack.text(546));
        break;
    case TypePRID:
        r.setField(11, m_pack.text(547));
        break;
    case TypePRIB:
    case TypeSS1B:
        r.setField(11, m_pack.text(545));
        r.setField(13, m_pack.text(543));
        r.setField(18, one);
        r.setField(21, one);
        r.setField(22, m_pack.text(544));
        break;
    case TypeRADIOB:
        r.setField(11, m_pack.text(545));
        r.setField(13, m_names.radiobSendModes.value(2));
        r.setField(18, one);
        r.setField(21, one);
        r.setField(28, zero);
        r.setField(29, zero);
        r.setField(35, m_pack.text(178));
        break;
    case TypeRADIOM:
        r.setField(6, m_names.radiomServiceTypes.value(1));
        r.setField(13, m_names.radiomSendModes.value(2));
        break;
    case TypeSS1S:
        r.setField(13, m_pack.text(828));
        break;
    default:
        break;
    }
    return r;
}

void PortTable::setTitle(int id, const QString &text)
{
    const int column = columnOf(id);
    if (column >= 0 && m_grid.cell(0, column) != text)
        m_grid.setCell(0, column, text);
}

void PortTable::AdvStringGrid1CellChanging(int row)
{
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

void PortTable::currentCellChanged(int row, int column)
{
    Q_UNUSED(column)
    AdvStringGrid1CellChanging(row);
    if (row != m_infoRow) {
        m_infoRow = row;
        Q_EMIT currentPortInfoChanged(currentPortInfo(row));
    }
}

QStringList PortTable::currentPortInfo(int row) const
{
    QStringList labels;
    for (int column : {0, 1, 2, 4})
        labels << m_grid.cell(0, column) + QLatin1Char(':') + m_grid.cell(row, column);
    return labels;
}

CellColour PortTable::colour(int row, int column) const
{
    if (row < 1 || row >= RowCount)
        return CellColour::Normal;
    return isLocked(m_grid.cell(row, 0).toInt(), column) ? CellColour::Locked : CellColour::Normal;
}

QStringList PortTable::typeFilterEntries() const
{
    QStringList entries = m_names.typeNames;
    if (entries.isEmpty())
        entries << QString();
    entries[0] = m_pack.text(401);
    entries.insert(1, m_pack.text(402));
    return entries;
}

void PortTable::portType_TeSComboBoxChange(int index)
{
    const QStringList entries = typeFilterEntries();
    if (index <= 0 || index >= entries.size()) {
        m_grid.clearFilter();
        m_grid.setFilterActive(false);
        index = 0;
    } else {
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
    return PortFileCodec(*this).loadFile(path);
}

bool PortTable::LoadPortTable(QIODevice &device, const QString &path)
{
    return PortFileCodec(*this).load(device, path);
}

QStringList PortTable::ExportPortTable() const
{
    return PortFileCodec(const_cast<PortTable &>(*this)).exportLines();
}

bool PortTable::writePortTable(QIODevice &device, QString *error) const
{
    return PortFileCodec(const_cast<PortTable &>(*this)).write(device, error);
}

bool PortTable::SavePortTable(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!writePortTable(file, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace taroba
