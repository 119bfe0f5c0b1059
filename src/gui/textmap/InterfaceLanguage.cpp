/*
 * Applies a language as three steps onto every added window that still exists: Qt's own
 * translator, the interface text map, then the table text map followed by a retitle of the library
 * tables. ChooseFirstLanguage picks the saved language and SwitchLanguage runs ApplyLanguage
 * between the two library hooks. The pack's languageId is written only after all texts are
 * applied, and SwitchLanguage compares against it to skip a change to the current language.
 */
#include "gui/textmap/InterfaceLanguage.h"

#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/common/LibraryTableList.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace taroba {

// Both maps are built once here from their entry lists and reused for every language and page.
InterfaceLanguage::InterfaceLanguage(TLanguage_Pack &pack, const ProgramFolder &programFolder, ProfileIni *settings,
                                     Prompter *prompter)
    : m_pack(pack)
    , m_programFolder(programFolder)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_interfaceMap(interfaceTextEntries())
    , m_tableMap(tableTextEntries())
{
}

InterfaceLanguage::~InterfaceLanguage() = default;

void InterfaceLanguage::addWindow(QWidget *window)
{
    m_windows.append(window);
}

QList<QWidget *> InterfaceLanguage::windows() const
{
    QList<QWidget *> out;
    // QPointer turns null when a window is destroyed, so windows deleted since addWindow are
    // dropped rather than passed on.
    for (const QPointer<QWidget> &w : m_windows)
        if (w)
            out << w.data();
    return out;
}

void InterfaceLanguage::ApplyInterfaceTexts()
{
    // Cleared here and only appended to by ApplyTableTexts, so missingControls covers both maps
    // only when this runs first, as ApplyLanguage does.
    m_missing.clear();
    m_interfaceMap.apply(m_pack, windows(), &m_missing);
}

void InterfaceLanguage::ApplyTableTexts()
{
    QStringList missing;
    m_tableMap.apply(m_pack, windows(), &missing);
    m_missing += missing;
    if (m_tables)
        m_tables->retitleAll();
}

void InterfaceLanguage::applyToPage(QWidget *page)
{
    // No missing list here, so filling a late page leaves missingControls as the last full
    // application set it.
    m_interfaceMap.apply(m_pack, windows(), nullptr, page);
    m_tableMap.apply(m_pack, windows(), nullptr, page);
}

void InterfaceLanguage::ApplyLanguage(const QString &path, int id)
{
    // The pack read at start-up is the one the window usually shows first: it is not read twice.
    if (path.isEmpty() || m_pack.loadedPath() != path)
        m_pack.LoadLanguagePack(path, m_prompter);
    ApplyPlatformTexts(id);
    ApplyInterfaceTexts();
    ApplyTableTexts();
    // Set last, so SwitchLanguage keeps treating the old id as current until every text has been
    // applied.
    m_pack.languageId = id;
}

void InterfaceLanguage::ChooseFirstLanguage()
{
    int n = 0;
    if (m_settings)
        n = m_settings->readInteger(QStringLiteral("Sys"), QStringLiteral("Lan"), 0);
    // Any stored value other than 0 or 1 becomes 2; for example a stored 5 gives id 2.
    const int id = n == 0 || n == 1 ? n : 2;
    ApplyLanguage(TLanguage_Pack::packPath(m_programFolder, id), id);
}

void InterfaceLanguage::SwitchLanguage(int id)
{
    if (m_pack.languageId == id)
        return;
    // A failed save stops the switch before any text changes, so the pack, the texts and the
    // library all stay as they were.
    if (m_hooks.saveToTemporaryLibrary && !m_hooks.saveToTemporaryLibrary())
        return;
    ApplyLanguage(TLanguage_Pack::packPath(m_programFolder, id), id);
    if (m_hooks.loadTemporaryLibrary)
        m_hooks.loadTemporaryLibrary();
}

QString InterfaceLanguage::platformTextsName(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("qtbase_zh_CN");
    case 2:
        return QStringLiteral("qtbase_zh_TW");
    default:
        return {};
    }
}

void InterfaceLanguage::ApplyPlatformTexts(int id)
{
    // The previous translator is removed first so at most one is installed; switching to English
    // ends here with none.
    if (m_platformTexts) {
        QCoreApplication::removeTranslator(m_platformTexts.get());
        m_platformTexts.reset();
    }
    const QString name = platformTextsName(id);
    if (name.isEmpty())
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) {
        // Only the platform's buttons stay in English; every text of the program follows the pack.
        qWarning("Qt's translation %s is not in %s (package qt6-translations-l10n); Qt's buttons stay in English",
                 qPrintable(name), qPrintable(folder));
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    m_platformTexts = std::move(translator);
}

} // namespace taroba
