#pragma once

#include <QString>

namespace taroba {

class HistoryRecorder;

// Writes the library path ("e1/slot-A", "local/name") as it was in version revision of the history
// in historyFolder into folder (made when missing), as a folder library: the library files of the
// folder are replaced all together or not at all, under the folder's lock, as every save does.
// Other files of the folder stay. Only a library is restored: path must hold its port table file in
// that version, and a version holding anything but the files of a library (another name, a link)
// is refused. False with *error (what and why) when nothing was written.
bool restoreLibrary(const QString &historyFolder, const QString &revision, const QString &path, const QString &folder,
                    QString *error);
// The same into the history of recorder, and the restored folder then recorded as a version of its
// own (event "restore"); a version that cannot be recorded is the recorder's warning, the restore
// stands.
bool restoreLibrary(HistoryRecorder &recorder, const QString &revision, const QString &path, const QString &folder,
                    QString *error);

// Whether folder holds a library (its port table file), which a restore into it would replace.
bool holdsLibrary(const QString &folder);

} // namespace taroba
