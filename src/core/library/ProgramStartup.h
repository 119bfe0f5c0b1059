#pragma once

#include "core/base/ProfileIni.h"
#include "core/base/ProgramFolder.h"
#include "core/i18n/TLanguage_Pack.h"

#include <memory>

namespace taroba {

class LibrarySet;
class Prompter;

// What the window and the command line do alike before their first command: the settings file of
// the program folder and the code page it names for every 8-bit file, the language pack, and every
// table of a library. Each is read or built once and kept for the whole run; the settings file stays
// open (the window writes to it).
class ProgramStartup
{
public:
    explicit ProgramStartup(const ProgramFolder &programFolder);
    ~ProgramStartup();

    const ProgramFolder &programFolder() const { return m_programFolder; }
    ProfileIni &settings() { return m_settings; }
    TLanguage_Pack &pack() { return m_pack; }

    // Sets the process code page from [Sys] "codePage" of ini/sys.ini; GBK when it is missing. Returns
    // the name given when no such code page is known (GBK is used then), else an empty string.
    QString applyCodePage();
    // The window's start: the pack of [Lang] "LangID" (Chinese or English).
    void loadStartupLanguage(Prompter *prompter);
    // The pack of language id (0 Simplified Chinese, 1 English, 2 Traditional Chinese).
    void loadLanguage(int languageId, Prompter *prompter);
    // Every table of a library, in the order of the file set; made on the first call.
    LibrarySet &library(Prompter &prompter);
    bool hasLibrary() const { return m_library != nullptr; }

private:
    ProgramFolder m_programFolder;
    ProfileIni m_settings;
    TLanguage_Pack m_pack;
    std::unique_ptr<LibrarySet> m_library;
};

} // namespace taroba
