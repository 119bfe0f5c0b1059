/*
 * Turns two written versions of one library file into LibraryChange entries appended to the
 * caller's list. compare picks the method by file name: the script file goes to ScriptCompare, the
 * settings file to the INI reader, the prefix code and time switch tables to GridCompare when both
 * shown grids have rows, and TP.csv first to the port codec. Other tables are parsed as CSV and
 * their column titles are resolved from the shown grids into CsvFile::titles. They are then either
 * paired by key columns (keyRows, then compareKeyed) or matched as whole rows (compareRows). For
 * Rtn.csv and Srv.csv, compareGroupNames runs before compareKeyed, so a group's name is reported
 * once per group and skipped per row.
 */
#include "core/compare/FileCompare.h"

#include "core/base/TextCodec.h"
#include "core/compare/CompareWords.h"
#include "core/compare/ScriptCompare.h"
#include "core/settings/HostSettingKeys.h"
#include "core/tables/grid/CsvDialect.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace taroba::FileCompare {

namespace {

using Rows = QList<QStringList>;

// A table file: the title line (when the file has one) and the rows below it.
struct CsvFile {
    QStringList header;
    QStringList titles; // the header with the grid's titles, when the grid gives one to every column
    Rows rows;
};

// Whitespace-only cells count as empty, and a row with no cells is blank.
bool isBlank(const QStringList &row)
{
    for (const QString &cell : row)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}

// The header is taken before blank rows are dropped, so the first line is the header even when it
// is blank. Dropping blank rows keeps trailing empty lines from showing up as removed rows.
CsvFile readCsv(const QByteArray &bytes, bool hasHeader)
{
    CsvFile file;
    Rows rows = CsvDialect::read(bytes, TextCodec::ansi());
    if (hasHeader && !rows.isEmpty())
        file.header = rows.takeFirst();
    for (QStringList &row : rows)
        if (!isBlank(row))
            file.rows.append(std::move(row));
    return file;
}

// A missing cell reads as an empty string, so a short row equals a longer one whose extra cells
// are empty: cellOf({"a"}, 3) gives "", and QString() compares equal to "".
QString cellOf(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

// Built once. It matches a whole title ending in an underscore and exactly three digits. The first
// group is greedy, so "Route_Name_004" gives "Route_Name" and "004", while "Port_01" does not
// match.
const QRegularExpression &fieldIdPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.*)_(\\d{3})$"));
    return pattern;
}

// The column whose title ends with "_" and the field id; fallback when no title carries it.
int columnOf(const QStringList &header, const char *id, int fallback)
{
    // The first matching column wins, and the id is compared as text, so it must be given with all
    // three digits.
    for (int c = 0; c < header.size(); ++c) {
        const QRegularExpressionMatch m = fieldIdPattern().match(header.at(c).trimmed());
        if (m.hasMatch() && m.captured(2) == QLatin1String(id))
            return c;
    }
    return fallback;
}

// The titles of the columns: the grid's where known, else the file's header.
const QStringList &titlesOf(const CsvFile &a, const CsvFile &b)
{
    // compare gives b the same titles as a, so this branch is normally taken; otherwise b's header
    // is used, then a's when b has none.
    if (!b.titles.isEmpty())
        return b.titles;
    return b.header.isEmpty() ? a.header : b.header;
}

// The title a change names: the column's title without its field id.
QString titleOf(const QStringList &header, int column)
{
    const QString title = cellOf(header, column).trimmed();
    const QRegularExpressionMatch m = fieldIdPattern().match(title);
    // Example: "Name_003" yields "Name"; "_003" or an empty cell leaves nothing, so column 4 is
    // named "5".
    const QString bare = m.hasMatch() ? m.captured(1) : title;
    return bare.isEmpty() ? QString::number(column + 1) : bare;
}

// A whole row as a change shows it: its cells as the file holds them, masked ones masked, the
// empty cells at the end left off.
QString rowText(QStringList row, const QSet<int> &maskedColumns)
{
    // row is taken by value, so masking leaves the caller's row alone. Out-of-range indexes, such
    // as the -1 that columnOf may return, are ignored.
    for (int c : maskedColumns)
        if (c >= 0 && c < row.size())
            row[c] = masked(row.at(c));
    // Only exactly empty cells are dropped, so {"a","","b","",""} becomes "a,,b" while a trailing
    // " " stays.
    while (!row.isEmpty() && row.constLast().isEmpty())
        row.removeLast();
    return row.join(QLatin1Char(','));
}

