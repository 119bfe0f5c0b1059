/*
 * Runs the library check on what the tables would write now and turns its errors into a yes-or-no
 * question. check builds an image, adds the saved dial tests when testsFolder is set and their
 * file reads, and runs LibraryCheck. confirm calls check, passes the findings to showFindings, and
 * asks only when errors remain.
 */
#include "core/check/CheckGate.h"

#include "core/base/Prompter.h"
#include "core/check/CheckSummary.h"
#include "core/check/CheckTexts.h"
#include "core/check/LibraryCheck.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/numbering/DialTestFile.h"

namespace taroba {

bool CheckGate::check(CheckFindings &findings, QString *error) const
{
    LibraryImage image;
    if (!LibraryImage::fromTables(m_tables, image, error))
        return false;
    LibraryCheck::DialTests tests{QLatin1String(DialTest::FileName), {}};
    const bool withTests = testsFolder && DialTestFile::read(testsFolder(), &tests.bytes);
    findings = LibraryCheck(m_pack).run(image, withTests ? &tests : nullptr);
    return true;
}

bool CheckGate::confirm(Purpose purpose)
{
    CheckFindings findings;
    // A table that cannot be written as it stands is the save's to report, with its own text.
    if (!check(findings))
        return true;
    if (showFindings)
        showFindings(findings);
    const int errors = countOf(findings, CheckFinding::Severity::Error);
    if (errors == 0)
        return true;
    const int text = purpose == Purpose::Save ? CheckTexts::AskBeforeSave : CheckTexts::AskBeforeUpload;
    // The question's %1 becomes the counted errors, such as "3 errors".
    const QString question =
        m_pack.text(text).replace(QLatin1String("%1"), countedFindings(m_pack, errors, CheckFinding::Severity::Error));
    return m_prompter.ask(Prompter::Icon::Warning, Prompter::Yes | Prompter::No, question) == Prompter::Yes;
}

} // namespace taroba
