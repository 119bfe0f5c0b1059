#pragma once

#include "core/tables/dialplan/VpnPrefixGridRules.h"
#include "core/settings/HostSettingList.h"
#include "core/tables/grid/StringGrid.h"

#include <QObject>

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The VPN prefixes of the 16 VPN groups: grid rows 1 to 16 (row 0 the titles), column 0 the group
// number "01" to "16", column 1 the prefix. No file of its own: the prefixes travel as the value of
// key "VPN_CAPS" of section "CALLCONTROL" of sys.cfg, which the host settings read and write as text.
class VpnPrefixTable : public QObject, public HostSettingList
{
    Q_OBJECT
public:
    static constexpr int GroupCount = 16;
    static constexpr const char *SettingSection = "CALLCONTROL";
    static constexpr const char *SettingKey = "VPN_CAPS";

    VpnPrefixTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);

    StringGrid &grid() override { return m_grid; }
    const StringGrid &grid() const { return m_grid; }
    VpnPrefixGridRules &rules() { return m_rules; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }

    QString prefix(int group) const { return m_grid.cell(group, 1); } // group 1 to 16

    // Set-up at the first showing of the main window: titles, 16 numbered groups, width.
    void InitVpnPrefixes();
    // After a language change: the titles.
    void retitle() override;
    // Item k of the value goes to group k + 1; groups without an item are cleared, items past the
    // sixteenth are dropped. Items that cannot be written back as they are (a quoted comma or
    // blank) are reported.
    void VpnPrefixesFromText(const QString &value);
    // The sixteen prefixes joined by ",": always 15 commas.
    QString VpnPrefixesToText() const;

    // The host settings' view: the text of the key.
    void setFromSettingText(const QString &value) override { VpnPrefixesFromText(value); }
    QString settingText() const override { return VpnPrefixesToText(); }
    // Why the value cannot be written as it stands (a prefix that the next read would split or
    // unquote, or that the code page cannot hold), naming the group; empty when it can.
    QString settingProblem() const override;

    // The delimited-text rule of the value list: items end at a comma or at a blank (any character
    // up to the space); blanks around items are skipped; an empty item between two commas stays and
    // a trailing comma gives a final empty item; an item that starts with a double quote runs to the
    // closing quote, two quotes inside standing for one.
    static QStringList splitDelimited(const QString &value);

private:
    bool survivesSplit(const QString &prefix) const;

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    StringGrid m_grid;
    VpnPrefixGridRules m_rules;
};

} // namespace taroba
