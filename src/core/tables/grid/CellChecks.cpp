/*
 * Small checks shared by table rules: character-set tests, a strict decimal reader, byte length
 * and encodability in the process ANSI code page, detection and naming of characters that unquoted
 * table files cannot hold, and dial codes where one is a prefix of another. formatPackText puts
 * one argument in place of the first printf-style placeholder of a language-pack text. byteLength
 * and encodable skip the codec when every character is ASCII.
 */
#include "core/tables/grid/CellChecks.h"

#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QRegularExpression>

namespace taroba {

namespace CellChecks {

bool isAsciiDigit(QChar c)
{
    // Only '0' to '9' count; digits of other scripts are rejected.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool onlyDigits(const QString &text, const QString &extra)
{
    for (const QChar c : text)
        if (!isAsciiDigit(c) && !extra.contains(c))
            return false;
    return true;
}

bool onlyCharacters(const QString &text, const QString &allowed)
{
    for (const QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

bool readDecimal(const QString &text, qint64 *value)
{
    return readDecimal(QStringView(text), value);
}

bool readDecimal(QStringView text, qint64 *value)
{
    // More than 19 characters cannot be a sign and 18 digits.
    if (text.isEmpty() || text.size() > 19)
        return false;
    qsizetype i = 0;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))
        i = 1;
    // A lone sign is rejected (for "-", i is 1 and the size is 1), as are 19 digits without a
    // sign.
    if (i >= text.size() || text.size() - i > 18)
        return false;
    // At most 18 digits: the value and the value plus or minus one stay inside 64 bits.
    qint64 v = 0;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (!isAsciiDigit(text.at(k)))
            return false;
        // Eighteen nines stay below 2^63, so the accumulation cannot overflow.
        v = v * 10 + (text.at(k).unicode() - u'0');
    }
    if (value)
        *value = text.at(0) == QLatin1Char('-') ? -v : v;
    return true;
}

bool wholeNumberIn(const QString &text, qint64 low, qint64 high)
{
    qint64 v = 0;
    // v is tested only after a successful read; on failure the result is false.
    return readDecimal(text, &v) && v >= low && v <= high;
}

int byteLength(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return static_cast<int>(text.size());
    // With any non-ASCII character the codec's output length is used, so a character the code page
    // stores in two bytes counts two.
    return static_cast<int>(TextCodec::ansi().fromUnicode(text).size());
}

bool fitsBytes(const QString &text, int maxBytes)
{
    // A limit of zero or less means no limit.
    return maxBytes <= 0 || byteLength(text) <= maxBytes;
}

bool encodable(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            bool ok = true;
            // The whole text is converted once, at the first non-ASCII character; the codec's ok
            // flag is the answer.
            TextCodec::ansi().fromUnicode(text, &ok);
            return ok;
        }
    return true;
}

QChar unquotableCharacter(QStringView text)
{
    for (const QChar c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
            || c == QChar(11))
            return c;
    // A default QChar is null, which callers test with isNull.
    return {};
}

QString characterName(QChar c)
{
    switch (c.unicode()) {
    case '\r':
    case '\n':
        return QStringLiteral("CR/LF");
    case 11:
        return QStringLiteral("VT");
    case '\t':
        return QStringLiteral("TAB");
    default:
        // In quotes, so that a comma or a quote mark is not read as the sentence's own.
        return QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
    }
}

int prefixConflict(const QString &code, const QStringList &codes, int except)
{
    // An empty code returns -1 without scanning codes.
    if (code.isEmpty())
        return -1;
    for (int i = 0; i < codes.size(); ++i) {
        if (i == except)
            continue;
        const QString &other = codes.at(i);
        // Code "12" conflicts with "123", with "1" and with an equal "12"; empty entries are
        // skipped.
        if (!other.isEmpty() && (other.startsWith(code) || code.startsWith(other)))
            return i;
    }
    return -1;
}

} // namespace CellChecks

QString formatPackText(const QString &text, const QString &arg)
{
    // A text the pack lacks: what is said with it is all there is to show.
    if (text == TLanguage_Pack::NullText)
        return arg;
    // Matches %s, %d and %u with an optional '-' flag, width and precision, as in "%-10.2s"; being
    // static, it is compiled once.
    static const QRegularExpression placeholder(QStringLiteral("%-?[0-9]*(?:\\.[0-9]+)?[sdu]"));
    const QRegularExpressionMatch m = placeholder.match(text);
    if (!m.hasMatch())
        return text;
    QString out = text;
    // Only the first match is replaced: "Row %d of %s" with "5" gives "Row 5 of %s".
    out.replace(m.capturedStart(), m.capturedLength(), arg);
    return out;
}

} // namespace taroba
