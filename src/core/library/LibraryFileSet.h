#pragma once

#include <QString>

namespace taroba {

// The ten files of a configuration library, in index order: the order of opening, of saving and of
// the transfer list. Names are matched without regard to letter case when read.
namespace LibraryFileSet {

constexpr int Count = 10;

struct Entry {
    const char *writtenAs;     // name a folder save writes
    const char *slotWrittenAs; // name a slot save writes
    const char *readAs;        // name a folder open looks for (case-blind)
    bool required;             // an open fails without it
    int missingText;           // text shown when a required file is missing; 0 for optional files
};

const Entry &entry(int index);
// Index of the file set entry whose name (any spelling) is name; -1 when none.
int indexOf(const QString &name);

} // namespace LibraryFileSet

} // namespace taroba