struct KeyedRow {
    // key pairs a row with its counterpart on the other side; where is the place text its changes
    // show.
    QString key;   // unique within the file: a repeated key counts its repeats
    QString where;
    QStringList row;
};

QList<KeyedRow> keyRows(const Rows &rows, const QList<int> &keyColumns,
                        const std::function<QString(const QStringList &)> &whereOf)
{
    QList<KeyedRow> out;
    QHash<QString, int> seen;
    for (const QStringList &row : rows) {
        QStringList parts;
        for (int c : keyColumns)
            parts << cellOf(row, c).trimmed();
        const QString base = parts.join(QChar(0x1f));
        // The repeat count makes keys unique. Two rows keyed 5 get repeats 1 and 2, so the nth
        // occurrence on one side pairs with the nth on the other, and the second shows " #2".
        const int repeat = ++seen[base];
        QString where = whereOf(parts);
        if (repeat > 1)
            where += QStringLiteral(" #%1").arg(repeat);
        out.append({base + QChar(0x1e) + QString::number(repeat), where, row});
    }
    return out;
}

struct KeyedLayout {
    QList<int> keyColumns;
    // Receives the trimmed key cells and returns the place text.
    std::function<QString(const QStringList &)> whereOf;
    QSet<int> skipColumns;   // compared elsewhere or only a running number
    QSet<int> maskedColumns; // passwords
};

// Changes come in A's row order (a removal, or one change per differing field), followed by B's
// unmatched rows as additions.
void compareKeyed(const QString &fileName, const CsvFile &a, const CsvFile &b, const KeyedLayout &layout,
                  QList<LibraryChange> *changes)
{
    const QList<KeyedRow> rowsA = keyRows(a.rows, layout.keyColumns, layout.whereOf);
    const QList<KeyedRow> rowsB = keyRows(b.rows, layout.keyColumns, layout.whereOf);
    // Keys from keyRows are unique, so each B row gets its own index entry.
    QHash<QString, int> indexB;
    for (int i = 0; i < rowsB.size(); ++i)
        indexB.insert(rowsB.at(i).key, i);
    QSet<QString> keysA;
    const QStringList &header = titlesOf(a, b);
    const QSet<int> keyColumns(layout.keyColumns.cbegin(), layout.keyColumns.cend());

    for (const KeyedRow &rowA : rowsA) {
        keysA.insert(rowA.key);
        const auto found = indexB.constFind(rowA.key);
        if (found == indexB.cend()) {
            changes->append({fileName, rowA.where, QString(), rowText(rowA.row, layout.maskedColumns), QString(),
                             LibraryChange::Kind::Removed});
            continue;
        }
        const QStringList &rowB = rowsB.at(*found).row;
        // The wider row sets the column count; missing cells compare as empty.
        const int columns = std::max(rowA.row.size(), rowB.size());
        for (int c = 0; c < columns; ++c) {
            // Key cells are left out because paired rows hold them equal after trimming.
            if (keyColumns.contains(c) || layout.skipColumns.contains(c))
                continue;
            const QString before = cellOf(rowA.row, c);
            const QString after = cellOf(rowB, c);
            if (before == after)
                continue;
            const bool hide = layout.maskedColumns.contains(c);
            changes->append({fileName, rowA.where, titleOf(header, c), hide ? masked(before) : before,
                             hide ? masked(after) : after});
        }
    }
    for (const KeyedRow &rowB : rowsB)
        if (!keysA.contains(rowB.key))
            changes->append({fileName, rowB.where, QString(), QString(), rowText(rowB.row, layout.maskedColumns),
                             LibraryChange::Kind::Added});
}

// A name kept once per group (or class) on the first row that gives it.
void compareGroupNames(const QString &fileName, const CsvFile &a, const CsvFile &b, int groupColumn,
                       int nameColumn, const std::function<QString(const QString &)> &whereOf,
                       QList<LibraryChange> *changes)
{
    // order is shared by both calls, so groups are listed A's first, then those only B has.
    // names[group] inserts an empty entry, which the first non-empty name cell of the group then
    // fills.
    auto namesOf = [&](const CsvFile &file, QStringList *order) {
        QHash<QString, QString> names;
        for (const QStringList &row : file.rows) {
            const QString group = cellOf(row, groupColumn).trimmed();
            if (!order->contains(group))
                order->append(group);
            QString &name = names[group];
            if (name.isEmpty())
                name = cellOf(row, nameColumn);
        }
        return names;
    };
    QStringList order;
    // A must be read before B for the order described above.
    const QHash<QString, QString> namesA = namesOf(a, &order);
    const QHash<QString, QString> namesB = namesOf(b, &order);
    const QString title = titleOf(titlesOf(a, b), nameColumn);
    for (const QString &group : order) {
        // A group found on one side only shows an empty before or after.
        const QString before = namesA.value(group);
        const QString after = namesB.value(group);
        if (before != after)
            changes->append({fileName, whereOf(group), title, before, after});
    }
}

