#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace taroba {

// Writes a file so that it is either wholly the new one or still wholly the old one: the text goes
// to a temporary file beside it that replaces the file only when everything was written. An existing
// file of another letter case ("Sys.cfg" beside "sys.cfg") is replaced, never left beside the new one.
// writer returns false (with *error set) to abandon the save.
bool saveAtomically(const QString &path, const std::function<bool(QIODevice &, QString *)> &writer,
                    QString *error = nullptr);

} // namespace taroba
