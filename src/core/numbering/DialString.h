#pragma once

#include <QString>

namespace taroba::DialString {

// What a number of the library means to the exchange, one definition for every place that asks.
//
// A dial string is what a telephone can send: the digits 0 to 9 (ASCII only), "*" and "#".
//
// A route pattern stands for every number that begins with its stem: the pattern without its
// trailing "X" (either case). An "X" inside the stem stands for any one digit. The trailing X's say
// how many digits follow the stem, which the dial simulator shows but the matching does not ask:
// "0755" and "0755XX" are one pattern, "0755" and "07551" two, the longer the more specific.

// Digits, "*" and "#" only, at least one.
bool isDialString(const QString &text);
// Whether the text holds a digit the exchange does not read (a full-width or other non-ASCII digit).
bool hasForeignDigits(const QString &text);
// A whole number, blanks around it allowed; 0 when the text is none.
int wholeNumber(const QString &text);

// The pattern without its trailing X's, upper-cased.
QString patternStem(const QString &pattern);
// How many X's end the pattern.
int trailingDigits(const QString &pattern);
// Whether the route of this stem takes the number: the number begins with the stem (an empty stem,
// a pattern of X's only, takes every number).
bool stemTakes(const QString &stem, const QString &number);
// Whether two codes (numbers, access codes or stems) begin one with the other over the shorter of
// the two, an "X" of either standing for any digit; equal codes do, and an empty one begins every
// code (callers leave out codes that are not set).
bool beginEachOther(const QString &a, const QString &b);

} // namespace taroba::DialString
