#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;
class QTextStream;

namespace taroba::cli {

class Command;

// A library named on the command line as a slot of the exchange: "@A" .. "@D" (any case).
// Returns 0 .. 3, or -1 for anything else.
int slotArgument(const QString &argument);

// The device options as given on the command line (--host, --port, --user, --timeout), to pass on
// to the download of a slot.
QStringList deviceArgumentsOf(const QCommandLineParser &parser);

// Fetches slot (0 .. 3) as "taroba download" does, into home: a program folder of its own, so that
// the real one's slot folder stays as it was; its settings (address, user, code page) and read-only
// files are the real ones. The download's trouble goes to asker's error stream. Returns the folder
// that holds the fetched library, or an empty string when it did not arrive.
QString fetchSlotInto(Command &asker, const QString &home, int slot, const QStringList &deviceArguments,
                      QTextStream &err, bool errIsTerminal);

} // namespace taroba::cli
