/*
 * Puts the check's counts into the pack's words. It picks a singular text for exactly one and a %1
 * text for any other count, zero included.
 */
#include "core/check/CheckSummary.h"

#include "core/check/CheckTexts.h"
#include "core/i18n/TLanguage_Pack.h"

namespace taroba {

QString countedFindings(const TLanguage_Pack &pack, int count, CheckFinding::Severity severity)
{
    const bool error = severity == CheckFinding::Severity::Error;
    if (count == 1)
        return pack.text(error ? CheckTexts::OneError : CheckTexts::OneWarning);
    return pack.text(error ? CheckTexts::Errors : CheckTexts::Warnings).replace(QLatin1String("%1"), QString::number(count));
}

QString checkSummary(const TLanguage_Pack &pack, int errors, int warnings)
{
    // Only when both counts are zero does one text stand for the whole line; otherwise a zero
    // count still goes through the %1 text with 0.
    if (errors == 0 && warnings == 0)
        return pack.text(CheckTexts::NothingFound);
    return pack.text(CheckTexts::Summary)
        .replace(QLatin1String("%1"), countedFindings(pack, errors, CheckFinding::Severity::Error))
        .replace(QLatin1String("%2"), countedFindings(pack, warnings, CheckFinding::Severity::Warning));
}

} // namespace taroba
