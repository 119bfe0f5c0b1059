#include "core/tables/ports/PortFileCodec.h"

#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CsvDialect.h"
#include "core/tables/ports/PortNameTables.h"
#include "core/tables/ports/PortTable.h"

#include <QFile>

namespace taroba {

using namespace PortCatalogue;

namespace {

const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

QString flag(bool on)
{
    return on ? kOne : kZero;
}

// A list position from the file: an empty or non-numeric code counts as 0.
QString listEntry(const QStringList &list, const QString &code, bool *ok)
{
    qint64 index = 0;
    if (!readDecimal(code, &index))
        index = 0;
    if (index < 0 || index >= list.size()) {
        *ok = false;
        return QString();
    }
    return list.at(static_cast<int>(index));
}

// Texts chosen by a strict decimal code; other numbers give an empty cell.
QString byNumber(const QString &code, const QStringList &texts, bool *ok)
{
    qint64 n = 0;
    if (!readDecimal(code, &n)) {
        *ok = false;
        return QString();
    }
    return n >= 0 && n < texts.size() ? texts.at(static_cast<int>(n)) : QString();
}

QString byFlag(const QString &code, const QString &one, const QString &zero)
{
    if (code == kOne)
        return one;
    if (code == kZero)
        return zero;
    return QString();
}

QString detail(const QString &value, int line)
{
    return QStringLiteral(": \"") + value + QStringLiteral("\" #") + QString::number(line);
}

} // namespace

bool PortFileCodec::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_table.prompter().error(formatPackText(m_table.pack().text(436), path));
        return false;
    }
    return load(file, path);
}

bool PortFileCodec::load(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    if (device.isOpen() || device.open(QIODevice::ReadOnly))
        bytes = device.readAll();
    return loadBytes(bytes, path);
}

void PortFileCodec::stop(const QString &path, const QString &value, int line) const
{
    m_table.prompter().error(formatPackText(m_table.pack().text(872), path) + detail(value, line));
}

bool PortFileCodec::loadBytes(const QByteArray &bytes, const QString &path)
{
    const TLanguage_Pack &pack = m_table.pack();
    const CsvDialect::Rows rows = bytes.isEmpty() ? CsvDialect::Rows() : CsvDialect::read(bytes, TextCodec::ansi());
    if (rows.isEmpty()) {
        m_table.prompter().error(formatPackText(pack.text(436), path));
        return false;
    }
    StringGrid &grid = m_table.grid();
    m_table.portType_TeSComboBoxChange(0);

    // Only the last three characters of a title count: the titles may be in any language.
    QList<int> columnOfId(FieldIdCount, -1);
    // Fields past the header's last title name no column: they are ignored.
    const QStringList &header = rows.first();
    const int width = static_cast<int>(header.size());
    for (int column = 0; column < width; ++column) {
        const QString cell = header.value(column).right(3);
        qint64 id = 0;
        if (!readDecimal(cell, &id)) {
            stop(path, cell, 1);
            return false;
        }
        if (id >= 0 && id < FieldIdCount && columnOfId[static_cast<int>(id)] < 0)
            columnOfId[static_cast<int>(id)] = column;
    }

    for (int port = 1; port < RowCount; ++port) {
        QStringList cells;
        cells.reserve(ColumnCount);
        cells << QString::number(port);
        for (int column = 1; column < ColumnCount; ++column)
            cells << QString();
        grid.setRowCells(port, cells);
    }

    const PortNameTables &names = m_table.names();
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList &line = rows.at(r);
        const int lineNumber = r + 1;
        auto codeOf = [&](int id) { return columnOfId[id] < 0 ? QString() : line.value(columnOfId[id]); };

        const QString portCode = codeOf(1);
        if (portCode.isEmpty()) {
            m_table.prompter().warn(pack.text(437));
            continue;
        }
        qint64 port = 0;
        if (!readDecimal(portCode, &port)) {
            stop(path, portCode, lineNumber);
            return false;
        }
        if (port < 1 || port > PortCount) {
            // The table holds ports 1 to 1024 only; such a line is left out and named.
            m_table.prompter().warn(pack.text(437) + detail(portCode, lineNumber));
            continue;
        }

        TTP_Port_Type record;
        record.values[0] = QString::number(port);
        const QString typeCodeText = codeOf(4);
        const int codeIndex = typeIndexOfCode(typeCodeText);
        record.values[1] = typeCodeText.isEmpty() || codeIndex < 0 ? QString() : names.typeNames.value(codeIndex);
        const int typeIndex = m_table.typeIndexOfName(record.typeName());
        for (int id : fieldIds()) {
            if (id == 1 || id == 4 || id == 5)
                continue;
            bool ok = true;
            const QString code = codeOf(id);
            const QString text = decodeField(id, code, typeIndex, columnOfId[id] >= 0, &ok);
            if (!ok) {
                stop(path, code, lineNumber);
                return false;
            }
            record.setField(id, text);
        }
        const int row = static_cast<int>(port);
        m_table.WritePortRecord(record, row);
        m_table.ApplyPortType(row, grid.cell(row, 1));
    }

    // Ports the file does not name end up without type, locked and empty.
    for (int row = 1; row < RowCount; ++row)
        m_table.ApplyPortType(row, grid.cell(row, 1));
    return true;
}

