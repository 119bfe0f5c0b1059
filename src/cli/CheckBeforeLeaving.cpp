/*
 * Sets up the core's CheckGate for the command line, pointing its dial tests at libraryFolder and
 * its findings at err, then asks it to confirm purpose.
 */
#include "cli/CheckBeforeLeaving.h"

#include "core/check/LibraryCheck.h"

namespace taroba::cli {

bool checkBeforeLeaving(const LibraryTableList &tables, const TLanguage_Pack &pack, Prompter &prompter,
                        CheckGate::Purpose purpose, QTextStream &err, const QString &libraryFolder)
{
    CheckGate gate(tables, pack, prompter);
    gate.testsFolder = [libraryFolder] { return libraryFolder; };
    // Warnings are dropped here; only errors print, one compiler line each.
    gate.showFindings = [&pack, &err](const CheckFindings &findings) {
        const LibraryCheck check(pack);
        for (const CheckFinding &finding : findings)
            if (finding.severity == CheckFinding::Severity::Error)
                err << check.compilerLine(finding) << Qt::endl;
    };
    return gate.confirm(purpose);
}

} // namespace taroba::cli