// Rows without a key: a row counts as changed only when the other side lacks it (as often).
void compareRows(const CompareWords &words, const QString &fileName, const CsvFile &a, const CsvFile &b,
                 QList<LibraryChange> *changes)
{
    // identity drops trailing blank cells but keeps the rest untrimmed, so "a,b, " and "a,b" match
    // while " a,b" does not.
    auto identity = [](const QStringList &row) {
        QStringList cells = row;
        while (!cells.isEmpty() && cells.constLast().trimmed().isEmpty())
            cells.removeLast();
        return cells.join(QChar(0x1f));
    };
    auto countOf = [&](const Rows &rows) {
        QHash<QString, int> counts;
        for (const QStringList &row : rows)
            ++counts[identity(row)];
        return counts;
    };
    // Each side consumes the other's counts. If A holds row X twice and B once, the first X in A
    // matches and the second is reported removed under its 1-based position among A's non-blank
    // rows.
    QHash<QString, int> unmatchedB = countOf(b.rows);
    QHash<QString, int> unmatchedA = countOf(a.rows);
    for (int i = 0; i < a.rows.size(); ++i) {
        int &left = unmatchedB[identity(a.rows.at(i))];
        if (left > 0)
            --left;
        else
            changes->append({fileName, words.place(CompareWords::Row, QString::number(i + 1)), QString(),
                             rowText(a.rows.at(i), {}), QString(), LibraryChange::Kind::Removed});
    }
    // The same from B's side against A's counts, so matching is symmetric and row order never
    // matters.
    for (int i = 0; i < b.rows.size(); ++i) {
        int &left = unmatchedA[identity(b.rows.at(i))];
        if (left > 0)
            --left;
        else
            changes->append({fileName, words.place(CompareWords::Row, QString::number(i + 1)), QString(), QString(),
                             rowText(b.rows.at(i), {}), LibraryChange::Kind::Added});
    }
}

// Settings files: sections of "KEY=value" lines. As the profile reader does, names are matched
// without regard to case and the first of two equal keys counts; comments and lines outside a
// section carry nothing.
struct IniSection {
    // The name as first written; later headers of the same section reuse this entry.
    QString name;
    QStringList keyOrder; // upper case
    QHash<QString, QPair<QString, QString>> values; // upper-case key -> (key as written, value)
};

QList<IniSection> readIni(const QByteArray &bytes)
{
    QList<IniSection> sections;
    // Maps the upper-case section name to its index in sections.
    QHash<QString, int> sectionIndex;
    // Lines before the first section header have no current section and are skipped.
    IniSection *current = nullptr;
    const QString text = TextCodec::ansi().toUnicode(bytes);
    for (const QString &rawLine : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // Takes the text between '[' and the first ']', or the rest of the line when there is
            // no ']': "[Sys]x" and "[Sys" both give "Sys".
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            const QString id = name.toUpper();
            auto found = sectionIndex.constFind(id);
            if (found == sectionIndex.cend()) {
                sectionIndex.insert(id, int(sections.size()));
                sections.append({name, {}, {}});
                current = &sections.last();
            } else {
                // A repeated section header continues the earlier section, so the keys of both
                // merge.
                current = &sections[*found];
            }
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // A line with no '=' or starting with '=' carries no key.
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString id = key.toUpper();
        if (current->values.contains(id))
            continue;
        current->keyOrder.append(id);
        // The value is everything after the first '=', trimmed: "A = b=c" gives key "A" and value
        // "b=c".
        current->values.insert(id, {key, line.mid(equals + 1).trimmed()});
    }
    return sections;
}

