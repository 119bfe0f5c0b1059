#include "core/tables/grid/CsvDialect.h"

#include "core/base/TextCodec.h"
#include "core/base/TextConverter.h"

#include <algorithm>

namespace taroba::CsvDialect {

namespace {

constexpr char Candidates[] = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};
constexpr int CandidateCount = int(sizeof Candidates);
constexpr QChar VerticalTab(11);
constexpr QChar Quote(u'"');

struct Counts {
    int outside[CandidateCount] = {};
    int raw[CandidateCount] = {};
};

int candidateIndex(QChar ch)
{
    if (ch.unicode() >= 0x80)
        return -1;
    for (int i = 0; i < CandidateCount; ++i)
        if (ch.unicode() == static_cast<unsigned char>(Candidates[i]))
            return i;
    return -1;
}

Counts countIn(QStringView line)
{
    Counts n;
    bool quoted = false;
    for (QChar ch : line) {
        if (ch == Quote)
            quoted = !quoted;
        const int i = candidateIndex(ch);
        if (i >= 0) {
            ++n.raw[i];
            if (!quoted)
                ++n.outside[i];
        }
    }
    return n;
}

// Where the field that starts at pos ends (at the delimiter or the line's end), as the reader
// splits it: a field opening with a quote runs to the closing quote, then to the delimiter.
qsizetype fieldEnd(QStringView line, qsizetype pos, QChar delimiter)
{
    const qsizetype n = line.size();
    if (pos < n && line[pos] == Quote) {
        qsizetype i = pos + 1;
        while (i < n) {
            if (line[i] == Quote) {
                if (i + 1 < n && line[i + 1] == Quote) {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
        pos = i;
    }
    while (pos < n && line[pos] != delimiter)
        ++pos;
    return pos;
}

// Fields of a line as the reader splits it; a trailing delimiter leaves one more empty field.
int fieldCount(QStringView line, QChar delimiter)
{
    if (line.isEmpty())
        return 0;
    int count = 0;
    qsizetype pos = 0;
    while (true) {
        pos = fieldEnd(line, pos, delimiter);
        ++count;
        if (pos >= line.size())
            return count;
        if (++pos == line.size())
            return count + 1;
    }
}

// The field's text as the reader gives it: quotes undone, vertical tabs as CR LF.
void unquote(QStringView field, QString &out)
{
    qsizetype i = 0;
    const qsizetype n = field.size();
    auto put = [&out](QChar ch) {
        if (ch == VerticalTab)
            out.append(QLatin1StringView("\r\n"));
        else
            out.append(ch);
    };
    if (n > 0 && field[0] == Quote) {
        i = 1;
        while (i < n) {
            if (field[i] == Quote) {
                if (i + 1 < n && field[i + 1] == Quote) {
                    out.append(Quote);
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            put(field[i++]);
        }
    }
    // Text between the closing quote and the next delimiter stays with the field.
    while (i < n)
        put(field[i++]);
}

// The cell as written: quoted where the standard rules say so, and also where it holds one of
// the characters of guarded (delimiters the reader might pick for this file).
QString quoted(const QString &cell, QLatin1StringView guarded)
{
    if (cell.isEmpty())
        return QStringLiteral("\"\"");
    const bool comma = cell.contains(QLatin1Char(','));
    const bool quote = cell.contains(Quote);
    // A line break kept raw would split the row on reading; it travels as a vertical tab, quoted.
    const bool lineBreak = cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
    bool delimiter = false;
    for (char c : guarded)
        delimiter = delimiter || cell.contains(QLatin1Char(c));
    if (!comma && !quote && !lineBreak && !delimiter)
        return cell;
    QString text = cell;
    text.replace(Quote, QStringLiteral("\"\""));
    if (comma || lineBreak) {
        text.replace(QStringLiteral("\r\n"), QString(VerticalTab));
        text.replace(QLatin1Char('\r'), VerticalTab);
        text.replace(QLatin1Char('\n'), VerticalTab);
    }
    return Quote + text + Quote;
}

} // namespace

char chooseDelimiter(QStringView line1, QStringView line2)
{
    const int commas = fieldCount(line1, QLatin1Char(','));
    if (commas >= 2 && commas == fieldCount(line2, QLatin1Char(',')))
        return ',';
    const Counts a = countIn(line1);
    const Counts b = countIn(line2);
    // The candidate found equally often in both lines and most often wins; the earlier wins a tie.
    auto pick = [&](const int(&x)[CandidateCount], const int(&y)[CandidateCount]) {
        int best = -1;
        int bestCount = 0;
        for (int i = 0; i < CandidateCount; ++i) {
            if (x[i] == y[i] && x[i] > bestCount) {
                best = i;
                bestCount = x[i];
            }
        }
        return best;
    };
    int i = pick(a.outside, b.outside);
    if (i < 0)
        i = pick(a.raw, b.raw);
    if (i < 0) {
        int bestCount = 0;
        for (int k = 0; k < CandidateCount; ++k) {
            const int n = std::max(a.raw[k], b.raw[k]);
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
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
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

qsizetype Fields::fieldCount(qsizetype line) const
{
    if (line < 0 || line >= lineCount())
        return 0;
    return m_lineStarts[static_cast<size_t>(line + 1)] - m_lineStarts[static_cast<size_t>(line)];
}

QStringView Fields::field(qsizetype line, qsizetype column) const
{
    if (column < 0 || column >= fieldCount(line))
        return {};
    const Span &s = m_spans[static_cast<size_t>(m_lineStarts[static_cast<size_t>(line)] + column)];
    return QStringView(m_text).sliced(s.offset, s.length);
}

QString Fields::text(qsizetype line, qsizetype column) const
{
    const QStringView f = field(line, column);
    return f.isEmpty() ? QString() : f.toString();
}

Fields parse(const QByteArray &bytes, const TextCodec &codec)
{
    Fields out;
    // Lines are split on the bytes and decoded each on its own, through one converter: a
    // double-byte character may carry a delimiter's byte in its second half, never a line end.
    struct Range {
        qsizetype start;
        qsizetype end;
    };
    QList<Range> lines;
    lines.reserve(bytes.size() / 64 + 1);
    out.m_text.reserve(bytes.size());
    TextConverter converter(codec);
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        const qsizetype textStart = out.m_text.size();
        converter.appendToUnicode(out.m_text, QByteArrayView(data + start, end - start));
        lines.append({textStart, out.m_text.size()});
        if (end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n')
            end += 2;
        else if (end < n)
            end += 1;
        start = end;
    }
    const QStringView text(out.m_text);
    auto lineView = [&](qsizetype i) {
        return i < lines.size() ? text.sliced(lines[i].start, lines[i].end - lines[i].start) : QStringView();
    };
    const QChar delimiter = QLatin1Char(chooseDelimiter(lineView(0), lineView(1)));
    out.m_delimiter = delimiter;

    // Fields the reader changes are written after the lines, into extra.
    const qsizetype extraBase = out.m_text.size();
    QString extra;
    out.m_spans.reserve(static_cast<size_t>(bytes.size() / 3 + lines.size()));
    out.m_lineStarts.reserve(static_cast<size_t>(lines.size() + 1));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringView line = lineView(l);
        const qsizetype base = lines[l].start;
        qsizetype pos = 0;
        while (!line.isEmpty()) {
            const qsizetype end = fieldEnd(line, pos, delimiter);
            const QStringView field = line.sliced(pos, end - pos);
            const bool quoted = !field.isEmpty() && field[0] == Quote;
            const bool plainQuoted = quoted && field.size() >= 2 && field.back() == Quote
                                     && !field.sliced(1, field.size() - 2).contains(Quote);
            if (!field.contains(VerticalTab) && (!quoted || plainQuoted)) {
                // The common case: the field is a piece of the line as it stands.
                const qsizetype skip = quoted ? 1 : 0;
                out.m_spans.push_back({base + pos + skip, field.size() - 2 * skip});
            } else {
                const qsizetype at = extra.size();
                unquote(field, extra);
                out.m_spans.push_back({extraBase + at, extra.size() - at});
            }
            pos = end;
            if (pos >= line.size())
                break;
            if (++pos == line.size()) {
                out.m_spans.push_back({0, 0});
                break;
            }
        }
        out.m_lineStarts.push_back(static_cast<qsizetype>(out.m_spans.size()));
    }
    out.m_text.append(extra);
    return out;
}

Rows read(const QByteArray &bytes, const TextCodec &codec)
{
    const Fields fields = parse(bytes, codec);
    Rows rows;
    rows.reserve(fields.lineCount());
    for (qsizetype l = 0; l < fields.lineCount(); ++l) {
        const qsizetype count = fields.fieldCount(l);
        QStringList cells(count);
        for (qsizetype c = 0; c < count; ++c)
            cells[c] = fields.text(l, c);
        rows.append(std::move(cells));
    }
    return rows;
}

QString quoteCell(const QString &cell)
{
    return quoted(cell, {});
}

QByteArray write(const Rows &rows, const TextCodec &codec, bool *allConverted)
{
    int columns = 0;
    for (const QStringList &row : rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    // Every row gets every column, so that each line has as many fields as the widest.
    auto line = [&](int r, QChar delimiter, QLatin1StringView guarded) {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells << quoted(rows[r].value(c), guarded);
        return cells.join(delimiter);
    };
    // The reader picks the delimiter from the first two lines; the file must split under its pick
    // into the cells written.
    // - One column: no delimiter separates cells, so whatever the reader picks, it must split no
    //   cell: every cell holding a candidate is quoted.
    // - Two lines or more: written with commas, the first two lines have as many fields each (two
    //   or more), and the comma wins.
    // - A single line of two columns or more: the reader has only raw counts to go by, quoted
    //   characters included, so quoting changes nothing. When another candidate is more frequent
    //   than the comma, the line is joined with that candidate instead, cells holding it quoted:
    //   it only gains by that, and the reader picks it. Every other file keeps its commas.
    const QLatin1StringView allCandidates(Candidates, CandidateCount);
    const bool oneColumn = columns <= 1;
    QStringList lines;
    lines.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        lines << line(r, QLatin1Char(','), oneColumn ? allCandidates : QLatin1StringView());
    if (!oneColumn && rows.size() == 1) {
        const char delimiter = chooseDelimiter(lines.first(), QStringView());
        if (delimiter != ',')
            lines.first() = line(0, QLatin1Char(delimiter), QLatin1StringView(&delimiter, 1));
    }
    QByteArray out;
    qsizetype size = 0;
    for (const QString &text : std::as_const(lines))
        size += text.size() + 2;
    out.reserve(size);
    TextConverter converter(codec);
    bool ok = true;
    for (const QString &text : std::as_const(lines)) {
        ok = converter.appendFromUnicode(out, text) && ok;
        out += "\r\n";
    }
    if (allConverted)
        *allConverted = ok;
    return out;
}

} // namespace taroba::CsvDialect
