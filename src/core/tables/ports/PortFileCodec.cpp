/*
 * Converts the port table file between bytes and port records. read parses the CSV, maps each
 * header title's last three characters to a field id, then turns every port line into a record by
 * decoding each field with decodeField into texts of the pack or name tables, and hands it to the
 * caller's Place callback. exportLines and write go the other way: encodeField turns each record
 * value back into a file code in exportOrder, and write also refuses values the unquoted code-page
 * file cannot carry. Type indexes come from display names, cached per code by the constructor.
 */
#include "core/tables/ports/PortFileCodec.h"

#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/base/TextConverter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CsvDialect.h"
#include "core/tables/ports/PortCatalogue.h"
#include "core/tables/ports/PortNameTables.h"

#include <QtNumeric>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace taroba {

using namespace PortCatalogue;

namespace {

// The codes the file is made of, one shared text each.
const QString &smallNumber(qsizetype n)
{
    // The texts "0" to "10", built once; the index is the number, and number and asIs check the
    // range before calling.
    static const std::array<QString, 11> texts = [] {
        std::array<QString, 11> out;
        for (int i = 0; i < 11; ++i)
            out[static_cast<size_t>(i)] = QString::number(i);
        return out;
    }();
    return texts[static_cast<size_t>(n)];
}

// Booleans are stored as "1" and "0".
const QString &flag(bool on)
{
    return smallNumber(on ? 1 : 0);
}

// A code kept as it stands; the small numbers most fields hold share one text each.
QString asIs(QStringView code)
{
    // A single ASCII digit maps to its shared text ("7" gives smallNumber(7)); longer codes such
    // as "12" or " 7" are copied as they stand.
    if (code.size() == 1 && code[0] >= u'0' && code[0] <= u'9')
        return smallNumber(code[0].unicode() - u'0');
    return code.toString();
}

QString number(qint64 n)
{
    // Only 0..10 are shared; 11 or -1 go through QString::number.
    return n >= 0 && n <= 10 ? smallNumber(n) : QString::number(n);
}

// A list position from the file: an empty or non-numeric code counts as 0.
QString listEntry(const QStringList &list, QStringView code, bool *ok)
{
    qint64 index = 0;
    // A failed read counts as position 0, so an empty code picks the list's first entry rather
    // than stopping the load.
    if (!readDecimal(code, &index))
        index = 0;
    // A negative position or one past the list sets *ok false, which makes read stop; *ok is never
    // set true here, so the caller's initial true survives.
    if (index < 0 || index >= list.size()) {
        *ok = false;
        return QString();
    }
    return list.at(static_cast<qsizetype>(index));
}

// Only an exact "1" or "0" matches; "2" or an empty code gives an empty text, which some callers
// replace.
QString byFlag(QStringView code, const QString &one, const QString &zero)
{
    if (code == QLatin1StringView("1"))
        return one;
    if (code == QLatin1StringView("0"))
        return zero;
    return QString();
}

// Field 21 keeps the number minus one in the file. The arithmetic is bounded on its own: a code
// whose neighbour has no 64-bit value counts as no number, like any other code that is not one.
bool shifted(QStringView text, qint64 by, qint64 *result)
{
    qint64 n = 0;
    // For code "4" and by 1, *result becomes 5; a code readDecimal refuses or a sum that overflows
    // gives false.
    return readDecimal(text, &n) && !qAddOverflow(n, by, result);
}

QString detail(QStringView value, int line)
{
    return QStringLiteral(": \"") + value.toString() + QStringLiteral("\" #") + QString::number(line);
}

} // namespace

PortFileCodec::PortFileCodec(const TLanguage_Pack &pack, const PortNameTables &names, Prompter &prompter)
    : m_pack(pack)
    , m_names(names)
    , m_prompter(prompter)
    , m_texts(pack.texts)
    , m_null(pack.text(-1))
{
    // m_typeOfCode[i] is the position of type i's display name in the name list; with duplicate
    // names the first position wins.
    for (int i = 0; i < TypeCount; ++i)
        m_typeOfCode[i] = typeIndexOfName(m_names.typeNames.value(i));
    // The position of an empty name in the list, -1 when the list has none.
    m_typeOfNone = typeIndexOfName(QString());
}

const QString &PortFileCodec::text(int n) const
{
    // Numbers outside the pack give m_null, the same text the pack gives for a text it does not
    // have.
    return n >= 0 && n < m_texts.size() ? m_texts.at(n) : m_null;
}