QString PortFileCodec::decodeField(int id, const QString &code, int typeIndex, bool present, bool *ok) const
{
    const TLanguage_Pack &pack = m_table.pack();
    const PortNameTables &names = m_table.names();
    const bool radiom = typeIndex == TypeRADIOM;
    switch (id) {
    case 6:
        return radiom && !code.isEmpty() ? listEntry(names.radiomServiceTypes, code, ok) : code;
    case 11:
        if (code == QLatin1String("2"))
            return pack.text(865);
        return byFlag(code, pack.text(450), pack.text(451));
    case 13: {
        const QStringList &modes = names.modeList(modeListFor(typeIndex));
        if (typeIndex == TypeRADIOB && code == QLatin1String("10"))
            return modes.value(8);
        if (typeIndex == TypeRADIOB && code == QLatin1String("8"))
            return modes.value(7);
        return listEntry(modes, code, ok);
    }
    case 17: {
        const QString text = byFlag(code, pack.text(452), pack.text(453));
        return text.isEmpty() ? pack.text(454) : text;
    }
    case 20:
        return byFlag(code, pack.text(455), pack.text(456));
    case 21: {
        qint64 n = 0;
        if (!readDecimal(code, &n))
            n = 0;
        return QString::number(n + 1);
    }
    case 22:
        return present ? listEntry(names.chargingModes, code, ok) : pack.text(457);
    case 23:
        if (!present)
            return QString();
        if (radiom)
            return byNumber(code, {pack.text(832), pack.text(833), pack.text(834), pack.text(835)}, ok);
        return byNumber(code, {pack.text(516), pack.text(517), pack.text(518)}, ok);
    case 24:
        return byFlag(code, pack.text(458), pack.text(459));
    case 25:
        return present ? byFlag(code, pack.text(460), pack.text(461)) : pack.text(462);
    case 26:
        return byFlag(code, pack.text(814), pack.text(813));
    case 28:
    case 29:
        return code.trimmed().isEmpty() ? kZero : code;
    case 30:
        return present ? byNumber(code, {pack.text(522), pack.text(523), pack.text(524)}, ok) : QString();
    case 35:
        return present ? byNumber(code, {pack.text(525), pack.text(526)}, ok) : QString();
    case 38:
        return listEntry(names.forceInserts, code, ok);
    case 39:
        return listEntry(names.forceBreaks, code, ok);
    case 41:
    case 42:
        return present ? byNumber(code, {pack.text(526), pack.text(525)}, ok) : QString();
    case 43:
        return byFlag(code, pack.text(450), pack.text(451));
    default: // 2, 3, 8, 9, 10, 14, 15, 18, 19, 36, 37, 40: as they stand
        return code;
    }
}

