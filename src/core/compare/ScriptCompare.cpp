/*
 * Compares two voice scripts line by line. Each script is split into lines, and every distinct
 * byte string in both scripts gets one shared integer id. lineEdits trims the common head and tail
 * of the id sequences and runs Myers' search on the middle part. compare then joins a removed
 * keyed line with an added line of the same section, key spelling and repeat whose value differs,
 * and reports that pair as one Changed entry. Every other removed or added line is reported by its
 * line number and text.
 */
#include "core/compare/ScriptCompare.h"

#include "core/base/TextCodec.h"
#include "core/compare/CompareWords.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace taroba::ScriptCompare {

namespace {

// Myers' search for a shortest edit script of a[0..n) into b[0..m); false when it needs more than
// limit steps. Each round keeps only the part of the frontier it can reach, so memory grows with the
// square of the distance, not with the length of the files.
bool shortestEdits(const int *a, int n, const int *b, int m, int limit, std::vector<Edit> *out)
{
    // The search stops after limit rounds even when n + m is larger. When n + m is 0, round 0
    // already reaches the end and the script comes out empty.
    const int dMax = std::min(n + m, limit);
    // v[off + k] holds the furthest x reached on diagonal k = x - y. off keeps k from -dMax-1 to
    // dMax+1 in range, because the k-1 and k+1 reads go one diagonal past the round.
    const int off = dMax + 1;
    std::vector<int> v(static_cast<size_t>(2 * dMax + 3), 0);
    std::vector<std::vector<int>> trace;
    for (int d = 0; d <= dMax; ++d) {
        // Copies the frontier as it stands before round d, diagonals -d-1 to d+1. So trace[d]
        // holds what round d-1 left, and the walk back reads it at index key + d + 1.
        trace.emplace_back(v.begin() + (off - d - 1), v.begin() + (off + d + 2));
        for (int k = -d; k <= d; k += 2) {
            // Moves down from diagonal k+1 (a line of b added) at the lower edge, or when k+1
            // reaches further. Otherwise it moves right from k-1 (a line of a removed), one step
            // further in x.
            int x = (k == -d || (k != d && v[size_t(off + k - 1)] < v[size_t(off + k + 1)])) ? v[size_t(off + k + 1)]
                                                                                           : v[size_t(off + k - 1)] + 1;
            int y = x - k;
            // Equal lines are followed diagonally at no cost.
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[size_t(off + k)] = x;
            // Only a point past both ends finishes the search.
            if (x < n || y < m)
                continue;
            // Walk back from the end through the kept frontiers.
            std::vector<Edit> reversed;
            x = n;
            y = m;
            for (int step = d; step >= 0; --step) {
                const std::vector<int> &front = trace[size_t(step)];
                auto at = [&](int key) { return front[size_t(key + step + 1)]; };
                const int key = x - y;
                // Repeats the forward rule, so the walk back picks the same move the search made.
                const int prevKey = (key == -step || (key != step && at(key - 1) < at(key + 1))) ? key + 1 : key - 1;
                const int prevX = at(prevKey);
                const int prevY = prevX - prevKey;
                while (x > prevX && y > prevY) {
                    reversed.push_back({Edit::Keep, x - 1, y - 1});
                    --x;
                    --y;
                }
                if (step > 0)
                    reversed.push_back(x == prevX ? Edit{Edit::Add, -1, y - 1} : Edit{Edit::Remove, x - 1, -1});
                x = prevX;
                y = prevY;
            }
            out->assign(reversed.rbegin(), reversed.rend());
            return true;
        }
    }
    return false;
}

// One line of a script without its '\n' and any trailing '\r'. bytes decide equality, and the
// other fields serve the pairing and the report.
struct ScriptLine {
    QByteArray bytes;
    QString text;
    QString section; // as written, of the section the line is in; empty before the first
    QString key;     // KEYn or TIMEOUT as written; empty for any other line
    QString value;   // the value of a keyed line, trimmed
    // 1 for the first time a key appears in its section, 2 for the next, and so on. 0 for a line
    // with no key.
    int occurrence = 0;
};

// Must match the whole name, in any letter case.
bool isKeyName(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("^(KEY[0-9]+|TIMEOUT)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(key).hasMatch();
}

QList<ScriptLine> readScript(const QByteArray &bytes)
{
    QList<ScriptLine> lines;
    QList<QByteArray> raw = bytes.split('\n');
    if (!raw.isEmpty() && raw.constLast().isEmpty())
        raw.removeLast(); // the end of the last line, not a line of its own
    QString section;
    QHash<QString, int> seen;
    for (QByteArray &piece : raw) {
        if (piece.endsWith('\r'))
            piece.chop(1);
        ScriptLine line;
        line.bytes = piece;
        line.text = TextCodec::ansi().toUnicode(piece);
        const QString trimmed = line.text.trimmed();
        // A line beginning with '[' opens a section. Lines before the first section, or after
        // "[]", never get a key.
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // "[ DAY ] x" gives "DAY". Without ']', the name is everything after '['.
            section = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
        } else if (!section.isEmpty()) {
            const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
            // equals > 0 requires at least one character before '='.
            const QString key = equals > 0 ? trimmed.left(equals).trimmed() : QString();
            if (isKeyName(key)) {
                line.key = key;
                line.value = trimmed.mid(equals + 1).trimmed();
                // Counted per section and per key as written, so "Key1" and "KEY1" count
                // separately.
                line.occurrence = ++seen[section + QChar(0x1f) + key];
            }
        }
        line.section = section;
        lines.append(std::move(line));
    }
    return lines;
}

QString identityOf(const ScriptLine &line)
{
    return line.section + QChar(0x1f) + line.key + QChar(0x1f) + QString::number(line.occurrence);
}

} // namespace

