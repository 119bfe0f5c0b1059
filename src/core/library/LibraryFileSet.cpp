/*
 * Holds the constant table of the library's ten files and finds an entry by its position or by a
 * file name. Every spelling in the table differs from the others in its row only by letter case,
 * so one case-blind lookup against the written name finds the row for any of them.
 */
#include "core/library/LibraryFileSet.h"

namespace taroba::LibraryFileSet {

namespace {

constexpr Entry Entries[Count] = {
    {"TP.csv", "TP.csv", "tp.csv", true, 577},
    {"Fun.csv", "Fun.csv", "fun.csv", true, 578},
    {"Rtn.csv", "Rtn.csv", "rtn.csv", true, 579},
    {"Srv.csv", "Srv.csv", "srv.csv", true, 580},
    {"OFC.csv", "OFC.csv", "OFC.csv", false, 0},
    {"sys.cfg", "Sys.cfg", "sys.cfg", true, 581},
    {"hivr.cfg", "hivr.cfg", "hIVR.cfg", false, 0},
    {"Pwd.csv", "Pwd.csv", "Pwd.csv", false, 0},
    {"RADR.csv", "RADR.csv", "Radr.csv", false, 0},
    {"Skip.csv", "Skip.csv", "Skip.csv", false, 0},
};

} // namespace

const Entry &entry(int index)
{
    // A position outside 0 to Count-1 falls back to the first entry instead of reading past the
    // table: entry(-1) and entry(10) both return the TP.csv entry.
    return Entries[index < 0 || index >= Count ? 0 : index];
}

int indexOf(const QString &name)
{
    // Comparing case-blind with writtenAs alone also covers slotWrittenAs and readAs: "Sys.cfg",
    // "hIVR.cfg" and "Radr.csv" give 5, 6 and 8.
    for (int i = 0; i < Count; ++i)
        if (name.compare(QLatin1String(Entries[i].writtenAs), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace taroba::LibraryFileSet
