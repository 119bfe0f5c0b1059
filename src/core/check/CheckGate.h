#pragma once

#include "core/check/CheckFinding.h"

#include <functional>

namespace taroba {

class LibraryTableList;
class Prompter;
class TLanguage_Pack;

// The check before a library leaves the program: a folder save or an upload. It checks the files
// the tables would write now; when it finds errors, it shows the findings and asks whether to go
// on. Warnings alone never ask.
class CheckGate
{
public:
    enum class Purpose { Save, Upload };

    CheckGate(const LibraryTableList &tables, const TLanguage_Pack &pack, Prompter &prompter)
        : m_tables(tables), m_pack(pack), m_prompter(prompter)
    {
    }

    // True when the save or upload goes on: no errors, or the user chose to go on anyway.
    bool confirm(Purpose purpose);

    // Shows the findings of a check (the window's dock); may be empty.
    std::function<void(const CheckFindings &)> showFindings;
    // The folder of the open library, where its saved dial tests lie; may be empty.
    std::function<QString()> testsFolder;

    // The check of what the tables would write now, with the saved dial tests of testsFolder; false
    // with *error when a table cannot be written as it stands.
    bool check(CheckFindings &findings, QString *error = nullptr) const;

private:
    const LibraryTableList &m_tables;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
};

} // namespace taroba
