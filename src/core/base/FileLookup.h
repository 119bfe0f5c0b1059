#pragma once

#include <QString>

namespace taroba {

// Finds a file or folder below dir whose path matches relative without regard to letter case
// ("data/TP.csv" finds "Data/tp.csv"). Returns the real path, or dir + relative when nothing matches.
QString findCaseBlind(const QString &dir, const QString &relative);
// True when findCaseBlind found an existing entry.
bool existsCaseBlind(const QString &dir, const QString &relative);

} // namespace taroba
