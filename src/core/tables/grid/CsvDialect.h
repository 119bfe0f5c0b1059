#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace taroba {

class TextCodec;

// The CSV dialect of the table files. Reading picks the delimiter from the first two lines among
// , ; # TAB | @ * - + &, honours quoted fields with doubled quotes and turns a vertical tab into
// CR LF. Writing joins with commas, quotes where needed and ends every line with CR LF; a file of
// one line that the reader would split at another candidate is joined with that candidate
// instead. Whatever write() produces, read() gives back cell for cell.
namespace CsvDialect {

using Rows = QList<QStringList>;

// Every field of a file, read once: the file decoded into one text, each field a piece of it.
// Fields the reader had to change (quoted ones with doubled quotes, vertical tabs) are kept after
// the decoded lines. Loaders that turn codes into texts of their own read the pieces and copy only
// the fields they keep.
class Fields
{
public:
    qsizetype lineCount() const { return static_cast<qsizetype>(m_lineStarts.size()) - 1; }
    qsizetype fieldCount(qsizetype line) const;
    // Empty beyond the line's last field.
    QStringView field(qsizetype line, qsizetype column) const;
    // The field as a text of its own; a null text when empty.
    QString text(qsizetype line, qsizetype column) const;
    QChar delimiter() const { return m_delimiter; }

private:
    friend Fields parse(const QByteArray &bytes, const TextCodec &codec);
    struct Span {
        qsizetype offset;
        qsizetype length;
    };
    QString m_text;
    std::vector<Span> m_spans;
    std::vector<qsizetype> m_lineStarts{0}; // first span of each line, then one past the last
    QChar m_delimiter = QLatin1Char(',');
};

// When the comma splits the first two lines into the same number of fields (two or more), it wins:
// a title or value with dashes or plus signs must not split a whole file. Otherwise the candidate
// found equally often in both lines and most often wins, the earlier on a tie; then the same on raw
// counts; then the one most frequent in either line.
char chooseDelimiter(QStringView line1, QStringView line2);
// Splits raw bytes into lines at every CR LF, LF or CR, quoted or not: a line break inside a cell
// travels as a vertical tab.
QList<QByteArray> splitLines(const QByteArray &bytes);
Fields parse(const QByteArray &bytes, const TextCodec &codec);
Rows read(const QByteArray &bytes, const TextCodec &codec);
QByteArray write(const Rows &rows, const TextCodec &codec, bool *allConverted = nullptr);
QString quoteCell(const QString &cell);

} // namespace CsvDialect

} // namespace taroba