int PortFileCodec::typeIndexOfName(const QString &name) const
{
    // Records hold the display name, not the code, so the type index is found by name.
    return static_cast<int>(m_names.typeNames.indexOf(name));
}

void PortFileCodec::reportUnreadable(const QString &path) const
{
    m_prompter.error(formatPackText(text(436), path));
}

void PortFileCodec::stop(const QString &path, QStringView value, int line) const
{
    m_prompter.error(formatPackText(text(872), path) + detail(value, line));
}

bool PortFileCodec::read(const QByteArray &bytes, const QString &path, const Place &place) const
{
    // The bytes are read in the process code page.
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    // No line at all is unreadable; a file with only a header returns true and places nothing.
    if (fields.lineCount() == 0) {
        reportUnreadable(path);
        return false;
    }

    // Only the last three characters of a title count: the titles may be in any language.
    // Fields past the header's last title name no column: they are ignored.
    std::array<qsizetype, FieldIdCount> columnOfId;
    columnOfId.fill(-1);
    for (qsizetype column = 0; column < fields.fieldCount(0); ++column) {
        QStringView cell = fields.field(0, column);
        // Title "Port_001" counts as "001", id 1; a title of three characters or fewer is read
        // whole.
        if (cell.size() > 3)
            cell = cell.last(3);
        qint64 id = 0;
        if (!readDecimal(cell, &id)) {
            stop(path, cell, 1);
            return false;
        }
        // Ids outside 0..43 are skipped, and for an id that repeats, the first column wins.
        if (id >= 0 && id < FieldIdCount && columnOfId[static_cast<size_t>(id)] < 0)
            columnOfId[static_cast<size_t>(id)] = column;
    }

    for (qsizetype line = 1; line < fields.lineCount(); ++line) {
        const int lineNumber = static_cast<int>(line + 1);
        auto codeOf = [&](int id) {
            const qsizetype column = columnOfId[static_cast<size_t>(id)];
            // An id without a column reads as an empty code.
            return column < 0 ? QStringView() : fields.field(line, column);
        };

        const QStringView portCode = codeOf(1);
        // A line without a port is warned about and skipped, not a reason to stop.
        if (portCode.isEmpty()) {
            m_prompter.warn(text(437));
            continue;
        }
        qint64 port = 0;
        if (!readDecimal(portCode, &port)) {
            stop(path, portCode, lineNumber);
            return false;
        }
        // A port outside 1..1024 is skipped with a warning naming it, while a port that is not a
        // number stops the load.
        if (port < 1 || port > PortCount) {
            // The table holds ports 1 to 1024 only; such a line is left out and named.
            m_prompter.warn(text(437) + detail(portCode, lineNumber));
            continue;
        }

        TTP_Port_Type record;
        record.values[0] = portNumberText(static_cast<int>(port));
        const QStringView typeCode = codeOf(4);
        // Index 0 is the empty code, so an empty or unlisted code leaves the port without type.
        const qsizetype codeIndex = typeCode.isEmpty() ? -1 : typeCodes().indexOf(typeCode);
        int typeIndex = m_typeOfNone;
        // For "ALU", index 1: slot 1 (id 4) gets the display name of type 1, and the type index
        // its cached position; a type whose name is empty stays without type.
        if (codeIndex > 0 && codeIndex < TypeCount) {
            record.values[1] = m_names.typeNames.value(codeIndex);
            typeIndex = record.values[1].isEmpty() ? m_typeOfNone : m_typeOfCode[codeIndex];
        }
        for (int id : fieldIds()) {
            // Ids 1 and 4 are already filled; id 5 is never read, so its slot stays as the record
            // starts.
            if (id == 1 || id == 4 || id == 5)
                continue;
            bool ok = true;
            const QStringView code = codeOf(id);
            // present tells fields 22, 23, 25, 30, 35, 41 and 42 a missing column from an empty
            // code.
            QString value = decodeField(id, code, typeIndex, columnOfId[static_cast<size_t>(id)] >= 0, &ok);
            // One refused code stops the whole load at once; records placed before stay with the
            // caller.
            if (!ok) {
                stop(path, code, lineNumber);
                return false;
            }
            record.values[static_cast<size_t>(slotOf(id))] = std::move(value);
        }
        place(static_cast<int>(port), record, typeIndex);
    }
    return true;
}

