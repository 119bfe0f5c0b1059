#pragma once

#include "cli/LibraryCommand.h"

namespace taroba::cli {

// "taroba resave DIR [OUTDIR]": opens DIR and saves it as the window's "save as directory library"
// does, into OUTDIR (made when missing) or back into DIR. Nothing is written when DIR does not open.
class ResaveCommand : public LibraryCommand
{
public:
    ResaveCommand();

    bool canAsk() const override { return true; }

protected:
    int work(const QStringList &arguments) override;
};

} // namespace taroba::cli