QString PortFileCodec::encodeField(int id, const TTP_Port_Type &record) const
{
    const TLanguage_Pack &pack = m_table.pack();
    const PortNameTables &names = m_table.names();
    const int typeIndex = m_table.typeIndexOfName(record.typeName());
    const QString text = record.field(id);
    switch (id) {
    case 4:
        return typeCode(typeIndex);
    case 6:
        if (typeIndex == TypeRADIOM) {
            const int index = static_cast<int>(names.radiomServiceTypes.indexOf(text));
            return index < 0 ? kOne : QString::number(index);
        }
        return text.trimmed().isEmpty() ? kOne : text;
    case 10:
        return kZero;
    case 11:
        if (text == pack.text(440))
            return kOne;
        if (text == pack.text(865) && pack.text(865) != pack.text(441))
            return QStringLiteral("2");
        return kZero;
    case 13: {
        const ModeList list = modeListFor(typeIndex);
        const int index = static_cast<int>(names.modeList(list).indexOf(text));
        if (index < 0) {
            switch (list) {
            case ModeList::TrunkDirection:
                return QStringLiteral("2");
            case ModeList::ClockMode:
                return kOne;
            case ModeList::CallMode:
                return QString();
            default:
                return kZero;
            }
        }
        if (list == ModeList::RadiobSend && index == 7)
            return QStringLiteral("8");
        if (list == ModeList::RadiobSend && index == 8)
            return QStringLiteral("10");
        return QString::number(index);
    }
    case 17:
        return flag(typeIndex == TypeDTEL && text == pack.text(442));
    case 20:
        return flag(text == pack.text(438));
    case 21: {
        qint64 n = 0;
        return readDecimal(text, &n) ? QString::number(n - 1) : kZero;
    }
    case 22: {
        if (typeIndex != TypeLSTRUNK && typeIndex != TypePRIB && typeIndex != TypeSS1B)
            return kZero;
        const auto index = names.chargingModes.indexOf(text);
        return index == 1 || index == 2 ? QString::number(index) : kZero;
    }
    case 23: {
        const QStringList codes = typeIndex == TypeRADIOM
                                      ? QStringList{pack.text(832), pack.text(833), pack.text(834), pack.text(835)}
                                      : QStringList{pack.text(508), pack.text(509), pack.text(510)};
        const auto index = codes.indexOf(text);
        return index < 0 ? kZero : QString::number(index);
    }
    case 24:
        return flag(text == pack.text(444));
    case 25:
        return flag(text == pack.text(446));
    case 26:
        return flag(text == pack.text(814));
    case 30: {
        const auto index = QStringList{pack.text(519), pack.text(520), pack.text(521)}.indexOf(text);
        return index < 0 ? kZero : QString::number(index);
    }
    case 35:
        return flag(text == pack.text(448));
    case 38: {
        const auto index = names.forceInserts.indexOf(text);
        return index < 0 ? QString() : QString::number(index);
    }
    case 39: {
        const auto index = names.forceBreaks.indexOf(text);
        return index < 0 ? QString() : QString::number(index);
    }
    case 41:
    case 42:
        return flag(text == pack.text(449));
    case 43:
        return flag(text == pack.text(440));
    default: // 1, 2, 3, 8, 9, 14, 15, 18, 19, 28, 29, 36, 37, 40: as they stand
        return text;
    }
}

QString PortFileCodec::headerLine() const
{
    QStringList cells;
    for (int id : exportOrder())
        cells << m_table.names().fieldTitle(id) + QString::asprintf("_%.3d", id);
    return cells.join(QLatin1Char(','));
}

QStringList PortFileCodec::exportLines() const
{
    QStringList lines;
    lines.reserve(RowCount);
    lines << headerLine();
    const StringGrid &grid = m_table.grid();
    QStringList values;
    for (int row = 1; row < RowCount; ++row) {
        if (grid.cell(row, 0).isEmpty() || grid.cell(row, 1).isEmpty())
            continue;
        const TTP_Port_Type record = m_table.ReadPortRecord(row);
        const int type = m_table.typeIndexOfName(record.typeName());
        const bool needsNumber = type == TypeALU || type == TypeDTEL || type == TypeLSTRUNK || type == TypeIVRA;
        if (needsNumber && record.telephoneNumber().isEmpty())
            continue;
        values.clear();
        for (int id : exportOrder())
            values << encodeField(id, record);
        lines << values.join(QLatin1Char(','));
    }
    return lines;
}

bool PortFileCodec::write(QIODevice &device, QString *error) const
{
    const QString text = exportLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = TextCodec::ansi().fromUnicode(text);
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

} // namespace taroba
