#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

// How a key of "sys.cfg" is read from the file, shown and written back.
enum class HostValueKind {
    Number,        // a whole number in a numeric field; kept as text, so a loaded value outside the
                   // limits is shown and saved unchanged until the user edits it
    Text,          // shown and saved unchanged
    Flag,          // a boolean: a number (0 -> choice 0, else 1) or "true"/"false"; anything else stops the load
    Choice,        // a decimal index; empty or non-numeric -> choice 0
    IntegerChoice, // decimal or "0x" hexadecimal index; anything else -> 0
    VpnList,       // the VPN prefixes, kept as text for the VPN table
    RouteClassList // the direct wireless route classes, kept as text for the wireless route table
};

// One key of "sys.cfg" as the settings page shows it.
struct HostSettingKey {
    const char *section;
    const char *key;
    const char *defaultValue; // used when the key is missing at load
    HostValueKind kind;
    const char *field;        // object name of the field on the page ("" for keys shown by other pages)
    int labelText;            // pack text of the field's caption; 0 for none
    const char *labelName;    // object name of the caption
    bool limited;             // Number: the field has limits
    int minimum;
    int maximum;
    int firstChoiceText;      // choices: pack texts firstChoiceText .. firstChoiceText + choiceCount - 1
    int choiceCount;
    bool masked;              // shown masked (a password)
    bool hidden;              // not shown; saved with a fixed value

    bool isChoice() const
    {
        return kind == HostValueKind::Flag || kind == HostValueKind::Choice || kind == HostValueKind::IntegerChoice;
    }
    QString name() const { return QString::fromLatin1(key); }
};

namespace HostSettingKeys {

// The keys in the order in which a save sets them.
const QList<HostSettingKey> &all();
// The keys in the order in which a load reads them (index into all()); the operator-mode hint is set
// after "DIR_OUT_TRUNK", the position that decides which fields a stopped load has already changed.
const QList<int> &readOrder();
// Index of a key in all(), case-blind; -1 when the table does not list it.
int indexOf(const QString &key);

// The administrator password of a "sys.cfg" without one. Its value lives in the program's settings
// file, never in the code: [hostSettings] "adminPassword" of ini/sys.ini below the program folder.
QString defaultAdminPassword(const QString &programFolder);

inline constexpr const char PasswordKey[] = "PASSWORD";
inline constexpr const char OperatorModeKey[] = "IVRA_MODE";
inline constexpr const char FlashDivertKey[] = "FLASH_DIRECT_DIVERT";
inline constexpr const char VpnKey[] = "VPN_CAPS";
inline constexpr const char RouteClassKey[] = "RADIO_LONG_DISTANCE_SRVCLS";

} // namespace HostSettingKeys

} // namespace taroba
