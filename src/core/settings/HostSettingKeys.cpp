/*
 * Holds the fixed table of the exchange's host settings. For each key it gives section, default,
 * value kind, form field, label text and either a numeric range or a run of choice texts, built
 * once on first use. A second list gives the order in which the keys are read, as table indices
 * found by case-blind name lookup. all() and readOrder() each build lazily in a function-local
 * static; readOrder's builder calls indexOf, which calls all(), so the table always exists before
 * the order is made. defaultAdminPassword reads one value from the program's sys.ini.
 */
#include "core/settings/HostSettingKeys.h"

#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"

namespace taroba {

namespace {

using K = HostValueKind;

// Number, text and choice keys; the columns are those of HostSettingKey.
HostSettingKey number(const char *section, const char *key, const char *def, const char *field, int label,
                      const char *labelName, int minimum, int maximum)
{
    // number() sets the flag after labelName to true and carries the bounds; e.g. PHONE_LEN
    // defaults to "3" within 1 to 20.
    return {section, key, def, K::Number, field, label, labelName, true, minimum, maximum, 0, 0, false, false};
}

HostSettingKey unlimited(const char *section, const char *key, const char *def, const char *field, int label,
                         const char *labelName)
{
    // Same columns as number(), but the flag is false and both bounds are zero.
    return {section, key, def, K::Number, field, label, labelName, false, 0, 0, 0, 0, false, false};
}

HostSettingKey text(const char *section, const char *key, const char *def, const char *field, int label,
                    const char *labelName)
{
    return {section, key, def, K::Text, field, label, labelName, false, 0, 0, 0, 0, false, false};
}

HostSettingKey choice(const char *section, const char *key, const char *def, K kind, const char *field, int label,
                      const char *labelName, int firstText, int count)
{
    // firstText and count give a run of texts: IVRA_MODE takes 203 through 206,
    // DIRECT_TO_OPERATOR_ONOFF 816 through 818.
    return {section, key, def, kind, field, label, labelName, false, 0, 0, firstText, count, false, false};
}

QList<HostSettingKey> buildTable()
{
    QList<HostSettingKey> t;
    t << number("SYSBOOT", "PHONE_LEN", "3", "TelNoLen_TeSpinEdit", 49, "TeLabel5", 1, 20);
    t << unlimited("SYSBOOT", "MUSIC_SOURCE_PORT", "251", "MusicPort_TeSpinEdit", 50, "TeLabel6");
    t << choice("SYSTEM_CONFIG", "BILL_ONOFF", "0", K::Flag, "BillFlag_TeSComboBox", 51, "TeLabel31", 193, 2);
    t << number("SERVICETIME", "START_WEEK", "1", "WeekStart_TeSpinEdit", 57, "TeLabel20", 1, 7);
    t << number("SERVICETIME", "END_WEEK", "5", "WeekEnd_TeSpinEdit", 58, "TeLabel21", 1, 7);
    t << number("SERVICETIME", "START_EVENING_SRV_HOUR", "18", "NightStartHour_TeSpinEdit", 59, "TeLabel22", 0, 23);
    // The minute fields have no label of their own (0 and an empty name), unlike the hour fields
    // beside them.
    t << number("SERVICETIME", "START_EVENING_SRV_MINUTE", "0", "NightStartMinute_TeSpinEdit", 0, "", 0, 59);
    t << number("SERVICETIME", "END_EVENING_SRV_HOUR", "8", "DayStartHour_TeSpinEdit", 60, "TeLabel23", 0, 23);
    t << number("SERVICETIME", "END_EVENING_SRV_MINUTE", "0", "DayStartMinute_TeSpinEdit", 0, "", 0, 59);
    t << text("SERVICETIME", "EVENING_SRV_PHONE", "", "NightTel_TeEdit", 65, "TeLabel33");
    t << choice("CALLCONTROL", "IVRA_MODE", "0", K::IntegerChoice, "IVRAMode_TeSComboBox", 66, "TeLabel35", 203, 4);
    t << text("USERINFO", "USERNAME", "admin", "AdminName_TeEdit", 28, "TeLabel9");
    // PasswordKey, FlashDivertKey, VpnKey and RouteClassKey come from the header; the rows below
    // are written as plain names in the read order and are found by indexOf under whatever value
    // those constants hold.
    HostSettingKey password = text("USERINFO", HostSettingKeys::PasswordKey, "", "AdminPwd_TeEdit", 29, "TeLabel10");
    password.masked = true;
    t << password;
    t << number("CALLCONTROL", "ALU_MIN_FLASH_TIME", "160", "FlashDowntime_TeSpinEdit", 24, "TeLabel7", 20, 200);
    t << number("CALLCONTROL", "ALU_MAX_FLASH_TIME", "500", "FlashUptime_TeSpinEdit", 25, "TeLabel8", 200, 5000);
    HostSettingKey divert = choice("CALLCONTROL", HostSettingKeys::FlashDivertKey, "0", K::Flag,
                                   "FlashDDivert_TeSComboBox", 26, "TeLabel34", 177, 2);
    divert.hidden = true;
    t << divert;
    t << number("CALLCONTROL", "RING_TIMEOUT", "65", "TimeOut_Ring_TeSpinEdit", 35, "TeLabel12", 10, 120);
    t << number("CALLCONTROL", "DIAL_TIMEOUT", "12", "TimeOut_Dial_TeSpinEdit", 36, "TeLabel13", 10, 90);
    t << number("CALLCONTROL", "HURRY_HOOKON_TIMEOUT", "15", "TimeOut_Hurryup_TeSpinEdit", 37, "TeLabel14", 10, 120);
    t << choice("CALLCONTROL", "DIRECT_TO_OPERATOR_ONOFF", "0", K::Choice, "DialZeroDivertFlag_TeSComboBox", 54,
                "TeLabel42", 816, 3);
    t << choice("CALLCONTROL", "PORT_POWERSAVE_MODE", "0", K::Choice, "TeSComboBox_PortPowerSave", 55, "TeLabel45",
                201, 2);
    t << choice("CALLCONTROL", "MUSIC_RING_ONOFF", "1", K::Flag, "MusicRing_Flag_TeSComboBox", 31, "TeLabel17", 179, 2);
    t << choice("CALLCONTROL", "MUSIC_RING_MIX", "1", K::Flag, "RingBackMusic_TeSComboBox", 32, "TeLabel18", 181, 2);
    // The range may be negative: default -6 within -24 to 24.
    t << number("CALLCONTROL", "BACK_MUSIC_GAIN", "-6", "BackGroundMusic_Gain_TeSpinEdit", 33, "TeLabel19", -24, 24);
    t << number("CALLCONTROL", "TRUNK_RING_TIMES", "2", "TrunkRingCount_TeSpinEdit", 39, "TeLabel11", 1, 5);
    t << number("CALLCONTROL", "TRUNK_OUT_LEN", "3", "TrunkOutLen_TeSpinEdit", 40, "TeLabel16", 0, 16);
    t << choice("CALLCONTROL", "TRUNK_DIAL_MODE", "0", K::Flag, "Trunk_DialMode_TeSComboBox", 41, "TeLabel15", 183, 2);
    t << choice("CALLCONTROL", "TRUNK_CHECK_DIAL_TONE", "0", K::Flag, "TrunkDialTone_CheckFlag_TeSComboBox", 42,
                "TeLabel", 185, 2);
    t << text("IVRA", "DIVPHONE", "101", "TrunkManTelNo_TeEdit", 43, "TeLabel32");
    t << choice("CALLCONTROL", "USER_LOGIN_ACD_INQUEUE_ONOFF", "0", K::Choice, "NetphoneACDSwitch_TeSComboBox", 44,
                "TeLabel36", 187, 2);
    t << choice("CALLCONTROL", "VIRTUAL_DIAL_TONE_ONOFF", "0", K::Choice, "secondTone_TeSComboBox", 45, "TeLabel37",
                189, 2);
    t << choice("CALLCONTROL", "TIS_STATU_UDP_BROADCAST", "0", K::Choice, "broadcastFlag_TeSComboBox", 52,
                "TeLabel38", 195, 2);
    t << choice("CALLCONTROL", "IS_TRUNK_COMM_GROUP_PRI", "1", K::Choice, "PublicGroupFlag_TeSComboBox", 46,
                "TeLabel46", 191, 2);
    t << text("CALLCONTROL", "COMM_TRUNK_GROUP", "1", "PublicGroups_TeEdit", 47, "TeLabel47");
    t << choice("CALLCONTROL", "PORT_INOUT_GAIN_ONOFF", "0", K::Choice, "PortGain_TeSComboBox", 53, "TeLabel39", 197, 2);
    t << number("PRI", "DID_PHONE_LEN", "3", "PRIDDIDLength_TeSpinEdit", 68, "TeLabel40", 1, 41);
    t << text("PRI", "DID_PREFIX", "", "PRIDDIDPreNos_TeEdit", 69, "TeLabel41");
    t << number("PRI", "DID_OUT_BACKFIX_LEN", "3", "TeSpinEdit_DODLen", 70, "TeLabel43", 0, 16);
    t << text("PRI", "DID_OUT_PHONE", "", "TeEdit_DodPreStr", 71, "TeLabel44");
    t << text("PRI", "PRI_OUT_USER_TYPE", "2", "TeEdit_PRI_CallerType", 72, "TeLabel48");
    t << text("PRI", "PRI_OUT_USER_CALLED_TYPE", "2", "TeEdit_PRI_CalledType", 73, "TeLabel49");
    t << choice("CALLCONTROL", "DIR_OUT_TRUNK", "0", K::IntegerChoice, "TeSComboBox_Pri_OutTrunk", 74, "TeLabel50",
                212, 2);
    // Choice texts 179 and 180 are shared with MUSIC_RING_ONOFF.
    t << choice("CALLCONTROL", "IVR_DIAL_TIMEOUT_SER", "0", K::Flag, "TeSComboBox_IVRTimeOutToFrontDesk_Flag", 756,
                "TeLabel51", 179, 2);
    HostSettingKey vpn = text("CALLCONTROL", HostSettingKeys::VpnKey, "", "", 0, "");
    // Built through text() for its zeroed columns, then given its list kind; like the route
    // classes, it has no form field and no label.
    vpn.kind = K::VpnList;
    t << vpn;
    HostSettingKey classes = text("CALLCONTROL", HostSettingKeys::RouteClassKey, "", "", 0, "");
    classes.kind = K::RouteClassList;
    t << classes;
    t << text("SYSTEM_CONFIG", "SERVICE_NUMBER", "", "TeEdit_SERVICE_NUMBER", 836, "TeLabel_SERVICE_NUMBER");
    return t;
}

QList<int> buildReadOrder()
{
    // The read order is not the table order: DIRECT_TO_OPERATOR_ONOFF is table index 19 but 39th
    // here, so readOrder()[38] is 19. Both lists hold 46 keys.
    static const char *const order[] = {
        "PHONE_LEN", "MUSIC_SOURCE_PORT", "BILL_ONOFF", "START_WEEK", "END_WEEK", "START_EVENING_SRV_HOUR",
        "START_EVENING_SRV_MINUTE", "END_EVENING_SRV_HOUR", "END_EVENING_SRV_MINUTE", "EVENING_SRV_PHONE",
        "IVRA_MODE", "USERNAME", "PASSWORD", "ALU_MIN_FLASH_TIME", "ALU_MAX_FLASH_TIME", "RING_TIMEOUT",
        "DIAL_TIMEOUT", "HURRY_HOOKON_TIMEOUT", "MUSIC_RING_ONOFF", "MUSIC_RING_MIX", "BACK_MUSIC_GAIN",
        "TRUNK_RING_TIMES", "TRUNK_OUT_LEN", "TRUNK_DIAL_MODE", "TRUNK_CHECK_DIAL_TONE",
        "USER_LOGIN_ACD_INQUEUE_ONOFF", "TIS_STATU_UDP_BROADCAST", "VIRTUAL_DIAL_TONE_ONOFF", "DIVPHONE",
        "FLASH_DIRECT_DIVERT", "PORT_INOUT_GAIN_ONOFF", "DID_PHONE_LEN", "DID_PREFIX", "DID_OUT_BACKFIX_LEN",
        "DID_OUT_PHONE", "PRI_OUT_USER_TYPE", "PRI_OUT_USER_CALLED_TYPE", "DIR_OUT_TRUNK",
        "DIRECT_TO_OPERATOR_ONOFF", "IVR_DIAL_TIMEOUT_SER", "PORT_POWERSAVE_MODE", "IS_TRUNK_COMM_GROUP_PRI",
        "COMM_TRUNK_GROUP", "VPN_CAPS", "RADIO_LONG_DISTANCE_SRVCLS", "SERVICE_NUMBER",
    };
    QList<int> out;
    for (const char *key : order)
        out << HostSettingKeys::indexOf(QString::fromLatin1(key));
    return out;
}

} // namespace

namespace HostSettingKeys {

const QList<HostSettingKey> &all()
{
    static const QList<HostSettingKey> table = buildTable();
    return table;
}

const QList<int> &readOrder()
{
    static const QList<int> order = buildReadOrder();
    return order;
}

int indexOf(const QString &key)
{
    const QList<HostSettingKey> &keys = all();
    for (int i = 0; i < keys.size(); ++i)
        if (key.compare(QLatin1String(keys.at(i).key), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString defaultAdminPassword(const QString &programFolder)
{
    // The ProfileIni is made and dropped on each call, and the path is resolved under the given
    // program folder by findCaseBlind.
    const ProfileIni settings(findCaseBlind(programFolder, QStringLiteral("ini/sys.ini")));
    // No default is passed, so a missing key gets readString's own default.
    return settings.readString(QStringLiteral("hostSettings"), QStringLiteral("adminPassword"));
}

} // namespace HostSettingKeys

} // namespace taroba