QString PortFileCodec::decodeField(int id, QStringView code, int typeIndex, bool present, bool *ok) const
{
    const bool radiom = typeIndex == TypeRADIOM;
    // Texts of the pack chosen by a strict decimal code (code 0 the first); other numbers give
    // an empty cell.
    auto byNumber = [&](std::initializer_list<int> keys) {
        // A non-decimal code sets *ok false; a decimal outside the keys gives an empty cell. For
        // field 30, "1" gives text(523) and "3" an empty text.
        qint64 n = 0;
        if (!readDecimal(code, &n)) {
            *ok = false;
            return QString();
        }
        return n >= 0 && n < qint64(keys.size()) ? text(keys.begin()[n]) : QString();
    };
    switch (id) {
    case 6:
        // RADIOM ports store a position in their service list, other types the code as it stands.
        return radiom && !code.isEmpty() ? listEntry(m_names.radiomServiceTypes, code, ok) : asIs(code);
    case 11:
        // Code "2" is tested before the flag, so it gets a third text instead of an empty one.
        if (code == QLatin1StringView("2"))
            return text(865);
        return byFlag(code, text(450), text(451));
    case 13: {
        const QStringList &modes = m_names.modeList(modeListFor(typeIndex));
        // RADIOB file codes "10" and "8" show entries 8 and 7, the inverse of encodeField; other
        // codes are positions.
        if (typeIndex == TypeRADIOB && code == QLatin1StringView("10"))
            return modes.value(8);
        if (typeIndex == TypeRADIOB && code == QLatin1StringView("8"))
            return modes.value(7);
        return listEntry(modes, code, ok);
    }
    case 17: {
        const QString value = byFlag(code, text(452), text(453));
        // Any code that is not a flag shows text(454).
        return value.isEmpty() ? text(454) : value;
    }
    case 20:
        return byFlag(code, text(455), text(456));
    case 21: {
        qint64 n = 0;
        // The file holds the number minus one: "0" shows "1"; a non-number or an overflowing sum
        // also shows "1".
        return number(shifted(code, 1, &n) ? n : 1);
    }
    case 22:
        // Without a column the cell shows text(457); with one, every code goes through the
        // charging list.
        return present ? listEntry(m_names.chargingModes, code, ok) : text(457);
    case 23:
        if (!present)
            return QString();
        // RADIOM chooses among four texts, other types among three.
        return radiom ? byNumber({832, 833, 834, 835}) : byNumber({516, 517, 518});
    case 24:
        return byFlag(code, text(458), text(459));
    case 25:
        // Without a column the cell shows text(462).
        return present ? byFlag(code, text(460), text(461)) : text(462);
    case 26:
        return byFlag(code, text(814), text(813));
    case 28:
    case 29:
        // A blank code shows "0"; any other code is kept, since the gains are their own codes.
        return code.trimmed().isEmpty() ? smallNumber(0) : asIs(code);
    case 30:
        return present ? byNumber({522, 523, 524}) : QString();
    case 35:
        return present ? byNumber({525, 526}) : QString();
    case 38:
        return listEntry(m_names.forceInserts, code, ok);
    case 39:
        return listEntry(m_names.forceBreaks, code, ok);
    case 41:
    case 42:
        // The keys of field 35 in reverse order: "0" gives text(526).
        return present ? byNumber({526, 525}) : QString();
    case 43:
        return byFlag(code, text(450), text(451));
    default: // 2, 3, 8, 9, 10, 14, 15, 18, 19, 36, 37, 40: as they stand
        return asIs(code);
    }
}

QString PortFileCodec::encodeField(int id, const TTP_Port_Type &record) const
{
    return encodeField(id, record, typeIndexOfName(record.typeName()));
}

