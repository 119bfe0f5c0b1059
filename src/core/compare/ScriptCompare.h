#pragma once

#include "core/compare/LibraryCompare.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace taroba {

class CompareWords;

namespace ScriptCompare {

// Compares two voice scripts as the text they are: every line that differs shows. A KEYn or TIMEOUT
// line whose value alone changed is told by its section and key ("[DAY] KEY1: 8030 -> 8031"); every
// other differing line, comments and blank lines included, by its text and its line number, removed
// from the first script or added in the second. Lines are compared as bytes, so a line the code page
// cannot show, another letter case, a repeated key or two lines that changed places all show.
void compare(const CompareWords &words, const QString &fileName, const QByteArray &before, const QByteArray &after,
             QList<LibraryChange> *changes);

// One step of the line-by-line difference of two sequences of line ids.
struct Edit {
    enum Kind { Keep, Remove, Add } kind;
    int a; // index in the first sequence (Keep, Remove), else -1
    int b; // index in the second sequence (Keep, Add), else -1
};
// A shortest edit script from a to b; when the sequences differ too much to search for the shortest
// one (more than maxDistance single steps), every line between their common start and end is
// removed and added: still every difference, only less closely paired.
QList<Edit> lineEdits(const QList<int> &a, const QList<int> &b, int maxDistance = 2000);

} // namespace ScriptCompare

} // namespace taroba
