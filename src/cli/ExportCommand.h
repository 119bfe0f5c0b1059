#pragma once

#include "cli/LibraryCommand.h"

namespace taroba::cli {

// "taroba export DIR ARCHIVE": opens DIR and packs it into a library archive as the window's export
// does. The library is written into a working folder of its own, never into the program folder's
// data/lib_ZipTemp, which may hold the library a running window has open.
class ExportCommand : public LibraryCommand
{
public:
    ExportCommand();

protected:
    int work(const QStringList &arguments) override;
};

} // namespace taroba::cli
