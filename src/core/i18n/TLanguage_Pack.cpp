#include "core/i18n/TLanguage_Pack.h"

#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace taroba {

const QString TLanguage_Pack::NullText = QStringLiteral("(Null)");

namespace {
// Text numbers a pack may hold past the table.
constexpr int MaxTextNumber = 4000;
} // namespace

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
    m_loadedPath.clear();
    ProfileIni reader(path, ProfileIni::Encoding::Utf8OrAnsi);
    if (!reader.lastError().isEmpty()) {
        if (prompter)
            prompter->plain(QStringLiteral("Lang File Error!"));
    } else {
        m_reader = std::move(reader);
        if (QFileInfo(path).isFile())
            m_loadedPath = path;
    }
    texts.resize(TextCount);
    for (int n = 0; n < TextCount; ++n)
        texts[n] = ReadPackText(QStringLiteral("Public"), QStringLiteral("str_%1").arg(n), NullText);
    // Texts numbered past the table (added by later parts of the program) widen it up to the
    // highest number the pack holds, within a bound an outside pack cannot push memory past.
    int highest = TextCount - 1;
    const QRegularExpression numbered(QStringLiteral("^str_(\\d{4,5})$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &key : m_reader.keys(QStringLiteral("Public"))) {
        const QRegularExpressionMatch match = numbered.match(key);
        const int n = match.hasMatch() ? match.captured(1).toInt() : -1;
        if (n >= TextCount && n < MaxTextNumber)
            highest = qMax(highest, n);
    }
    for (int n = TextCount; n <= highest; ++n)
        texts << ReadPackText(QStringLiteral("Public"), QStringLiteral("str_%1").arg(n), NullText);
}

QString TLanguage_Pack::ReadPackText(const QString &section, const QString &key, const QString &defaultValue) const
{
    return stripLeadingBar(m_reader.readString(section, key, defaultValue));
}

QString TLanguage_Pack::text(int n) const
{
    return n >= 0 && n < texts.size() ? texts[n] : NullText;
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
