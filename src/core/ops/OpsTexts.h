#pragma once

#include <QString>
#include <QStringList>

namespace taroba {

// Puts args, in order, in place of the placeholders (%s, %d and their width forms) of a pack text.
// An argument is never scanned again, so a "%s" inside a file path stays as it is.
QString formatPackTexts(const QString &text, const QStringList &args);

// The current time as the long time format of the system writes it (hours, minutes, seconds).
QString longTimeNow();

} // namespace taroba
