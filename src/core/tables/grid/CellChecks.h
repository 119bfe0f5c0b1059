#pragma once

#include <QString>
#include <QStringList>

namespace taroba {

// The checks that table rules share. Every length limit of the table files counts bytes of the
// process code page, not characters.
namespace CellChecks {

bool isAsciiDigit(QChar c);
// Every character is an ASCII digit or one of extra (an empty text passes).
bool onlyDigits(const QString &text, const QString &extra = QString());
// Every character is one of allowed (an empty text passes).
bool onlyCharacters(const QString &text, const QString &allowed);
// Strict decimal reading: optional sign and digits only, at most 18 digits, nothing else.
bool readDecimal(const QString &text, qint64 *value);
bool readDecimal(QStringView text, qint64 *value);
bool wholeNumberIn(const QString &text, qint64 low, qint64 high);

// Length of text in bytes of the process code page.
int byteLength(const QString &text);
bool fitsBytes(const QString &text, int maxBytes);
// Whether the process code page has a code for every character of text.
bool encodable(const QString &text);

// The first character of text that a table file without quoting cannot hold: the comma (it would
// split the line), a double quote (the reader takes it as the start of a quoted field), a line
// break or a vertical tab (the reader turns it into a line break). A null QChar when there is none.
QChar unquotableCharacter(QStringView text);
// How such a character is named in a message: the character itself, or a word for the invisible.
QString characterName(QChar c);

// Index in codes of the first entry other than codes[except] that equals code, begins with it or
// starts it (two codes where one is a prefix of the other cannot both be dialled); -1 when none.
// Empty codes never conflict.
int prefixConflict(const QString &code, const QStringList &codes, int except = -1);

} // namespace CellChecks

// Puts arg in place of the first placeholder (%s, %d and their width forms) of a pack text.
QString formatPackText(const QString &text, const QString &arg);

} // namespace taroba
