#pragma once

#include "core/compare/LibraryCompare.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace taroba::FileCompare {

// Compares two versions of one library file as the program writes it (both made by the same table
// writer, so columns and titles line up) and appends what differs to changes. fileName is the
// written name ("TP.csv", "sys.cfg"); it decides how rows are keyed:
// - TP.csv by port number, Fun.csv by function name, Pwd.csv by entry: one change per field;
// - Rtn.csv by group and pattern, Srv.csv by class and item (group and class names by group and class);
// - sys.cfg and hivr.cfg by section and key;
// - any other file by whole rows, so that only rows one side lacks count.
// Row order never counts; password fields are masked.
void compare(const QString &fileName, const QByteArray &before, const QByteArray &after,
             QList<LibraryChange> *changes);

// What a password shows in a change.
QString masked(const QString &value);

} // namespace taroba::FileCompare
