#pragma once

#include <QString>

namespace taroba {

class TForm_DDEServer;

// One copy of the program per user, display and configuration folder. A later copy on the same display hands its link to
// the running copy and ends; a copy started on another display (another $DISPLAY or $WAYLAND_DISPLAY:
// a second seat, a remote session) runs on its own, as the first copy's window is not on its screen.
namespace SingleCopy {

// The executable name that counts as a copy of this program, compared without regard to case.
inline constexpr const char *ExecutableName = "TarobaMgr";

// The link of a command-line argument: blanks around it removed, every "+" turned into a blank.
QString linkFromArgument(const QString &argument);
// The link as it travels to the running copy: a relative folder is made absolute against the
// folder this copy was started in, as the running copy has a working folder of its own. A trailing
// "/" stays; an empty link stays empty.
QString absoluteLink(const QString &link, const QString &workingFolder);

// The number of processes of this user whose executable is named "TarobaMgr" (this one included);
// 0 when the process list cannot be read. procRoot is "/proc" but for tests.
int CountRunningCopies(const QString &procRoot = QStringLiteral("/proc"));
// Whether this process runs under the counted executable name.
bool runsUnderCountedName();

// The link slot: settings organisation "ZUDAvoziv", application "iApplication", key "linkstr".
bool writeLinkSlot(const QString &link, QString *error = nullptr);
QString readLinkSlot();

// The display this process shows its windows on, from $WAYLAND_DISPLAY and $DISPLAY; the screen number
// of an X display is left out (":0.1" is on the display ":0").
QString displayIdentity();
// The name of the running copy's receiver: per user, display and configuration folder (a copy under
// another HOME keeps its own link slot there, so it runs on its own); TAROBA_LINK_SUFFIX adds to it,
// for tests.
QString receiverName();
// What a later copy sends once the slot holds its link.
QByteArray linkMessage();

// Writes the link into the slot and tells the running copy. False (with *error) when the slot could not
// be written or the running copy could not be reached; no message is sent then.
bool HandOffLink(const QString &link, QString *error = nullptr);

enum class Role { First, HandedOff, HandOffFailed };
// Decides, race-free, whether this copy runs: a copy that reaches the receiver hands its link over; a
// copy that becomes the receiver runs; when another copy became the receiver in between, it hands off
// after all. A copy started under another executable name always runs.
Role decide(TForm_DDEServer &receiver, const QString &link, QString *error = nullptr);

} // namespace SingleCopy

} // namespace taroba