// Returns a record value, a shared static text or m_scratch; a scratch result is overwritten by
// the next call, so callers use each result before asking for the next.
const QString &PortFileCodec::encodeField(int id, const TTP_Port_Type &record, int typeIndex) const
{
    const int slot = slotOf(id);
    static const QString none;
    auto kept = [this](QString text) -> const QString & {
        m_scratch = std::move(text);
        return m_scratch;
    };
    // An id without a slot reads as an empty value.
    const QString &value = slot < 0 ? none : record.values[static_cast<size_t>(slot)];
    // Position of value among count texts of the pack starting at first; -1 when not there.
    auto position = [&](int first, int count) {
        for (int i = 0; i < count; ++i)
            if (value == text(first + i))
                return i;
        return -1;
    };
    switch (id) {
    case 4:
        // The stored name is ignored: the code comes from the type index, and an unknown name (-1)
        // gives an empty code.
        return typeIndex >= 0 && typeIndex < TypeCount ? typeCodes().at(typeIndex) : none;
    case 6:
        if (typeIndex == TypeRADIOM) {
            const qsizetype index = m_names.radiomServiceTypes.indexOf(value);
            // A RADIOM service name not in the list is written as "1", as is a blank value for
            // other types.
            return index < 0 ? flag(true) : kept(number(index));
        }
        return value.trimmed().isEmpty() ? flag(true) : value;
    case 10:
        // Always "0", whatever the record holds.
        return flag(false);
    case 11:
        if (value == text(440))
            return flag(true);
        // text(865) writes "2" only when it differs from text(441); anything unmatched writes "0".
        if (value == text(865) && text(865) != text(441))
            return smallNumber(2);
        return flag(false);
    case 13: {
        const ModeList list = modeListFor(typeIndex);
        const qsizetype index = m_names.modeList(list).indexOf(value);
        if (index < 0) {
            // An unknown mode name falls back per list: trunk direction "2", clock mode "1", call
            // mode empty, the others "0".
            switch (list) {
            case ModeList::TrunkDirection:
                return smallNumber(2);
            case ModeList::ClockMode:
                return flag(true);
            case ModeList::CallMode:
                return none;
            default:
                return flag(false);
            }
        }
        // RADIOB entries 7 and 8 are written as "8" and "10".
        if (list == ModeList::RadiobSend && index == 7)
            return smallNumber(8);
        if (list == ModeList::RadiobSend && index == 8)
            return smallNumber(10);
        return kept(number(index));
    }
    case 17:
        // "1" only for a DTEL port holding text(442).
        return flag(typeIndex == TypeDTEL && value == text(442));
    case 20:
        return flag(value == text(438));
    case 21: {
        qint64 n = 0;
        // Value "5" is written as "4"; a non-number is written as "0".
        return shifted(value, -1, &n) ? kept(number(n)) : flag(false);
    }
    case 22: {
        // Only LSTRUNK, PRIB and SS1B carry a charging mode; there positions 1 and 2 are kept and
        // anything else writes "0".
        if (typeIndex != TypeLSTRUNK && typeIndex != TypePRIB && typeIndex != TypeSS1B)
            return flag(false);
        const qsizetype index = m_names.chargingModes.indexOf(value);
        return smallNumber(index == 1 || index == 2 ? index : 0);
    }
    case 23: {
        // RADIOM compares four texts from 832, other types three from 508; no match writes "0".
        const int index = typeIndex == TypeRADIOM ? position(832, 4) : position(508, 3);
        return smallNumber(index < 0 ? 0 : index);
    }
    case 24:
        return flag(value == text(444));
    case 25:
        return flag(value == text(446));
    case 26:
        return flag(value == text(814));
    case 30: {
        const int index = position(519, 3);
        return smallNumber(index < 0 ? 0 : index);
    }
    case 35:
        return flag(value == text(448));
    case 38: {
        const qsizetype index = m_names.forceInserts.indexOf(value);
        // A name not in the list writes an empty code.
        return index < 0 ? none : kept(number(index));
    }
    case 39: {
        const qsizetype index = m_names.forceBreaks.indexOf(value);
        return index < 0 ? none : kept(number(index));
    }
    case 41:
    case 42:
        return flag(value == text(449));
    case 43:
        return flag(value == text(440));
    default: // 1, 2, 3, 8, 9, 14, 15, 18, 19, 28, 29, 36, 37, 40: as they stand
        return value;
    }
}

QString PortFileCodec::headerLine() const
{
    QString line;
    for (int id : exportOrder()) {
        if (!line.isEmpty())
            line += QLatin1Char(',');
        // A title T for id 4 gives "T_004", which read finds again by its last three characters.
        line += m_names.fieldTitle(id) + QString::asprintf("_%.3d", id);
    }
    return line;
}

