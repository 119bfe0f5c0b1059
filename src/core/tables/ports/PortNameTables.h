#pragma once

#include "core/tables/ports/PortCatalogue.h"

#include <QStringList>

namespace taroba {

class TLanguage_Pack;

// Process-wide copies of pack texts that the port table (and the prefix-code table) work with:
// the field title table, the prefix-kind texts, the port-type display names, the port grid's column
// titles and the value lists whose positions are the codes in the files. One object is created at
// start-up and handed to every table that needs it; it is refilled on every language change.
class PortNameTables
{
public:
    PortNameTables();

    // Field title table (ids 0 to 43, "null" where an id names no field) and prefix-kind texts.
    void FillNameTables(const TLanguage_Pack &pack);
    // Type names, column titles and the option lists of the port table.
    void FillValueLists(const TLanguage_Pack &pack);

    // The title of a field id; "null" outside 0..43.
    QString fieldTitle(int id) const;
    const QStringList &modeList(PortCatalogue::ModeList list) const;

    QStringList fieldTitles;   // 44 (tpFields_ListBox)
    QStringList prefixKinds;   // 3

    QStringList typeNames;     // 18 display names, index = type index (Type_ListBox)
    QStringList columnTitles;  // 34 column titles of the port grid
    QStringList callModes;     // 9, entry 0 empty (TP_Callmode_ListBox)
    QStringList chargingModes; // 3, entry 0 empty (TP_CashMode_ListBox)
    QStringList trunkDirections; // 10, entry 0 empty (TP_TrunkDirect_ListBox)
    QStringList dslTypes;      // 3, entry 0 empty (TP_DSLTYPE_ListBox)
    QStringList radiobSendModes; // 9, entry 0 empty; entries 7 and 8 are codes 8 and 10 (ListBox_TP_RADIOB_SendMode)
    QStringList radiomSendModes; // 5, entry 0 empty (ListBox_TP_RADIOM_SendMode)
    QStringList radiomServiceTypes; // 5, entry 0 empty (ListBox_TP_RADIOM_ServiceType)
    QStringList forceInserts;  // 4 (TP_ForceInsert_ListBox)
    QStringList forceBreaks;   // 4 (TP_ForceBreak_ListBox)
    QStringList clockModes;    // 3, entry 0 empty (ListBox_SS1S_ClockMode)
};

} // namespace taroba
