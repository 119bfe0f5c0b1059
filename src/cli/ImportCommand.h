#pragma once

#include "cli/LibraryCommand.h"

namespace taroba::cli {

// "taroba import ARCHIVE DIR": unpacks a library archive into DIR as the window's import does into
// its working folder (every library file already in DIR goes), then opens DIR and shows what the
// open shows. Fails when the archive cannot be unpacked or the library does not open.
class ImportCommand : public LibraryCommand
{
public:
    ImportCommand();

    bool canAsk() const override { return true; }

protected:
    int work(const QStringList &arguments) override;
};

} // namespace taroba::cli