bool isPasswordKey(const QString &key)
{
    // A key counts as a password when the host setting table marks it masked, or when its name
    // contains PASSWORD or PWD in any case, as in "DbPwd".
    const int index = HostSettingKeys::indexOf(key);
    if (index >= 0 && HostSettingKeys::all().at(index).masked)
        return true;
    const QString upper = key.toUpper();
    return upper.contains(QLatin1String("PASSWORD")) || upper.contains(QLatin1String("PWD"));
}

void compareIni(const QString &fileName, const QByteArray &bytesA, const QByteArray &bytesB,
                QList<LibraryChange> *changes)
{
    const QList<IniSection> a = readIni(bytesA);
    const QList<IniSection> b = readIni(bytesB);
    // Sections match by name without regard to case; the first match wins.
    auto find = [](const QList<IniSection> &sections, const QString &name) -> const IniSection * {
        for (const IniSection &s : sections)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    };
    using Kind = LibraryChange::Kind;
    auto add = [&](const QString &section, const QString &key, const QString &before, const QString &after,
                   Kind kind) {
        // where shows the section name in brackets, as A writes it, or as B writes it for sections
        // only B has.
        const bool hide = isPasswordKey(key);
        changes->append({fileName, QLatin1Char('[') + section + QLatin1Char(']'), key,
                         hide ? masked(before) : before, hide ? masked(after) : after, kind});
    };
    // A section missing from B is compared against this empty one, so each of its keys is reported
    // removed.
    const IniSection none;
    for (const IniSection &sa : a) {
        const IniSection *found = find(b, sa.name);
        const IniSection &sb = found ? *found : none;
        for (const QString &id : sa.keyOrder) {
            // Keys pair by their upper-case id, so a key spelled in another case on the other side
            // is still the same key.
            const auto &[key, before] = sa.values.value(id);
            if (!sb.values.contains(id))
                add(sa.name, key, before, QString(), Kind::Removed);
            else if (before != sb.values.value(id).second)
                add(sa.name, key, before, sb.values.value(id).second, Kind::Changed);
        }
        // Keys only B has are added under B's spelling.
        for (const QString &id : sb.keyOrder)
            if (!sa.values.contains(id))
                add(sa.name, sb.values.value(id).first, QString(), sb.values.value(id).second, Kind::Added);
    }
    // For sections only B has, every key is reported added.
    for (const IniSection &sb : b) {
        if (find(a, sb.name))
            continue;
        for (const QString &id : sb.keyOrder)
            add(sb.name, sb.values.value(id).first, QString(), sb.values.value(id).second, Kind::Added);
    }
}

