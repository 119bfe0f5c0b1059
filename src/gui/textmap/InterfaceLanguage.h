#pragma once

#include "core/base/ProgramFolder.h"
#include "gui/textmap/TextMap.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QTranslator;

namespace taroba {

class LibraryTableList;
class Prompter;
class ProfileIni;
class TLanguage_Pack;

// Puts the texts of the loaded language pack on the windows, chooses the first language and switches it.
class InterfaceLanguage
{
public:
    // Steps of the library manager that run inside a language change; each may be left empty.
    struct Hooks {
        // The open library into the temporary library; false when it could not be saved (the error has
        // been shown): the language then stays, as reloading would bring back an older library.
        std::function<bool()> saveToTemporaryLibrary;
        std::function<void()> loadTemporaryLibrary;    // and back again
    };

    InterfaceLanguage(TLanguage_Pack &pack, const ProgramFolder &programFolder, ProfileIni *settings = nullptr,
                      Prompter *prompter = nullptr);
    ~InterfaceLanguage();

    // Windows whose controls take texts (the main window, the login and music dialogs ...).
    void addWindow(QWidget *window);
    QList<QWidget *> windows() const;
    Hooks &hooks() { return m_hooks; }
    // The tables retitled with every application of a pack. Not owned.
    void setTables(LibraryTableList *tables) { m_tables = tables; }
    TextMap &interfaceMap() { return m_interfaceMap; }
    TextMap &tableMap() { return m_tableMap; }

    void ApplyInterfaceTexts();
    void ApplyTableTexts();
    // The texts of the controls inside page, a page made after the language was applied.
    void applyToPage(QWidget *page);
    void ApplyLanguage(const QString &path, int id);
    // The language the user chose last ([Sys] "Lan": 0 Chinese, 1 English, anything else Traditional).
    void ChooseFirstLanguage();
    void SwitchLanguage(int id);
    // Qt's own texts (Yes, No, OK, Cancel) in language id: Qt's translations for the two Chinese
    // languages, Qt's built-in English for English. Part of every ApplyLanguage.
    void ApplyPlatformTexts(int id);
    // The name of Qt's translation for language id ("qtbase_zh_CN"); empty for English.
    static QString platformTextsName(int id);

    // Controls named in the map that did not exist at the last application (for checks and tests).
    QStringList missingControls() const { return m_missing; }

private:
    TLanguage_Pack &m_pack;
    ProgramFolder m_programFolder;
    ProfileIni *m_settings;
    Prompter *m_prompter;
    QList<QPointer<QWidget>> m_windows;
    Hooks m_hooks;
    LibraryTableList *m_tables = nullptr;
    TextMap m_interfaceMap;
    TextMap m_tableMap;
    QStringList m_missing;
    std::unique_ptr<QTranslator> m_platformTexts;
};

} // namespace taroba
