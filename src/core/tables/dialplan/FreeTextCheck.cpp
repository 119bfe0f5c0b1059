/*
 * Decides whether free text can be stored without quotes in a dial-plan file, and words any
 * refusal in the language pack. offendingCharacter finds the first character that would upset the
 * split. refusal, saveProblem and unwritableAsRead build on it, and the first two also check the
 * code page.
 */
#include "core/tables/dialplan/FreeTextCheck.h"

#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CellChecks.h"

namespace taroba::FreeTextCheck {

QChar offendingCharacter(const QString &value, bool blanksSplit)
{
    const QChar c = CellChecks::unquotableCharacter(value);
    if (!c.isNull() || !blanksSplit)
        return c;
    // With blanksSplit, every code at or below 0x20 counts, which includes the blank and the tab.
    for (const QChar ch : value)
        if (ch.unicode() <= 0x20)
            return ch;
    return {};
}

QString refusal(const QString &value, const TLanguage_Pack &pack, bool blanksSplit)
{
    if (const QChar c = offendingCharacter(value, blanksSplit); !c.isNull())
        return formatPackText(pack.text(870), CellChecks::characterName(c));
    if (!CellChecks::encodable(value))
        return formatPackText(pack.text(871), value);
    return {};
}

QString saveProblem(const QString &tableName, int row, const QString &columnTitle, const QString &value,
                    const TLanguage_Pack &pack, bool blanksSplit)
{
    QString what;
    if (const QChar c = offendingCharacter(value, blanksSplit); !c.isNull())
        what = CellChecks::characterName(c);
    else if (!CellChecks::encodable(value))
        what = QLatin1Char('"') + value + QLatin1Char('"');
    else
        return {};
    // Text 922 is filled with the row, the column title and what is wrong, in that order.
    QString text = formatPackText(pack.text(922), QString::number(row));
    text = formatPackText(text, columnTitle);
    text = formatPackText(text, what);
    return tableName + QStringLiteral(": ") + text;
}

bool unwritableAsRead(const QString &value, bool blanksSplit)
{
    // U+FFFD marks bytes that the code page could not decode when the file was read.
    return !offendingCharacter(value, blanksSplit).isNull() || value.contains(QChar::ReplacementCharacter);
}

QString unwritableRowsMessage(const QList<int> &rows, const TLanguage_Pack &pack)
{
    return formatPackText(pack.text(921), numberList(rows));
}

QByteArray encodeText(const QString &text, bool *converted)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    // Pure ASCII passes through toLatin1 unchanged and always converts, so no codec is needed.
    if (ascii) {
        *converted = true;
        return text.toLatin1();
    }
    return TextCodec::ansi().fromUnicode(text, converted);
}

QString numberList(const QList<int> &numbers)
{
    QStringList parts;
    parts.reserve(numbers.size());
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(QStringLiteral(", "));
}

} // namespace taroba::FreeTextCheck
