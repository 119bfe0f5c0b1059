#pragma once

#include "core/base/ProfileIni.h"
#include "core/base/ProgramFolder.h"

#include <QString>
#include <QStringList>

namespace taroba {

class Prompter;

// The texts of one language pack: str_0 .. str_1199 of section "Public". A missing key reads
// "(Null)". Packs ship as UTF-8 (BOM optional); a pack in the code page reads too.
class TLanguage_Pack
{
public:
    static constexpr int TextCount = 1350;
    static const QString NullText; // "(Null)"

    TLanguage_Pack();

    int languageId = 0;
    QStringList texts; // TextCount entries

    // Fills all texts from the pack at path; a missing file gives "(Null)" everywhere. When the file
    // exists but cannot be read, prompter (if any) shows "Lang File Error!". languageId is unchanged.
    void LoadLanguagePack(const QString &path, Prompter *prompter = nullptr);
    // The pack file whose texts are held; empty when none could be read.
    QString loadedPath() const { return m_loadedPath; }
    // One value of the pack last loaded, with the leading-bar rule applied.
    QString ReadPackText(const QString &section, const QString &key, const QString &defaultValue) const;

    // Text N; "(Null)" outside 0..TextCount - 1.
    QString text(int n) const;
    QString operator[](int n) const { return text(n); }

    // Pack file name for a language id: 0 Simplified Chinese, 1 English, 2 Traditional Chinese.
    static QString packFileName(int languageId);
    // Path of the pack for languageId: a read-only file of the program folder, found case-blind.
    static QString packPath(const ProgramFolder &programFolder, int languageId);

    // Start-up load: reads [Lang] "LangID" of ini/sys.ini (0 when missing or not a number), sets
    // languageId to it and loads Chinese for 0 and any other value, English for 1.
    void SelectStartupLanguage(const ProgramFolder &programFolder, Prompter *prompter = nullptr);

    // Applies the leading-bar rule to a raw value.
    static QString stripLeadingBar(const QString &value);

private:
    ProfileIni m_reader;
    QString m_loadedPath;
};

} // namespace taroba
