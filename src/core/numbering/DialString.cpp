/*
 * Character rules for dial strings and route patterns, shared by every check that judges a number.
 * Digits count only as ASCII 0-9, and an X of either case is the wildcard in patterns. Stems are
 * cut with patternStem and then matched with stemTakes or compared with beginEachOther.
 */
#include "core/numbering/DialString.h"

#include "core/tables/grid/CellChecks.h"

namespace taroba::DialString {

namespace {
bool isAnyDigit(QChar c)
{
    return c == QLatin1Char('X') || c == QLatin1Char('x');
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// One place of two codes agrees: the same character, or an X against a digit (or another X).
bool agrees(QChar a, QChar b)
{
    // The test is symmetric: an X on either side agrees with any ASCII digit or another X, so
    // "0X5" and "075" agree at every place.
    if (a == b)
        return true;
    if (isAnyDigit(a))
        return isAsciiDigit(b) || isAnyDigit(b);
    if (isAnyDigit(b))
        return isAsciiDigit(a);
    return false;
}
} // namespace

bool isDialString(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!isAsciiDigit(c) && c != QLatin1Char('*') && c != QLatin1Char('#'))
            return false;
    return true;
}

bool hasForeignDigits(const QString &text)
{
    for (const QChar c : text)
        if (c.isDigit() && !isAsciiDigit(c))
            return true;
    return false;
}

int wholeNumber(const QString &text)
{
    qint64 value = 0;
    // Negatives and values above 1000000 give 0 too, so 0 stands both for "none" and for a real
    // zero.
    if (!CellChecks::readDecimal(text.trimmed(), &value) || value < 0 || value > 1000000)
        return 0;
    return int(value);
}

QString patternStem(const QString &pattern)
{
    // Upper-casing first lets a lowercase x be cut as well: "07x5xx" gives "07X5".
    QString stem = pattern.trimmed().toUpper();
    while (stem.endsWith(QLatin1Char('X')))
        stem.chop(1);
    return stem;
}

int trailingDigits(const QString &pattern)
{
    const QString trimmed = pattern.trimmed();
    int count = 0;
    // Counts from the end and stops at the first character that is not an X of either case:
    // "0755xX" gives 2.
    for (qsizetype i = trimmed.size() - 1; i >= 0 && isAnyDigit(trimmed.at(i)); --i)
        ++count;
    return count;
}

bool stemTakes(const QString &stem, const QString &number)
{
    // A pattern of X's only stands for every number.
    if (number.isEmpty() || number.size() < stem.size())
        return false;
    // An X in the stem takes only an ASCII digit, never "*" or "#": stem "07X5" takes "07355" but
    // not "07#5". An empty number is never taken, even by an empty stem.
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar s = stem.at(i);
        const QChar n = number.at(i);
        if (!(s == n || (isAnyDigit(s) && isAsciiDigit(n))))
            return false;
    }
    return true;
}

bool beginEachOther(const QString &a, const QString &b)
{
    // Only the shorter length is compared, so "07" and "0755" begin each other.
    const qsizetype length = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i)
        if (!agrees(a.at(i), b.at(i)))
            return false;
    return true;
}

} // namespace taroba::DialString
