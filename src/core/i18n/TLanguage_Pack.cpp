#include "core/i18n/TLanguage_Pack.h"

#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"

namespace taroba {

const QString TLanguage_Pack::NullText = QStringLiteral("(Null)");

TLanguage_Pack::TLanguage_Pack()
{
    texts.fill(NullText, TextCount);
}

QString TLanguage_Pack::stripLeadingBar(const QString &value)
{
    // A leading bar protects leading blanks from the INI reader's trimming. The length counts as the
    // pack text does in the 8-bit code page, where a Chinese character takes two bytes.
    if (value.startsWith(QLatin1Char('|')) && TextCodec::ansi().fromUnicode(value).size() > 2)
        return value.mid(1);
    return value;
}

void TLanguage_Pack::LoadLanguagePack(const QString &path, Prompter *prompter)
{
    m_reader = ProfileIni(QString(), ProfileIni::Encoding::Utf8OrAnsi);
    ProfileIni reader(path, ProfileIni::Encoding::Utf8OrAnsi);
    if (!reader.lastError().isEmpty()) {
        if (prompter)
            prompter->plain(QStringLiteral("Lang File Error!"));
    } else {
        m_reader = reader;
    }
    texts.resize(TextCount);
    for (int n = 0; n < TextCount; ++n)
        texts[n] = ReadPackText(QStringLiteral("Public"), QStringLiteral("str_%1").arg(n), NullText);
}

QString TLanguage_Pack::ReadPackText(const QString &section, const QString &key, const QString &defaultValue) const
{
    return stripLeadingBar(m_reader.readString(section, key, defaultValue));
}

QString TLanguage_Pack::text(int n) const
{
    if (n >= 0 && n < texts.size())
        return texts[n];
    // Texts added after the 1001 of the string table are read from the pack when asked for.
    if (n >= TextCount && n < TextLimit)
        return ReadPackText(QStringLiteral("Public"), QStringLiteral("str_%1").arg(n), NullText);
    return NullText;
}

QString TLanguage_Pack::packFileName(int id)
{
    switch (id) {
    case 1:
        return QStringLiteral("lang_English.lan");
    case 2:
        return QStringLiteral("Lang_ChineseBig5.lan");
    default:
        return QStringLiteral("lang_chinese.lan");
    }
}

QString TLanguage_Pack::packPath(const ProgramFolder &programFolder, int id)
{
    return programFolder.readOnlyFile(QStringLiteral("ini/") + packFileName(id));
}

void TLanguage_Pack::SelectStartupLanguage(const ProgramFolder &programFolder, Prompter *prompter)
{
    const ProfileIni settings(programFolder.writableFile(QStringLiteral("ini/sys.ini")));
    languageId = settings.readInteger(QStringLiteral("Lang"), QStringLiteral("LangID"), 0);
    // Only Chinese and English are chosen here; the main window applies the user's last choice later.
    LoadLanguagePack(packPath(programFolder, languageId == 1 ? 1 : 0), prompter);
}

} // namespace taroba
