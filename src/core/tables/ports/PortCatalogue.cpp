/*
 * Holds the port table's fixed vocabulary as constant tables and statics built once on first call.
 * One field table gives each field id its record slot and, where the program fixes one, its grid
 * column; the look-ups by id, by slot and by column all read that table. Type codes, open ids,
 * export order and gains are static lists. applies, modeListFor and the offered-mode bounds
 * decide, per type index, which cells may be edited and which mode list and range field 13 offers.
 */
#include "core/tables/ports/PortCatalogue.h"

#include <QRegularExpression>

#include <array>

namespace taroba {
namespace PortCatalogue {

namespace {

// One field: its id, the index of the record value that holds it, and the grid column the program
// fixes for it.
struct FieldInfo {
    int id;
    int slot;
    int column; // -1: bound through the pack's texts (or, for id 5, never)
};

// Slot order is not id order: the record keeps the historical layout of the exchange.
constexpr FieldInfo kFields[] = {
    {1, 0, 0},    {2, 2, 2},    {3, 3, -1},   {4, 1, 1},    {5, 5, -1},   {6, 6, 8},    {8, 7, -1},
    {9, 4, -1},   {10, 8, -1},  {11, 9, -1},  {13, 10, 9},  {14, 11, -1}, {15, 12, -1}, {17, 13, -1},
    {18, 14, -1}, {19, 15, -1}, {20, 16, -1}, {21, 17, -1}, {22, 18, 18}, {23, 19, 11}, {24, 20, -1},
    {25, 21, -1}, {26, 30, 30}, {28, 22, 24}, {29, 23, 25}, {30, 24, -1}, {35, 25, -1}, {36, 26, 3},
    {37, 27, 5},  {38, 28, 28}, {39, 29, 29}, {40, 31, 31}, {41, 32, 32}, {42, 33, 4},  {43, 34, 33},
};

// Looked up for every cell a load or a save touches: by id, at once.
const FieldInfo *infoOf(int id)
{
    // A table of FieldIdCount pointers indexed by id, null where kFields has no entry (ids 0, 7,
    // 12, 16, 27 and 31 to 34), so a look-up needs no search.
    static const std::array<const FieldInfo *, FieldIdCount> byId = [] {
        std::array<const FieldInfo *, FieldIdCount> out{};
        for (const FieldInfo &f : kFields)
            out[static_cast<size_t>(f.id)] = &f;
        return out;
    }();
    // Ids outside 0..43 give null like the gaps, so isField, slotOf and fixedColumn need no range
    // check of their own.
    return id >= 0 && id < FieldIdCount ? byId[static_cast<size_t>(id)] : nullptr;
}

// Linear search over a short literal list; used by applies.
bool contains(std::initializer_list<int> ids, int id)
{
    for (int i : ids)
        if (i == id)
            return true;
    return false;
}

} // namespace

const QStringList &typeCodes()
{
    // Indexed by TypeIndex: entry k is the code of type k, so TypeALU (1) gives "ALU"; the 18
    // entries match TypeCount.
    static const QStringList codes = {
        QString(),          QStringLiteral("ALU"),    QStringLiteral("AMU"),    QStringLiteral("DTMF"),
        QStringLiteral("DTEL_1"), QStringLiteral("LSTRUNK"), QStringLiteral("IVRA"), QStringLiteral("GSM1"),
        QStringLiteral("PRID"),   QStringLiteral("PRIB"),    QStringLiteral("PRIS"), QStringLiteral("RADIOD"),
        QStringLiteral("RADIOB"), QStringLiteral("RADIOM"),  QStringLiteral("SS1B"), QStringLiteral("SS1S"),
        QStringLiteral("SS1D"),   QStringLiteral("MFC"),
    };
    return codes;
}

QString typeCode(int typeIndex)
{
    // The range check guards at(); -1 and 18 give an empty code.
    return typeIndex >= 0 && typeIndex < TypeCount ? typeCodes().at(typeIndex) : QString();
}

int typeIndexOfCode(const QString &code)
{
    // The first match wins; an unlisted code gives -1.
    return static_cast<int>(typeCodes().indexOf(code));
}

bool isField(int id)
{
    return infoOf(id) != nullptr;
}

int slotOf(int id)
{
    const FieldInfo *f = infoOf(id);
    return f ? f->slot : -1;
}

int idOfSlot(int slot)
{
    // A scan, because slots are not in id order: slot 4 gives id 9.
    for (const FieldInfo &f : kFields)
        if (f.slot == slot)
            return f.id;
    return -1;
}

int fixedColumn(int id)
{
    // Example: id 36 gives column 3, open id 3 gives -1.
    const FieldInfo *f = infoOf(id);
    return f ? f->column : -1;
}

const QList<int> &fieldIds()
{
    static const QList<int> ids = [] {
        QList<int> out;
        // Ids come out in table order, which is ascending.
        for (const FieldInfo &f : kFields)
            out << f.id;
        return out;
    }();
    return ids;
}

const QList<int> &openFieldIds()
{
    // Exactly the ids whose column in kFields is -1, leaving out id 5.
    static const QList<int> ids = {3, 8, 9, 10, 11, 14, 15, 17, 18, 19, 20, 21, 24, 25, 30, 35};
    return ids;
}

const QList<int> &exportOrder()
{
    // Id 5 is left out, and 26 stands between 39 and 40.
    static const QList<int> ids = {1,  2,  3,  4,  6,  8,  9,  10, 11, 13, 14, 15, 17, 18, 19, 20, 21,
                                   22, 23, 24, 25, 28, 29, 30, 35, 36, 37, 38, 39, 26, 40, 41, 42, 43};
    return ids;
}

bool isPortRange(int port)
{
    return port >= 1 && port <= PortCount;
}

const QString &portNumberText(int port)
{
    static const QStringList texts = [] {
        // PortCount + 1 entries so that the port number is the index; entry 0 stays empty and is
        // never returned.
        QStringList out(PortCount + 1);
        for (int p = 1; p <= PortCount; ++p)
            out[p] = QString::number(p);
        return out;
    }();
    // A shared empty text, so the returned reference stays valid for ports out of range.
    static const QString none;
    return isPortRange(port) ? texts.at(port) : none;
}

bool applies(int typeIndex, int id)
{
    // Ids 1 and 4 are checked first, so they apply even to a port without type; id 5 and ids that
    // name no field never apply.
    if (id == 1 || id == 4)
        return true;
    if (!isField(id) || id == 5)
        return false;
    switch (typeIndex) {
    case TypeALU:
        // The first three groups list the ids that do not apply, the rest list the only ids that
        // do: ALU with id 22 gives false, AMU with id 22 gives true.
        return !contains({10, 17, 22, 42}, id);
    case TypeAMU:
    case TypeSS1D:
        return !contains({10, 42}, id);
    case TypeDTEL:
        return !contains({10, 22, 42}, id);
    case TypeLSTRUNK:
    case TypePRIB:
    case TypeRADIOB:
    case TypeSS1B:
        return contains({2, 3, 11, 13, 14, 18, 21, 22, 26, 28, 29, 35, 36, 37, 38, 39, 40, 41}, id);
    case TypeIVRA:
        return contains({2, 11, 18, 21, 37}, id);
    case TypeGSM1:
        return contains({2, 15}, id);
    case TypePRID:
        return contains({2, 11, 13, 36, 37}, id);
    case TypeRADIOD:
        return id == 36;
    case TypeRADIOM:
        return contains({2, 6, 9, 13, 15, 23, 36, 42}, id);
    case TypeSS1S:
        return id == 13;
    default: // no type, DTMF, PRIS, MFC and unknown names
        return false;
    }
}

ModeList modeListFor(int typeIndex)
{
    switch (typeIndex) {
    case TypeLSTRUNK:
    case TypePRIB:
    case TypeSS1B:
        return ModeList::TrunkDirection;
    case TypePRID:
        return ModeList::DslType;
    case TypeRADIOB:
        return ModeList::RadiobSend;
    case TypeRADIOM:
        return ModeList::RadiomSend;
    case TypeSS1S:
        return ModeList::ClockMode;
    default:
        // Every type without a case, ALU and DTEL among them, uses the call mode list.
        return ModeList::CallMode;
    }
}

int firstOfferedMode(int)
{
    // 1 whatever the type.
    return 1;
}

int lastOfferedMode(int typeIndex)
{
    // Example: PRID offers entries 1 to 2 of its DSL list; ALU, which has no case, offers 1 to 8.
    switch (typeIndex) {
    case TypeLSTRUNK:
        return 6;
    case TypePRIB:
    case TypeSS1B:
        return 9;
    case TypePRID:
    case TypeSS1S:
        return 2;
    case TypeRADIOB:
        return 8;
    case TypeRADIOM:
        return 4;
    default:
        return 8;
    }
}

const QStringList &gainList()
{
    // The exchange's own order: there is no "-2", and "-1" stands before "-1.5".
    static const QStringList gains = {
        QStringLiteral("-6"), QStringLiteral("-5.5"), QStringLiteral("-5"), QStringLiteral("-4.5"),
        QStringLiteral("-4"), QStringLiteral("-3.5"), QStringLiteral("-3"), QStringLiteral("-2.5"),
        QStringLiteral("-1"), QStringLiteral("-1.5"), QStringLiteral("-0.5"), QStringLiteral("0"),
        QStringLiteral("0.5"), QStringLiteral("1"),   QStringLiteral("1.5"), QStringLiteral("2"),
        QStringLiteral("2.5"), QStringLiteral("3"),   QStringLiteral("3.5"), QStringLiteral("4"),
        QStringLiteral("4.5"), QStringLiteral("5"),   QStringLiteral("5.5"), QStringLiteral("6"),
    };
    return gains;
}

} // namespace PortCatalogue
} // namespace taroba
