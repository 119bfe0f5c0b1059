#pragma once

#include "core/check/CheckGate.h"

#include <QTextStream>

namespace taroba {
class LibraryTableList;
class Prompter;
class TLanguage_Pack;
} // namespace taroba

namespace taroba::cli {

// The window's check before a library leaves the program (a folder save, an upload), for the command
// line: the errors it finds are printed as compiler lines on err, and the question whether to go on
// goes to prompter, which answers it as every command answers a question. The saved dial tests of
// libraryFolder run too, as the window's do. True when it goes on.
bool checkBeforeLeaving(const LibraryTableList &tables, const TLanguage_Pack &pack, Prompter &prompter,
                        CheckGate::Purpose purpose, QTextStream &err, const QString &libraryFolder);

} // namespace taroba::cli
