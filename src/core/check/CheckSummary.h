#pragma once

#include "core/check/CheckFinding.h"

#include <QString>

namespace taroba {

class TLanguage_Pack;

// The check's counts in words, with the number's own form ("1 error", "2 errors").
QString countedFindings(const TLanguage_Pack &pack, int count, CheckFinding::Severity severity);
// The dock's summary line: nothing found, or the errors and the warnings.
QString checkSummary(const TLanguage_Pack &pack, int errors, int warnings);

} // namespace taroba
