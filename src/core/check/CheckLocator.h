#pragma once

#include "core/check/CheckFinding.h"

namespace taroba {

class LibrarySet;
class StringGrid;

// Where a finding's value sits in the open tables: the grid, its all-rows index and column. Files
// without a grid (sys.cfg, hivr.cfg) have none.
struct CheckCell
{
    StringGrid *grid = nullptr;
    int row = -1;
    int column = -1;
    bool isValid() const { return grid && row >= 0 && column >= 0; }
};

CheckCell locateFinding(LibrarySet &library, const CheckFinding::Place &place);

} // namespace taroba
