#pragma once

#include "cli/LibraryCommand.h"

namespace taroba::cli {

// "taroba check DIR": opens DIR as the window's "open directory library" does and shows what the
// open would show; fails when the library does not open.
class CheckCommand : public LibraryCommand
{
public:
    CheckCommand();

protected:
    int work(const QStringList &arguments) override;
};

} // namespace taroba::cli
