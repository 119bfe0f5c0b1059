#include "core/library/ProgramStartup.h"

#include "core/base/TextCodec.h"
#include "core/library/LibrarySet.h"

namespace taroba {

ProgramStartup::ProgramStartup(const ProgramFolder &programFolder)
    : m_programFolder(programFolder)
{
}

ProgramStartup::~ProgramStartup() = default;

QString ProgramStartup::applyCodePage()
{
    // The settings file itself is in the code page it names: the name is ASCII, the rest is read
    // again once the page is set.
    m_settings = ProfileIni(m_programFolder.writableFile(QStringLiteral("ini/sys.ini")));
    const QString codePage = m_settings.readString(QStringLiteral("Sys"), QStringLiteral("codePage"));
    const bool known = codePage.isEmpty() || TextCodec::setAnsi(codePage.toLatin1());
    if (!codePage.isEmpty())
        m_settings.reload();
    return known ? QString() : codePage;
}

void ProgramStartup::loadStartupLanguage(Prompter *prompter)
{
    // As TLanguage_Pack::SelectStartupLanguage, from the settings already read.
    const int id = m_settings.readInteger(QStringLiteral("Lang"), QStringLiteral("LangID"), 0);
    m_pack.LoadLanguagePack(TLanguage_Pack::packPath(m_programFolder, id == 1 ? 1 : 0), prompter);
    m_pack.languageId = id;
}

void ProgramStartup::loadLanguage(int languageId, Prompter *prompter)
{
    m_pack.LoadLanguagePack(TLanguage_Pack::packPath(m_programFolder, languageId), prompter);
    m_pack.languageId = languageId;
}

LibrarySet &ProgramStartup::library(Prompter &prompter)
{
    if (!m_library)
        m_library = std::make_unique<LibrarySet>(m_pack, prompter, m_programFolder);
    return *m_library;
}

} // namespace taroba
