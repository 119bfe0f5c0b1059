#include "core/tables/grid/CsvDialect.h"

#include "core/base/TextCodec.h"

namespace taroba::CsvDialect {

namespace {

constexpr char Candidates[] = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};
constexpr QChar VerticalTab(11);

struct Counts {
    int outside = 0;
    int raw = 0;
};

Counts countIn(const QString &line, char c)
{
    Counts n;
    bool quoted = false;
    for (QChar ch : line) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        if (ch == QLatin1Char(c)) {
            ++n.raw;
            if (!quoted)
                ++n.outside;
        }
    }
    return n;
}

QStringList parseLine(const QString &line, QChar delimiter)
{
    QStringList fields;
    if (line.isEmpty())
        return fields;
    const int n = static_cast<int>(line.size());
    int pos = 0;
    while (true) {
        QString field;
        if (pos < n && line[pos] == QLatin1Char('"')) {
            int i = pos + 1;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Text between the closing quote and the next delimiter stays with the field.
            while (i < n && line[i] != delimiter)
                field += line[i++];
            pos = i;
        } else {
            int i = pos;
            while (i < n && line[i] != delimiter)
                ++i;
            field = line.mid(pos, i - pos);
            pos = i;
        }
        field.replace(VerticalTab, QStringLiteral("\r\n"));
        fields << field;
        if (pos >= n)
            break;
        ++pos; // skip the delimiter; a trailing delimiter leaves one more empty field
        if (pos == n) {
            fields << QString();
            break;
        }
    }
    return fields;
}

} // namespace

QString quoteCell(const QString &cell, bool guardDelimiters);

char chooseDelimiter(const QString &line1, const QString &line2)
{
    // The candidate found equally often in both lines and most often wins; the earlier wins a tie.
    auto pick = [&](auto value) -> int {
        int best = -1;
        int bestCount = 0;
        for (int i = 0; i < int(sizeof Candidates); ++i) {
            const int a = value(countIn(line1, Candidates[i]));
            const int b = value(countIn(line2, Candidates[i]));
            if (a == b && a > bestCount) {
                best = i;
                bestCount = a;
            }
        }
        return best;
    };
    int i = pick([](Counts c) { return c.outside; });
    if (i < 0)
        i = pick([](Counts c) { return c.raw; });
    if (i < 0) {
        int bestCount = 0;
        for (int k = 0; k < int(sizeof Candidates); ++k) {
            const int n = std::max(countIn(line1, Candidates[k]).raw, countIn(line2, Candidates[k]).raw);
            if (n > bestCount) {
                bestCount = n;
                i = k;
            }
        }
    }
    return i < 0 ? ',' : Candidates[i];
}

QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    int start = 0;
    const int n = static_cast<int>(bytes.size());
    while (start < n) {
        int end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        lines.append(bytes.mid(start, end - start));
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            end += 2;
        else if (end < n)
            end += 1;
        start = end;
    }
    return lines;
}

Rows read(const QByteArray &bytes, const TextCodec &codec)
{
    Rows rows;
    // Decode first: a double-byte character may carry a delimiter's byte in its second half. The
    // whole file is decoded at once (one converter, not one per line); no code page of the tables
    // has CR or LF inside a double-byte character, so the lines split as splitLines() splits them.
    const QString whole = codec.toUnicode(bytes);
    QStringList text;
    const int n = static_cast<int>(whole.size());
    int start = 0;
    while (start < n) {
        int end = start;
        while (end < n && whole[end] != QLatin1Char('\n') && whole[end] != QLatin1Char('\r'))
            ++end;
        text << whole.mid(start, end - start);
        if (end < n && whole[end] == QLatin1Char('\r') && end + 1 < n && whole[end + 1] == QLatin1Char('\n'))
            end += 2;
        else if (end < n)
            end += 1;
        start = end;
    }
    if (text.isEmpty())
        return rows;
    const QChar delimiter = QLatin1Char(chooseDelimiter(text.value(0), text.value(1)));
    rows.reserve(text.size());
    for (const QString &line : std::as_const(text))
        rows.append(parseLine(line, delimiter));
    return rows;
}

QString quoteCell(const QString &cell)
{
    return quoteCell(cell, false);
}

QString quoteCell(const QString &cell, bool guardDelimiters)
{
    if (cell.isEmpty())
        return QStringLiteral("\"\"");
    const bool comma = cell.contains(QLatin1Char(','));
    const bool quote = cell.contains(QLatin1Char('"'));
    // A line break kept raw would split the row on reading; it travels as a vertical tab, quoted.
    const bool lineBreak = cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
    bool delimiter = false;
    if (guardDelimiters)
        for (char c : Candidates)
            delimiter = delimiter || cell.contains(QLatin1Char(c));
    if (!comma && !quote && !lineBreak && !delimiter)
        return cell;
    QString text = cell;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (comma || lineBreak) {
        text.replace(QStringLiteral("\r\n"), QString(VerticalTab));
        text.replace(QLatin1Char('\r'), VerticalTab);
        text.replace(QLatin1Char('\n'), VerticalTab);
    }
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray write(const Rows &rows, const TextCodec &codec, bool *allConverted)
{
    int columns = 0;
    for (const QStringList &row : rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    // Every row gets every column, so that each line has as many fields as the widest.
    auto line = [&](int r, bool guard) {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells << quoteCell(rows[r].value(c), guard);
        return cells.join(QLatin1Char(','));
    };
    QStringList lines;
    lines.reserve(rows.size());
    // The reader picks the delimiter from the first two lines. Without commas (one column) every
    // cell holding another candidate is quoted; otherwise the first two lines are quoted that way
    // only when another candidate would beat the comma. Either way the file reads back as written.
    const bool oneColumn = columns <= 1;
    for (int r = 0; r < rows.size(); ++r)
        lines << line(r, oneColumn);
    if (!oneColumn && chooseDelimiter(lines.value(0), lines.value(1)) != ',') {
        for (int r = 0; r < std::min<int>(2, rows.size()); ++r)
            lines[r] = line(r, true);
    }
    // One conversion for the whole text: a converter per line costs more than the lines.
    bool ok = true;
    const QByteArray out = lines.isEmpty() ? QByteArray()
                                           : codec.fromUnicode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &ok);
    if (allConverted)
        *allConverted = ok;
    return out;
}

} // namespace taroba::CsvDialect
