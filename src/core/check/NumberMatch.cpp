/*
 * Text tests for dial numbers against route patterns, prefix codes and access codes, where 'X' or
 * 'x' in a pattern stands for any one digit. It also selects the latest port and password lines of
 * a CheckInput.
 */
#include "core/check/NumberMatch.h"

#include "core/tables/grid/CellChecks.h"
#include "core/tables/ports/PortCatalogue.h"

#include <QMap>

namespace taroba::NumberMatch {

namespace {
bool isAnyDigit(QChar c)
{
    return c == QLatin1Char('X') || c == QLatin1Char('x');
}

// length must not exceed either string's size; each caller passes the shorter size or an equal
// size.
bool sameOver(const QString &number, const QString &pattern, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        const QChar p = pattern.at(i);
        const QChar n = number.at(i);
        if (!(p == n || (isAnyDigit(p) && n.isDigit())))
            return false;
    }
    return true;
}
} // namespace

// Blanks are trimmed; unreadable text and values outside 0..1000000 give 0.
int wholeNumber(const QString &text)
{
    qint64 value = 0;
    if (!CellChecks::readDecimal(text.trimmed(), &value) || value < 0 || value > 1000000)
        return 0;
    return int(value);
}

// Only ASCII digits, '*' and '#' count; an empty string is not a dial string.
bool isDialString(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('*') && c != QLatin1Char('#'))
            return false;
    return true;
}

bool overlapsPattern(const QString &number, const QString &pattern)
{
    if (number.isEmpty() || pattern.isEmpty())
        return false;
    // Only the shorter length is compared, so "12" overlaps "1X5" because one begins the other.
    return sameOver(number, pattern, qMin(number.size(), pattern.size()));
}

bool matchesPattern(const QString &number, const QString &pattern)
{
    // Lengths must be equal: "123" matches "1X3" but not "1X".
    return !number.isEmpty() && number.size() == pattern.size() && sameOver(number, pattern, number.size());
}

bool overlapsPrefixCode(const QString &number, const QString &prefix, const QString &length)
{
    if (number.isEmpty() || prefix.isEmpty())
        return false;
    // A length of 0 (blank or unreadable) means any length.
    const int digits = wholeNumber(length);
    // The number is one of the prefix code's numbers.
    if (number.startsWith(prefix) && (digits == 0 || digits == number.size()))
        return true;
    // Every number of the prefix code begins with the number, so none of them can be dialled.
    return prefix.size() > number.size() && prefix.startsWith(number) && (digits == 0 || digits >= prefix.size());
}

bool overlapsCode(const QString &number, const QString &code)
{
    return !number.isEmpty() && !code.isEmpty() && (number.startsWith(code) || code.startsWith(number));
}

QString patternStem(const QString &pattern)
{
    QString stem = pattern.toUpper();
    // Only upper-case X is stripped, after upper-casing, so "12xX" gives "12".
    while (stem.endsWith(QLatin1Char('X')))
        stem.chop(1);
    return stem;
}

QList<const CheckInput::Port *> latestPorts(const CheckInput &input)
{
    QMap<int, const CheckInput::Port *> latest;
    for (const CheckInput::Port &port : input.ports)
        latest.insert(port.port, &port);
    QList<const CheckInput::Port *> out;
    for (const CheckInput::Port *port : std::as_const(latest))
        if (port->typeIndex > 0)
            out.append(port);
    return out;
}

QList<const CheckInput::Password *> latestPasswords(const CheckInput &input)
{
    QMap<int, const CheckInput::Password *> latest;
    for (const CheckInput::Password &entry : input.passwords)
        latest.insert(entry.entry, &entry);
    return latest.values();
}

} // namespace taroba::NumberMatch
