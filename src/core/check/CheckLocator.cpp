/*
 * Maps a finding's place to the grid cell that holds its value in the open tables, so a view can
 * select it. The file index picks the table. Record and item become row and column according to
 * how each table lays out its grid. Any place that falls outside the grid yields an invalid cell.
 */
#include "core/check/CheckLocator.h"

#include "core/library/LibrarySet.h"
#include "core/tables/dialplan/AuthPasswordTable.h"
#include "core/tables/dialplan/FunctionTable.h"
#include "core/tables/dialplan/PrefixCodeTable.h"
#include "core/tables/dialplan/RouteTable.h"
#include "core/tables/dialplan/ServiceClassTable.h"
#include "core/tables/dialplan/TimeSwitchTable.h"
#include "core/tables/grid/StringGrid.h"
#include "core/tables/ports/PortTable.h"

namespace taroba {

namespace {
enum FileIndex { TP = 0, Fun = 1, Rtn = 2, Srv = 3, OFC = 4, Pwd = 7, Skip = 9 };

CheckCell cell(StringGrid &grid, int row, int column)
{
    // Rows below 1 are refused along with rows past the end, so a place whose record is 0 (none)
    // gives no cell.
    if (row < 1 || row >= grid.allRowCount() || column < 0 || column >= grid.columnCount())
        return {};
    return {&grid, row, column};
}

// The route item of a pattern: the row the file's line loaded into when it holds the pattern (a
// repeated pattern is found at its own line), else the last row that holds it.
CheckCell routeCell(RouteTable &routes, const CheckFinding::Place &place)
{
    StringGrid &grid = routes.itemGrid();
    const int column = routes.columnOf(RouteTable::PatternField);
    if (column < 0)
        return {};
    if (place.record > 0 && place.record < grid.allRowCount() && grid.cell(place.record, column) == place.text)
        return cell(grid, place.record, column);
    for (int row = grid.allRowCount() - 1; row >= 1; --row)
        if (grid.cell(row, column) == place.text)
            return cell(grid, row, column);
    return {};
}
} // namespace

CheckCell locateFinding(LibrarySet &library, const CheckFinding::Place &place)
{
    switch (place.fileIndex) {
    case TP: {
        // A port finding without a field id falls back to field 1; a field the table has no column
        // for lands on column 0.
        const int column = library.ports().columnOf(place.item > 0 ? place.item : 1);
        return cell(library.ports().grid(), place.record, column < 0 ? 0 : column);
    }
    case Fun:
        return cell(library.functions().grid(), place.record, FunctionTable::CodeColumn);
    case Rtn:
        return routeCell(library.routes(), place);
    case Srv: {
        ServiceClassTable &classes = library.serviceClasses();
        // Each class takes 64 item rows: class 2, item 5 is row 64 × 1 + 5 = 69.
        return cell(classes.itemGrid(), 64 * (place.record - 1) + place.item,
                    classes.columnOf(ServiceClassTable::RouteGroupField));
    }
    case OFC:
        return cell(library.prefixCodes().grid(), place.record, PrefixCodeTable::PrefixColumn);
    case Pwd:
        return cell(library.authPasswords().grid(), place.record, place.item);
    case Skip:
        return cell(library.timeSwitch().grid(), place.record, place.item);
    default:
        return {};
    }
}

} // namespace taroba
