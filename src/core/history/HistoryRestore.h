#pragma once

#include <QString>

namespace taroba {

// Writes the library path ("e1/slot-A", "local/name") as it was in version revision of the history
// in historyFolder into folder (made when missing), as a folder library: the library files of the
// folder are replaced all together or not at all, under the folder's lock, as every save does.
// Other files of the folder stay. False with *error (what and why) when nothing was written.
bool restoreLibrary(const QString &historyFolder, const QString &revision, const QString &path, const QString &folder,
                    QString *error);

} // namespace taroba
