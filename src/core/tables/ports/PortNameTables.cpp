/*
 * Keeps copies of language-pack texts as string lists: field titles, prefix kinds, port-type
 * names, port-grid column titles and the value lists whose positions stand for stored codes. The
 * constructor sizes each list with empty entries (field titles with "null") so that indexing works
 * before any pack is read. FillNameTables and FillValueLists replace the lists wholesale from a
 * pack; fieldTitle and modeList only read them.
 */
#include "core/tables/ports/PortNameTables.h"

#include "core/i18n/TLanguage_Pack.h"

namespace taroba {

namespace {

// n empty strings; zero or a negative n gives an empty list.
QStringList blanks(int n)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << QString();
    return out;
}

} // namespace

PortNameTables::PortNameTables()
    : prefixKinds(blanks(3))
    , typeNames(blanks(PortCatalogue::TypeCount))
    , columnTitles(blanks(PortCatalogue::ColumnCount))
    , callModes(blanks(9))
    , chargingModes(blanks(3))
    , trunkDirections(blanks(10))
    , dslTypes(blanks(3))
    , radiobSendModes(blanks(9))
    , radiomSendModes(blanks(5))
    , radiomServiceTypes(blanks(5))
    , forceInserts(blanks(4))
    , forceBreaks(blanks(4))
    , clockModes(blanks(3))
{
    // One "null" per field id, the same text fieldTitle returns for an id outside the list.
    for (int i = 0; i < PortCatalogue::FieldIdCount; ++i)
        fieldTitles << QStringLiteral("null");
}

void PortNameTables::FillNameTables(const TLanguage_Pack &pack)
{
    const QString null = QStringLiteral("null");
    // The list is rebuilt whole, position by position: entry i is the title of field id i, 44
    // entries with "null" where an id has no field.
    fieldTitles = QStringList{
        null,            // 0
        pack.text(301),  // 1 port number
        pack.text(303),  // 2 telephone number
        pack.text(304),  // 3
        pack.text(302),  // 4 type
        pack.text(305),  // 5
        pack.text(306),  // 6 service class
        null,            // 7
        pack.text(307),  // 8
        pack.text(308),  // 9
        pack.text(309),  // 10
        pack.text(310),  // 11
        null,            // 12
        pack.text(311),  // 13 mode
        pack.text(312),  // 14
        pack.text(313),  // 15
        null,            // 16
        pack.text(314),  // 17
        pack.text(315),  // 18
        pack.text(316),  // 19
        pack.text(317),  // 20
        pack.text(318),  // 21
        pack.text(319),  // 22 charging mode
        pack.text(320),  // 23
        pack.text(321),  // 24
        pack.text(322),  // 25
        pack.text(815),  // 26 caller display
        null,            // 27
        pack.text(323),  // 28 input gain
        pack.text(324),  // 29 output gain
        pack.text(325),  // 30
        null,            // 31
        null,            // 32
        null,            // 33
        null,            // 34
        pack.text(326),  // 35
        pack.text(758),  // 36 VPN short number
        pack.text(759),  // 37 VPN long number
        pack.text(762),  // 38 force insert
        pack.text(763),  // 39 force break
        pack.text(819),  // 40 message number
        pack.text(820),  // 41 message switch
        pack.text(822),  // 42 PIN lock
        pack.text(837),  // 43
    };
    prefixKinds = QStringList{pack.text(336), pack.text(337), pack.text(338)};
}

void PortNameTables::FillValueLists(const TLanguage_Pack &pack)
{
    // Position is the type index; "DTMF" and "GSM1" are fixed texts that stay the same in every
    // language.
    typeNames = QStringList{
        pack.text(130), pack.text(131), pack.text(132), QStringLiteral("DTMF"), pack.text(133), pack.text(134),
        pack.text(135), QStringLiteral("GSM1"), pack.text(136), pack.text(137), pack.text(138), pack.text(783),
        pack.text(784), pack.text(785), pack.text(823), pack.text(824), pack.text(825), pack.text(826),
    };
    // 34 titles in grid-column order; "Terminal" is a fixed text.
    columnTitles = QStringList{
        pack.text(139), pack.text(140), pack.text(141), pack.text(758), pack.text(822), pack.text(759),
        pack.text(142), pack.text(143), pack.text(144), pack.text(145), pack.text(146), pack.text(147),
        pack.text(148), pack.text(149), pack.text(150), pack.text(151), pack.text(152), pack.text(153),
        pack.text(154), pack.text(155), pack.text(156), pack.text(157), pack.text(158), pack.text(159),
        pack.text(160), pack.text(161), QStringLiteral("Terminal"), pack.text(162), pack.text(762),
        pack.text(763), pack.text(815), pack.text(819), pack.text(820), pack.text(837),
    };
    // Entry 0 is empty in the mode, charging, trunk, DSL, send-mode, service-type and clock lists,
    // so a list position matches the stored code and editors pick from entry 1 on.
    callModes = QStringList{QString(),      pack.text(163), pack.text(164), pack.text(165), pack.text(166),
                            pack.text(167), pack.text(168), pack.text(757), pack.text(780)};
    chargingModes = QStringList{QString(), pack.text(169), pack.text(170)};
    trunkDirections = QStringList{QString(),           pack.text(171),       pack.text(172),
                                  pack.text(173),      QStringLiteral("DID"), QStringLiteral("ACD"),
                                  pack.text(174),      QStringLiteral("DDID"), QStringLiteral("VPN"),
                                  pack.text(774)};
    dslTypes = QStringList{QString(), pack.text(175), pack.text(176)};
    radiobSendModes = QStringList{QString(),      pack.text(792), pack.text(793), pack.text(794), pack.text(795),
                                  pack.text(796), pack.text(797), QStringLiteral("8-VPN"), pack.text(798)};
    radiomSendModes = QStringList{QString(), pack.text(788), pack.text(789), pack.text(790), pack.text(791)};
    radiomServiceTypes = QStringList{QString(), pack.text(808), pack.text(809), pack.text(810), pack.text(811)};
    // These two lists have no empty entry 0: their four entries start at position 0.
    forceInserts = QStringList{pack.text(764), pack.text(765), pack.text(766), pack.text(767)};
    forceBreaks = QStringList{pack.text(768), pack.text(769), pack.text(770), pack.text(771)};
    clockModes = QStringList{QString(), pack.text(828), pack.text(829)};
}

QString PortNameTables::fieldTitle(int id) const
{
    // Any id outside the list, negative ids included, gives "null" instead of reading out of
    // range.
    return id >= 0 && id < fieldTitles.size() ? fieldTitles.at(id) : QStringLiteral("null");
}

const QStringList &PortNameTables::modeList(PortCatalogue::ModeList list) const
{
    switch (list) {
    case PortCatalogue::ModeList::TrunkDirection:
        return trunkDirections;
    case PortCatalogue::ModeList::DslType:
        return dslTypes;
    case PortCatalogue::ModeList::RadiobSend:
        return radiobSendModes;
    case PortCatalogue::ModeList::RadiomSend:
        return radiomSendModes;
    case PortCatalogue::ModeList::ClockMode:
        return clockModes;
    case PortCatalogue::ModeList::CallMode:
        // CallMode, like any value not listed, falls through to the call modes.
        break;
    }
    return callModes;
}

} // namespace taroba