bool is(const QString &fileName, const char *name)
{
    // An exact name compared without regard to case: "tp.csv" matches "TP.csv".
    return fileName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QString masked(const QString &value)
{
    // Any non-empty value shows as the same six stars, so a password change reads "****** ->
    // ******". Setting or clearing a password still shows as a change from or to empty.
    return value.isEmpty() ? QString() : QStringLiteral("******");
}

void compare(const CompareWords &words, const QString &fileName, const QByteArray &before, const QByteArray &after,
             QList<LibraryChange> *changes, const GridCompare::ShownTable &shownBefore,
             const GridCompare::ShownTable &shownAfter)
{
    const GridCompare::GridRows &gridBefore = shownBefore.rows;
    const GridCompare::GridRows &gridAfter = shownAfter.rows;
    // Equal bytes give no changes and skip all parsing.
    if (before == after)
        return;
    if (is(fileName, "hivr.cfg")) {
        ScriptCompare::compare(words, fileName, before, after, changes);
        return;
    }
    if (is(fileName, "sys.cfg")) {
        compareIni(fileName, before, after, changes);
        return;
    }
    // Both shown grids must have rows; otherwise OFC.csv and Skip.csv fall through to the
    // whole-row compare below.
    const bool byGrid = !gridBefore.isEmpty() && !gridAfter.isEmpty();
    if (byGrid && is(fileName, "OFC.csv")) {
        GridCompare::comparePrefixCodes(words, fileName, gridBefore, gridAfter, changes);
        return;
    }
    if (byGrid && is(fileName, "Skip.csv")) {
        GridCompare::compareTimeSwitch(words, fileName, gridBefore, gridAfter, changes);
        return;
    }
    if (is(fileName, "TP.csv")) {
        QList<LibraryChange> ports;
        // Changes are collected in a separate list so that a failed port read leaves nothing in
        // changes; the file is then compared as CSV, keyed by the port column.
        if (GridCompare::comparePorts(words, fileName, before, after, &ports)) {
            changes->append(ports);
            return;
        }
    }
    // RADR.csv has no title line, so its first line is data.
    const bool hasHeader = !is(fileName, "RADR.csv");
    CsvFile a = readCsv(before, hasHeader);
    CsvFile b = readCsv(after, hasHeader);
    const QStringList header = b.header.isEmpty() ? a.header : b.header;
    // The titles a change names are the grid's, in the pack's language; some files keep fixed ones.
    const GridCompare::ShownTable &shown = shownAfter.titles.isEmpty() ? shownBefore : shownAfter;
    QStringList titles;
    // The first grid whose title count equals the file's column count supplies titles by position.
    for (const QStringList &gridTitles : shown.titles) {
        if (gridTitles.size() == header.size()) {
            titles = gridTitles;
            break;
        }
    }
    // For each column, the title comes from fieldTitles by field id when the grid orders fields by
    // id. Positional grid titles are used only when there are no field titles at all; otherwise
    // the header's own bare title is used. The id suffix is put back so that titleOf strips it
    // again: "Name_003" with fieldTitles {3: "Label"} stores "Label_003".
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QRegularExpressionMatch m = fieldIdPattern().match(header.at(c).trimmed());
        // toInt turns "003" into 3.
        QString title = m.hasMatch() ? shown.fieldTitles.value(m.captured(2).toInt()) : QString();
        if (title.trimmed().isEmpty() && shown.fieldTitles.isEmpty())
            title = titles.value(c);
        if (title.trimmed().isEmpty())
            title = m.hasMatch() ? m.captured(1) : header.at(c);
        a.titles << (m.hasMatch() ? title.trimmed() + QLatin1Char('_') + m.captured(2) : title.trimmed());
    }
    // Both sides share one title list, which titlesOf then prefers.
    b.titles = a.titles;
    // One pass over the placeholders: a key that holds "%s" itself stays as it is.
    auto where = [&words](int text) {
        // key.value(0) and key.value(1) give empty text when the key has fewer parts, as with
        // one-column keys.
        return [&words, text](const QStringList &key) { return words.place(text, key.value(0), key.value(1)); };
    };

    KeyedLayout layout;
    if (is(fileName, "TP.csv")) {
        // The fallback columns apply when no header title carries the id; a masked column of -1
        // masks nothing.
        layout.keyColumns = {columnOf(header, "001", 0)};
        layout.whereOf = where(CompareWords::Port);
        layout.maskedColumns = {columnOf(header, "009", -1)};
    } else if (is(fileName, "Fun.csv")) {
        // The first column is the key and no column is masked.
        layout.keyColumns = {0};
        layout.whereOf = where(CompareWords::Function);
    } else if (is(fileName, "Pwd.csv")) {
        layout.keyColumns = {columnOf(header, "001", 0)};
        layout.whereOf = where(CompareWords::Entry);
        layout.maskedColumns = {columnOf(header, "003", 2)};
    } else if (is(fileName, "Rtn.csv")) {
        // Rows pair by group and pattern, and the group and pattern cells are excluded from the
        // field changes.
        const int group = columnOf(header, "002", 1);
        const int name = columnOf(header, "003", 2);
        compareGroupNames(fileName, a, b, group, name,
                          [&words](const QString &g) { return words.place(CompareWords::Group, g); }, changes);
        layout.keyColumns = {group, columnOf(header, "004", 3)};
        layout.whereOf = where(CompareWords::GroupPattern);
        // The running number follows the order of the rows; the name belongs to the group.
        layout.skipColumns = {columnOf(header, "001", 0), name};
    } else if (is(fileName, "Srv.csv")) {
        // Rows pair by class and item; the class name is reported once per class by
        // compareGroupNames, so it is skipped per row.
        const int serviceClass = columnOf(header, "001", 0);
        const int name = columnOf(header, "002", 1);
        compareGroupNames(fileName, a, b, serviceClass, name,
                          [&words](const QString &c) { return words.place(CompareWords::ServiceClass, c); },
                          changes);
        layout.keyColumns = {serviceClass, columnOf(header, "005", 2)};
        layout.whereOf = where(CompareWords::ClassItem);
        layout.skipColumns = {name};
    } else {
        // Any other file, including OFC.csv and Skip.csv without shown grids, is matched by whole
        // rows.
        compareRows(words, fileName, a, b, changes);
        return;
    }
    compareKeyed(fileName, a, b, layout, changes);
}

} // namespace taroba::FileCompare
