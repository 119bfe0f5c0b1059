#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

class TLanguage_Pack;

// The checks of the free-text cells of the dial-plan tables whose files store a value without
// quotes: the prefix codes, the wireless routes, the direct route classes and the VPN prefixes.
namespace FreeTextCheck {

// The first character of value that its file cannot hold as it stands: a comma, a double quote, a
// line break or a vertical tab; with blanksSplit also a blank or another control character (the
// value list of the VPN prefixes ends an item there). A null QChar when there is none.
QChar offendingCharacter(const QString &value, bool blanksSplit = false);

// Why a typed value is refused, in the words of the pack (texts 870 and 871); empty when the value
// can be stored.
QString refusal(const QString &value, const TLanguage_Pack &pack, bool blanksSplit = false);

// Why a cell cannot be saved as it stands, naming its row and column title (text 922); empty when it
// can be. tableName prefixes the text so the user knows which file stopped.
QString saveProblem(const QString &tableName, int row, const QString &columnTitle, const QString &value,
                    const TLanguage_Pack &pack, bool blanksSplit = false);

// Whether a value read from a file cannot be written back as it came: a character of
// offendingCharacter, or bytes the code page could not decode.
bool unwritableAsRead(const QString &value, bool blanksSplit = false);

// Message of text 921 listing the rows read whose values cannot be written back as they are.
QString unwritableRowsMessage(const QList<int> &rows, const TLanguage_Pack &pack);

// The whole text of a file in the code page; ASCII needs no converter. *converted false when a
// character has no code.
QByteArray encodeText(const QString &text, bool *converted);

// "3, 17, 40": numbers joined for a message.
QString numberList(const QList<int> &numbers);

} // namespace FreeTextCheck

} // namespace taroba
