#pragma once

#include <QString>
#include <QStringList>

namespace taroba {

// A pack text with %1 .. %9 filled in one pass, so that a value holding "%2" is never filled in again.
QString fillText(const QString &text, const QStringList &args);

} // namespace taroba
