#pragma once

#include "core/tables/dialplan/DirectRouteClassRules.h"
#include "core/settings/HostSettingList.h"
#include "core/tables/grid/StringGrid.h"

#include <QObject>

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The eight direct route classes of the wireless route page: service classes whose users may also
// dial number segments the wireless route table does not define. They have no file of their own:
// they travel as the value of key "RADIO_LONG_DISTANCE_SRVCLS" of section "CALLCONTROL" of sys.cfg,
// which the host settings read and write as text. Held as one row of a grid (row 1, columns 0 to 7;
// row 0 names the classes 0 to 7), so edits pass the rules like those of every other table.
class DirectRouteClasses : public QObject, public HostSettingList
{
    Q_OBJECT
public:
    static constexpr int ClassCount = 8;
    static constexpr const char *SettingSection = "CALLCONTROL";
    static constexpr const char *SettingKey = "RADIO_LONG_DISTANCE_SRVCLS";

    DirectRouteClasses(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);

    StringGrid &grid() override { return m_grid; }
    const StringGrid &grid() const { return m_grid; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }

    QString classText(int k) const { return m_grid.cell(1, k); }
    // An edit of field k, judged by the rules; false when refused (the field keeps its text).
    bool setClassText(int k, const QString &text);

    // The value of the setting: the eight texts without surrounding blanks, up to the last one that
    // is not empty, joined by ","; seven commas when all are empty.
    QString EncodeDirectRouteClasses() const;
    // Part k of the value split at every "," goes to class k; classes without a part are cleared,
    // parts past the eighth are dropped. A class that cannot be written back as read is reported.
    void DecodeDirectRouteClasses(const QString &value);

    // The host settings' view: the text of the key.
    void setFromSettingText(const QString &value) override { DecodeDirectRouteClasses(value); }
    QString settingText() const override { return EncodeDirectRouteClasses(); }
    // Why the value cannot be written as it stands (a class holding a comma would shift the
    // others); empty when it can.
    QString settingProblem() const override;

private:
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    StringGrid m_grid;
    DirectRouteClassRules m_rules;
};

} // namespace taroba
