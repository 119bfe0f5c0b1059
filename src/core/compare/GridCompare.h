#pragma once

#include "core/compare/LibraryCompare.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

class CompareWords;

// Tables whose changes are told as their grids show them rather than as their files hold them.
namespace GridCompare {

// The port table: ports by number, one change per field, each value as the port grid shows it (type
// names, mode and choice texts, the seizure order counted from 1, flags as their texts), titled as
// the pack titles the field; the password masked. False when a side cannot be read as a port file.
bool comparePorts(const CompareWords &words, const QString &fileName, const QByteArray &before,
                  const QByteArray &after, QList<LibraryChange> *changes);

// A table given by its grid (title row first, as the table shows it after opening the file).
using GridRows = QList<QStringList>;

// A table as the window shows it after opening its file: the rows of its first grid and the title
// row of each of its grids (in the pack's language, where a file may carry fixed titles).
struct ShownTable {
    GridRows rows;
    QList<QStringList> titles;
    QHash<int, QString> fieldTitles; // field id -> title, for tables whose grid orders fields otherwise
};

// The prefix codes: each code by its number, one change per field that changed.
void comparePrefixCodes(const CompareWords &words, const QString &fileName, const GridRows &before,
                        const GridRows &after, QList<LibraryChange> *changes);

// The time switch: the time and weekday ranges by slot; each class row by its class (the file holds
// the class plus 2) and the slot that changed.
void compareTimeSwitch(const CompareWords &words, const QString &fileName, const GridRows &before,
                       const GridRows &after, QList<LibraryChange> *changes);

// A grid row as a change shows a whole row: its cells from column first on, the empty ones at the
// end left off.
QString rowText(const QStringList &row, int first = 0);

} // namespace GridCompare

} // namespace taroba
