#pragma once

#include "core/tables/grid/CellChecks.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

// The fixed vocabulary of the port table: port types and their codes, field ids and the record
// values they live in, the columns the program fixes, which fields apply to which type and which
// mode list a type uses. Everything language-dependent lives in PortNameTables.
namespace PortCatalogue {

constexpr int PortCount = 1024;
constexpr int RowCount = PortCount + 1; // title row and ports 1 to 1024
constexpr int ColumnCount = 34;
constexpr int TypeCount = 18;
constexpr int FieldIdCount = 44; // ids 0 to 43
constexpr int SlotCount = 35;

enum TypeIndex {
    NoTypeIndex = -1,
    TypeNone = 0,
    TypeALU = 1,
    TypeAMU = 2,
    TypeDTMF = 3,
    TypeDTEL = 4,
    TypeLSTRUNK = 5,
    TypeIVRA = 6,
    TypeGSM1 = 7,
    TypePRID = 8,
    TypePRIB = 9,
    TypePRIS = 10,
    TypeRADIOD = 11,
    TypeRADIOB = 12,
    TypeRADIOM = 13,
    TypeSS1B = 14,
    TypeSS1S = 15,
    TypeSS1D = 16,
    TypeMFC = 17,
};

// Type codes as the file stores them; index 0 is the empty code.
const QStringList &typeCodes();
QString typeCode(int typeIndex); // empty outside 0..17
int typeIndexOfCode(const QString &code); // -1 when the code is not listed

bool isField(int id);     // 1..43 without 7, 12, 16, 27, 31..34
int slotOf(int id);       // -1 for an id that names no field
int idOfSlot(int slot);   // -1 outside 0..34
int fixedColumn(int id);  // the column the program fixes for id; -1 for open ids and id 5
const QList<int> &fieldIds();     // the 35 ids in ascending order
const QList<int> &openFieldIds(); // the 16 ids bound only through the pack's texts
const QList<int> &exportOrder();  // the 34 ids in the order the file writer puts them
bool isPortRange(int port);       // 1..1024
// The port number as column 0 shows it; one shared text per port. Empty outside 1..1024.
const QString &portNumberText(int port);

// Whether field id applies under the type (cell editable). Ids 1 and 4 always apply.
bool applies(int typeIndex, int id);

// Mode lists of field 13, chosen by the port's type.
enum class ModeList { CallMode, TrunkDirection, DslType, RadiobSend, RadiomSend, ClockMode };
ModeList modeListFor(int typeIndex);
// The entries a mode editor offers: first and last index of the type's mode list.
int firstOfferedMode(int typeIndex);
int lastOfferedMode(int typeIndex);

// The gain list of fields 28 and 29; its entries are their own codes.
const QStringList &gainList();

// Shared with every table.
using CellChecks::readDecimal;

} // namespace PortCatalogue

} // namespace taroba
