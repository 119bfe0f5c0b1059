#pragma once

#include "core/compare/GridCompare.h"
#include "core/compare/LibraryCompare.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace taroba {
class CompareWords;
}

namespace taroba::FileCompare {

// Compares two versions of one library file as the program writes it (both made by the same table
// writer, so columns and titles line up) and appends what differs to changes, told in the words of
// the run's pack. fileName is the written name ("TP.csv", "sys.cfg"); it decides how rows are keyed:
// - TP.csv by port number, one change per field, as the port grid shows the values;
// - Fun.csv by function name, Pwd.csv by entry: one change per field;
// - Rtn.csv by group and pattern, Srv.csv by class and item (group and class names by group and class);
// - OFC.csv by prefix code and Skip.csv by class and slot, as their grids (shownBefore, shownAfter)
//   show them;
// - sys.cfg by section and key; a key one side lacks is added or removed, not emptied;
// - hivr.cfg as text, line by line (its KEYn and TIMEOUT lines by section and key);
// - any other file by whole rows, so that only rows one side lacks count.
// Row order never counts in a table; password fields are masked. A field is titled as the table's
// grid titles its column (the grid with as many columns as the file), else as the file does.
void compare(const CompareWords &words, const QString &fileName, const QByteArray &before, const QByteArray &after,
             QList<LibraryChange> *changes, const GridCompare::ShownTable &shownBefore = {},
             const GridCompare::ShownTable &shownAfter = {});

// What a password shows in a change.
QString masked(const QString &value);

} // namespace taroba::FileCompare
