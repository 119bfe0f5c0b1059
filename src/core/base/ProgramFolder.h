#pragma once

#include <QString>
#include <QStringList>

namespace taroba {

// The program folder: where ini/ and data/ live. The folder of the running executable, unless
// "--home DIR" is among the arguments or TAROBA_HOME is set. Always ends with '/'.
class ProgramFolder
{
public:
    // Removes "--home DIR" from args when present.
    static QString resolve(QStringList *args = nullptr);
    static QString withSlash(const QString &dir);
};

} // namespace taroba
