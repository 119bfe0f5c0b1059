#include "core/check/CheckGate.h"

#include "core/base/Prompter.h"
#include "core/check/CheckSummary.h"
#include "core/check/CheckTexts.h"
#include "core/check/LibraryCheck.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"

namespace taroba {

bool CheckGate::confirm(Purpose purpose)
{
    LibraryImage image;
    // A table that cannot be written as it stands is the save's to report, with its own text.
    if (!LibraryImage::fromTables(m_tables, image))
        return true;
    const CheckFindings findings = LibraryCheck(m_pack).run(image);
    if (showFindings)
        showFindings(findings);
    const int errors = countOf(findings, CheckFinding::Severity::Error);
    if (errors == 0)
        return true;
    const int text = purpose == Purpose::Save ? CheckTexts::AskBeforeSave : CheckTexts::AskBeforeUpload;
    const QString question =
        m_pack.text(text).replace(QLatin1String("%1"), countedFindings(m_pack, errors, CheckFinding::Severity::Error));
    return m_prompter.ask(Prompter::Icon::Warning, Prompter::Yes | Prompter::No, question) == Prompter::Yes;
}

} // namespace taroba