QStringList PortFileCodec::exportLines(const QList<TTP_Port_Type> &records) const
{
    QStringList lines;
    lines.reserve(records.size() + 1);
    lines << headerLine();
    for (const TTP_Port_Type &record : records) {
        // The type is looked up once per record, not once per field.
        const int typeIndex = typeIndexOfName(record.typeName());
        QString line;
        for (int id : exportOrder()) {
            // Ids in exportOrder are unique, so only the first field goes without a leading comma.
            if (id != exportOrder().first())
                line += QLatin1Char(',');
            line += encodeField(id, record, typeIndex);
        }
        lines << line;
    }
    return lines;
}

QString PortFileCodec::refusal(const QString &where, QStringView value) const
{
    // When CellChecks finds a character to name, the message names it; otherwise it quotes the
    // whole value.
    const QChar bad = CellChecks::unquotableCharacter(value);
    if (!bad.isNull())
        return where + QLatin1Char(' ') + formatPackText(text(870), CellChecks::characterName(bad));
    return where + QLatin1Char(' ') + formatPackText(text(871), value.toString());
}

bool PortFileCodec::write(const QList<TTP_Port_Type> &records, QByteArray *bytes, QString *error) const
{
    // One buffer, filled through a cursor; codes and numbers are ASCII and go in character by
    // character, other text through the code page's converter.
    QByteArray out((records.size() + 1) * 128, Qt::Uninitialized);
    qsizetype size = 0;
    // Returns the cursor with at least n bytes free, doubling the buffer when short; the pointer
    // is valid only until the next call.
    auto room = [&](qsizetype n) {
        if (size + n > out.size())
            out.resize(std::max(out.size() * 2, size + n));
        return out.data() + size;
    };
    TextConverter converter(TextCodec::ansi());
    // When the converter leaves ASCII unchanged, pure-ASCII values are copied byte by byte.
    const bool asciiAsIs = converter.encoderKeepsAscii();
    QByteArray converted;
    // A value that the file cannot carry stops the save: a '?' for a character of another script,
    // or a field shifted by a comma, would be read back as something else.
    auto put = [&](QStringView value, auto where) {
        bool ascii = asciiAsIs;
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            // Any non-ASCII character turns off the byte copy; a comma, quote, CR, LF or vertical
            // tab refuses the value at once.
            if (u >= 0x80) {
                ascii = false;
            } else if (u == u',' || u == u'"' || u == u'\r' || u == u'\n' || u == 11) {
                if (error)
                    *error = refusal(where(), value);
                return false;
            }
        }
        if (ascii) {
            char *p = room(value.size());
            for (const QChar c : value)
                *p++ = static_cast<char>(c.unicode());
            size += value.size();
            return true;
        }
        converted.resize(0);
        // A character the code page cannot encode refuses the value.
        if (!converter.appendFromUnicode(converted, value)) {
            if (error)
                *error = refusal(where(), value);
            return false;
        }
        std::copy(converted.cbegin(), converted.cend(), room(converted.size()));
        size += converted.size();
        return true;
    };
    auto putBytes = [&](QByteArrayView text) {
        std::copy(text.begin(), text.end(), room(text.size()));
        size += text.size();
    };

    const QList<int> &order = exportOrder();
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int id = order.at(i);
        if (i > 0)
            putBytes(",");
        const QString title = m_names.fieldTitle(id);
        // Titles pass the same checks, so a title holding a comma stops the save; the where
        // lambdas build their message only on failure.
        if (!put(title, [&] { return formatPackText(text(881), title); }))
            return false;
        putBytes(QString::asprintf("_%.3d", id).toLatin1());
    }
    putBytes("\r\n");
    for (const TTP_Port_Type &record : records) {
        const int typeIndex = typeIndexOfName(record.typeName());
        for (qsizetype i = 0; i < order.size(); ++i) {
            const int id = order.at(i);
            if (i > 0)
                putBytes(",");
            const auto where = [&] {
                // The message names the record's port and the field's title.
                return formatPackText(formatPackText(text(880), record.portNumber()), m_names.fieldTitle(id));
            };
            // The result of encodeField is consumed here, before the next call can overwrite
            // m_scratch.
            if (!put(encodeField(id, record, typeIndex), where))
                return false;
        }
        putBytes("\r\n");
    }
    // Drops the uninitialised bytes past the cursor; *bytes is only set when the save succeeds.
    out.truncate(size);
    *bytes = std::move(out);
    return true;
}

} // namespace taroba
