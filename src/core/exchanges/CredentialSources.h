#pragma once

#include <QString>

namespace taroba {

// The passwords of named exchanges kept outside the keyring, for a backup that runs with nobody at a
// terminal and with exchanges of different passwords:
// - systemd's credentials of the running service: the file $CREDENTIALS_DIRECTORY/<exchange>, its
//   bytes the password (one line end at the end dropped);
// - the credentials file (~/.config/taroba/credentials): "NAME PASSWORD" per line, the password
//   being the rest of the line without the blanks around it; blank lines and lines starting with
//   '#' are skipped. As ssh does with a key, a file that is not the user's own or that the group or
//   others may read or write is refused, whatever it holds.
namespace CredentialSources {

enum class Result { Ok, NotFound, Refused };

QString defaultFilePath();

// The password of exchange from systemd's credentials; NotFound when the service has none for it.
Result fromSystemd(const QString &exchange, QString *password, QString *reason);
// The password of exchange from the credentials file at path (empty: defaultFilePath()); NotFound when
// there is no file or no line for it, Refused with *reason when the file may not be used.
Result fromFile(const QString &exchange, QString *password, QString *reason, const QString &path = QString());
// systemd's credentials first, then the file.
Result find(const QString &exchange, QString *password, QString *reason);

} // namespace CredentialSources

} // namespace taroba
