#pragma once

#include "core/check/CheckInput.h"

#include <QList>
#include <QString>

namespace taroba::NumberMatch {

// A whole number; 0 when the text is none.
int wholeNumber(const QString &text);
// Digits, "*" and "#" only, at least one.
bool isDialString(const QString &text);

// A route pattern and a number take each other's digits: over the shorter of the two, every digit
// of the number is the pattern's, or the pattern's "X" (any digit) stands there.
bool overlapsPattern(const QString &number, const QString &pattern);
// The number is one the pattern routes: same length and every digit matched.
bool matchesPattern(const QString &number, const QString &pattern);
// A prefix code (with the length of the numbers it stands for; empty when not given) takes the
// number, or the number takes every number the prefix code stands for.
bool overlapsPrefixCode(const QString &number, const QString &prefix, const QString &length);
// One of the two begins with the other (an equal pair included).
bool overlapsCode(const QString &number, const QString &code);
// A pattern without its trailing "X": two patterns equal so route the same numbers.
QString patternStem(const QString &pattern);

// The line that holds a port in the end (a later line for the same port replaces an earlier one),
// in port order, for ports whose type keeps fields.
QList<const CheckInput::Port *> latestPorts(const CheckInput &input);
QList<const CheckInput::Password *> latestPasswords(const CheckInput &input);

} // namespace taroba::NumberMatch
