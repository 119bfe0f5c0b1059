#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

class TextCodec;

// The CSV dialect of the table files. Reading picks the delimiter from the first two lines among
// , ; # TAB | @ * - + &, honours quoted fields with doubled quotes and turns a vertical tab into
// CR LF. Writing joins with commas, quotes where needed and ends every line with CR LF.
// Whatever write() produces, read() gives back cell for cell.
namespace CsvDialect {

using Rows = QList<QStringList>;

char chooseDelimiter(const QString &line1, const QString &line2);
// Splits raw bytes into lines at every CR LF, LF or CR, quoted or not: a line break inside a cell
// travels as a vertical tab.
QList<QByteArray> splitLines(const QByteArray &bytes);
Rows read(const QByteArray &bytes, const TextCodec &codec);
QByteArray write(const Rows &rows, const TextCodec &codec, bool *allConverted = nullptr);
QString quoteCell(const QString &cell);

} // namespace CsvDialect

} // namespace taroba
