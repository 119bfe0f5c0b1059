/*
 * Builds the record of defaults a port gets when it is given a type. Only fields with a default
 * are set; everything else stays empty, and placeRecord then clears those columns or gives ids 35,
 * 41, 42 and 43 their pack texts. Texts come from the language pack or from the name tables' value
 * lists, so defaults follow the current language.
 */
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/ports/PortNameTables.h"
#include "core/tables/ports/PortTable.h"

namespace taroba {

using namespace PortCatalogue;

// The record a port gets when the user gives it a type: the defaults of each type.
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
    // PRIB and SS1B share one set of defaults.
    case TypeSS1B:
        r.setField(11, m_pack.text(545));
        r.setField(13, m_pack.text(543));
        r.setField(18, one);
        r.setField(21, one);
        r.setField(22, m_pack.text(544));
        break;
    case TypeRADIOB:
        r.setField(11, m_pack.text(545));
        // value(2) gives empty text when the list has fewer than three entries, which leaves the
        // field unset.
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
    // Types without defaults, and index -1, get an all-empty record.
    default:
        break;
    }
    return r;
}

} // namespace taroba
