#pragma once

#include <QString>

namespace taroba::cli {

// The command line's own lines in the three languages of the packs. A line is named by its English
// text as written in the code (with %1 .. %n in the same places in every language), so the code
// reads as it prints; a line missing from the table prints in English.
class CliTexts
{
public:
    // languageId: 0 Simplified Chinese, 1 English, 2 Traditional Chinese.
    static QString text(int languageId, const char *english);
    // Whether the table holds english (for the test that every line the code says is translated).
    static bool has(const char *english);
};

} // namespace taroba::cli
