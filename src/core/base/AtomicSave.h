#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace taroba {

// Writes a file so that it is either wholly the new one or still wholly the old one: the text is
// made in memory, written to a temporary file beside the target with every write checked, synced to
// disk and renamed over the target; the folder is synced last. A target that is a symbolic link, a
// folder or a device is refused, never written through. An existing file of another letter case
// ("Sys.cfg" beside "sys.cfg") is replaced, never left beside the new one.
// writer returns false (with *error set) to abandon the save; *error carries the system's reason.
bool saveAtomically(const QString &path, const std::function<bool(QIODevice &, QString *)> &writer,
                    QString *error = nullptr);

// The same for bytes at hand.
bool writeBytesDurably(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes the files of the folder of path whose names differ from its own in letter case only and
// that are not the same file (on a file system blind to case they are).
void removeOtherSpellings(const QString &path);

} // namespace taroba