// Example: a = [1,2,3,4] and b = [1,5,3,4] give start 1 and endA = endB = 2. The search on [2]
// against [5] yields Remove 0 and Add 0, shifted to Remove 1 and Add 1. The result is Keep 0/0,
// Remove 1, Add 1, Keep 2/2, Keep 3/3.
QList<Edit> lineEdits(const QList<int> &a, const QList<int> &b, int maxDistance)
{
    const int sizeA = int(a.size());
    const int sizeB = int(b.size());
    int start = 0;
    while (start < sizeA && start < sizeB && a.at(start) == b.at(start))
        ++start;
    int endA = sizeA;
    int endB = sizeB;
    // Stops at start, so no line counts in both head and tail. For example, a = [1,1] and b = [1]
    // give a head of 1, no tail, and Remove 1.
    while (endA > start && endB > start && a.at(endA - 1) == b.at(endB - 1)) {
        --endA;
        --endB;
    }
    QList<Edit> edits;
    for (int i = 0; i < start; ++i)
        edits.append({Edit::Keep, i, i});
    std::vector<Edit> middle;
    if (shortestEdits(a.constData() + start, endA - start, b.constData() + start, endB - start, maxDistance, &middle)) {
        for (const Edit &edit : middle)
            edits.append({edit.kind, edit.a < 0 ? -1 : edit.a + start, edit.b < 0 ? -1 : edit.b + start});
    } else {
        // Past maxDistance, the middle is reported as all removed and then all added.
        for (int i = start; i < endA; ++i)
            edits.append({Edit::Remove, i, -1});
        for (int j = start; j < endB; ++j)
            edits.append({Edit::Add, -1, j});
    }
    for (int i = 0; endA + i < sizeA; ++i)
        edits.append({Edit::Keep, endA + i, endB + i});
    return edits;
}

void compare(const CompareWords &words, const QString &fileName, const QByteArray &before, const QByteArray &after,
             QList<LibraryChange> *changes)
{
    const QList<ScriptLine> a = readScript(before);
    const QList<ScriptLine> b = readScript(after);
    // One table for both scripts, so equal bytes get equal ids on either side.
    QHash<QByteArray, int> ids;
    auto idsOf = [&ids](const QList<ScriptLine> &lines) {
        QList<int> out;
        out.reserve(lines.size());
        for (const ScriptLine &line : lines) {
            auto found = ids.constFind(line.bytes);
            if (found == ids.cend())
                found = ids.insert(line.bytes, int(ids.size()));
            out.append(found.value());
        }
        return out;
    };
    const QList<int> idsA = idsOf(a);
    const QList<int> idsB = idsOf(b);
    const QList<Edit> edits = lineEdits(idsA, idsB);

    // A keyed line removed and the same key added (same section, same spelling, same repeat) with
    // another value is one change of that key.
    QHash<QString, int> addedKeys;
    // occurrence makes each identity unique within b, so each identity maps to at most one added
    // line.
    for (const Edit &edit : edits)
        if (edit.kind == Edit::Add && !b.at(edit.b).key.isEmpty())
            addedKeys.insert(identityOf(b.at(edit.b)), edit.b);
    QList<bool> paired(b.size(), false);
    QHash<int, int> partnerOf; // removed line -> added line that changes the same key
    for (const Edit &edit : edits) {
        if (edit.kind != Edit::Remove || a.at(edit.a).key.isEmpty())
            continue;
        const ScriptLine &line = a.at(edit.a);
        const int partner = addedKeys.value(identityOf(line), -1);
        // An equal value leaves the pair as a removal and an addition. For example, "KEY1=8030"
        // against "KEY1 = 8030" still shows its spelling difference.
        if (partner >= 0 && !paired.at(partner) && b.at(partner).value != line.value) {
            paired[partner] = true;
            partnerOf.insert(edit.a, partner);
        }
    }
    // Output follows the edit order. A paired change appears where its removed line stood, and its
    // added line is skipped.
    for (const Edit &edit : edits) {
        if (edit.kind == Edit::Remove) {
            const ScriptLine &line = a.at(edit.a);
            const int partner = partnerOf.value(edit.a, -1);
            if (partner >= 0)
                changes->append({fileName, QLatin1Char('[') + line.section + QLatin1Char(']'), line.key, line.value,
                                 b.at(partner).value});
            else
                changes->append({fileName, words.place(CompareWords::Line, QString::number(edit.a + 1)), QString(),
                                 line.text, QString(), LibraryChange::Kind::Removed});
        } else if (edit.kind == Edit::Add && !paired.at(edit.b)) {
            // Line numbers are 1-based.
            changes->append({fileName, words.place(CompareWords::Line, QString::number(edit.b + 1)), QString(),
                             QString(), b.at(edit.b).text, LibraryChange::Kind::Added});
        }
    }
}

} // namespace taroba::ScriptCompare
