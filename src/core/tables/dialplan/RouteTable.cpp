/*
 * Keeps the route items in one grid and the names of the 64 groups in a second, and moves both to
 * and from the route file. InitRouteColumns must run first: it reads the field table that maps
 * field ids to item columns, and every later lookup goes through columnOf and idOfColumn. Loading
 * renumbers the items, names each group from its first item and warns about skipped lines and
 * values it cannot write back. Saving writes the items group by group, with the name only on each
 * group's first line. groupNamesChanged is emitted whenever the names may have changed.
 */
#include "core/tables/dialplan/RouteTable.h"

#include "core/base/AtomicSave.h"
#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/dialplan/FieldIdFile.h"
#include "core/tables/grid/CellChecks.h"

#include <QFile>

namespace taroba {

using namespace CellChecks;

namespace {

constexpr int kFileFields = 6;    // ids 1 to 6 are the fields of a route item
constexpr int kDesignGroupRows = 5; // the group list before the first load

QString detail(const QString &value, int line)
{
    return QStringLiteral(": \"") + value + QStringLiteral("\" #") + QString::number(line);
}

// A pattern without its trailing "X" characters (any digit): the part that decides the route.
QString withoutTrailingX(QString text)
{
    // Example: "12XX" and "12X" both become "12"; upper-casing is left to the caller.
    while (text.endsWith(QLatin1Char('X')))
        text.chop(1);
    return text;
}

// Group number of a cell, 0 when it names no group 1..64. "07" and " 7" name group 7.
int groupOf(const QString &text)
{
    qint64 g = 0;
    return readWholeNumber(text, &g) && g >= 1 && g <= RouteTable::GroupCount ? static_cast<int>(g) : 0;
}

} // namespace

RouteTable::RouteTable(const TLanguage_Pack &pack, Prompter &prompter, const QString &iniFolder, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_iniFolder(iniFolder)
    , m_groups(kDesignGroupRows, 2)
    , m_items(1, kFileFields)
    , m_groupRules(*this)
    , m_itemRules(*this)
{
    m_groups.setRules(&m_groupRules);
    m_items.setRules(&m_itemRules);
}

int RouteTable::idOfColumn(int column) const
{
    // Returns -1 for a column that no field maps to, and -1 matches no field id in the rules'
    // switches.
    for (const ReferenceFieldTable::Field &f : m_fields.fields())
        if (f.column == column)
            return f.id;
    return -1;
}

QString RouteTable::groupName(int group) const
{
    return group >= 1 && group <= GroupCount ? m_groups.cell(group, 1) : QString();
}

bool RouteTable::InitRouteColumns()
{
    const QString path = findCaseBlind(m_iniFolder, QStringLiteral("Rtn_FieldsIDTbl.csv"));
    QString problem;
    // With two values per line, each field's column is its place in the table; all six item fields
    // must be present.
    if (!m_fields.read(path, 2, {1, 2, 3, 4, 5, 6}, &problem)) {
        // The extra text, when there is one, is the value and line that read reported.
        m_prompter.error(formatPackText(m_pack.text(910), path) + (problem.isEmpty() ? QString() : QStringLiteral(": ") + problem));
        return false;
    }
    m_items.clearFilter();
    // Resizing to one row leaves only the title row, so any loaded items are dropped.
    m_items.setSize(1, m_fields.columnCount());
    titleItemGrid();
    // The item number and the group name belong to the file; the user sees the group list instead.
    for (int c = 0; c < m_items.columnCountAll(); ++c)
        m_items.setColumnHidden(c, c == columnOf(ItemNumberField) || c == columnOf(GroupNameField));
    m_groups.setTitles({m_pack.text(655), m_pack.text(656)});
    return true;
}

void RouteTable::titleItemGrid()
{
    // Titles follow the field ids, so a field table in another order keeps each title on its field.
    QStringList titles;
    for (int c = 0; c < m_items.columnCountAll(); ++c) {
        const int id = idOfColumn(c);
        // Ids 1 to 6 take pack text 798 plus the id; any other id takes its name from the field
        // table.
        titles << (id >= ItemNumberField && id <= Field6 ? m_pack.text(798 + id) : m_fields.nameOf(id));
    }
    m_items.setTitles(titles);
}

void RouteTable::retitle()
{
    // Before the field table is read there are no columns to title.
    if (m_fields.columnCount() > 0)
        titleItemGrid();
    m_groups.setTitles({m_pack.text(655), m_pack.text(656)});
}

void RouteTable::reset()
{
    m_items.clearFilter();
    // The items go back to the title row alone and the group list to its pre-load size; the titles
    // are kept.
    m_items.setAllRows({m_items.titles()});
    QList<QStringList> groups{m_groups.titles()};
    while (groups.size() < kDesignGroupRows)
        groups << QStringList(2);
    m_groups.setAllRows(std::move(groups));
    Q_EMIT groupNamesChanged();
}

void RouteTable::stop(const QString &path, const QString &value, int line)
{
    m_prompter.error(formatPackText(m_pack.text(872), path) + detail(value, line));
}

bool RouteTable::LoadRouteTable(const QString &path)
{
    QFile file(path);
    // Unlike the prefix code table, a missing route file is an error here.
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }
    return LoadRouteTable(file, path);
}

bool RouteTable::LoadRouteTable(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    if (device.isOpen() || device.open(QIODevice::ReadOnly))
        bytes = device.readAll();
    // Field5 and Field6 are not among these ids; BuildRouteGrid takes them only when the file has
    // Field5.
    const FieldIdFile image = FieldIdFile::parse(bytes, {ItemNumberField, GroupNumberField, GroupNameField, PatternField});
    switch (image.problem()) {
    case FieldIdFile::Problem::None:
        return BuildRouteGrid(image, path);
    case FieldIdFile::Problem::Empty:
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    default:
        stop(path, image.problemValue(), image.problemLine());
        return false;
    }
}

bool RouteTable::BuildRouteGrid(const FieldIdFile &image, const QString &path)
{
    if (m_fields.columnCount() == 0)
        return false; // not set up: its error has been shown
    const int columns = m_items.columnCountAll();
    const bool hasField5 = image.hasField(Field5);
    QList<QStringList> rows;
    rows.reserve(std::min(image.lineCount(), MaxItems) + 1);
    rows << m_items.titles();
    QStringList skipped;    // lines that name no group 1..64, or items past the table's 1024
    QStringList unwritable; // values the writer could not put back as they are

    for (int i = 0; i < image.lineCount(); ++i) {
        const int line = image.fileLineOf(i);
        if (isBlankLine(image.line(i)))
            continue; // a blank line holds no item
        qint64 number = 0;
        if (!readWholeNumber(image.field(i, ItemNumberField), &number)) {
            // The table stays as it was: nothing of this file is taken.
            m_prompter.ask(Prompter::Icon::Error, Prompter::Ok | Prompter::Cancel, m_pack.text(463));
            return false;
        }
        const int group = groupOf(image.field(i, GroupNumberField));
        // rows holds the title row too, so once MaxItems items are taken rows.size() exceeds
        // MaxItems and every later line is skipped. A group number outside 1 to 64 is skipped as
        // well.
        if (group == 0 || rows.size() > MaxItems) {
            skipped << QLatin1Char('#') + QString::number(line);
            continue;
        }
        QStringList cells(columns);
        // Items are renumbered in file order from 1, and skipped or blank lines leave no gaps: the
        // third item taken is 3, whatever the file said.
        cells[columnOf(ItemNumberField)] = QString::number(rows.size());
        // The group number as the table holds it: "07" is group 7.
        cells[columnOf(GroupNumberField)] = QString::number(group);
        cells[columnOf(GroupNameField)] = image.field(i, GroupNameField);
        cells[columnOf(PatternField)] = image.field(i, PatternField);
        if (hasField5) {
            cells[columnOf(Field5)] = image.field(i, Field5);
            cells[columnOf(Field6)] = image.field(i, Field6);
        }
        for (int id : {GroupNameField, PatternField, Field5, Field6}) {
            const QString &value = cells.at(columnOf(id));
            // A replacement character marks bytes the code page could not decode. Such a value, or
            // one that would need quotes, is listed with its line and column title but still
            // loaded.
            if (!unquotableCharacter(value).isNull() || value.contains(QChar::ReplacementCharacter))
                unwritable << QStringLiteral("#%1 %2 \"%3\"").arg(line).arg(m_items.cell(0, columnOf(id)), value);
        }
        rows << cells;
    }

    // The group list: 64 groups, each named by the first of its items.
    QList<QStringList> groups;
    groups.reserve(GroupCount + 1);
    groups << QStringList{m_pack.text(485), m_pack.text(486)};
    for (int g = 1; g <= GroupCount; ++g)
        groups << QStringList{QString::number(g), QString()};
    const int groupColumn = columnOf(GroupNumberField);
    const int nameColumn = columnOf(GroupNameField);
    // Walking backwards lets the earliest item of each group write its name last, so the first
    // item names the group even when its name is empty.
    for (int r = static_cast<int>(rows.size()) - 1; r >= 1; --r)
        groups[rows.at(r).at(groupColumn).toInt()][1] = rows.at(r).at(nameColumn);

    m_items.clearFilter();
    m_items.setAllRows(std::move(rows));
    m_groups.setAllRows(std::move(groups));
    m_groups.setCurrentCell(1, 1);
    // With no item, the current cell falls on the title row 0.
    m_items.setCurrentCell(m_items.allRowCount() > 1 ? 1 : 0, columnOf(PatternField));

    if (!skipped.isEmpty())
        m_prompter.warn(formatPackText(m_pack.text(911), path) + QStringLiteral(": ") + skipped.join(QStringLiteral(", ")));
    if (!unwritable.isEmpty())
        m_prompter.warn(formatPackText(m_pack.text(912), path) + QStringLiteral(":\n") + unwritable.join(QLatin1Char('\n')));
    Q_EMIT groupNamesChanged();
    return true;
}

QByteArray RouteTable::routeFileBytes(QString *error) const
{
    QStringList header;
    for (int id = ItemNumberField; id <= Field6; ++id)
        header << m_fields.nameOf(id) + QString::asprintf("_%.3d", id);
    QString text = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");

    const int rowCount = m_items.allRowCount();
    const int groupColumn = columnOf(GroupNumberField);
    const int patternColumn = columnOf(PatternField);
    // Group of every item row, read once: a group number with a leading zero still names its group.
    QList<int> groupOfRow(rowCount, 0);
    for (int r = 1; r < rowCount; ++r)
        groupOfRow[r] = m_items.cell(r, patternColumn).isEmpty() ? 0 : groupOf(m_items.cell(r, groupColumn));

    // Fills *error with the row, the column title (the group-name title when column is negative)
    // and the value, then returns empty bytes, which writeRouteTable reads as failure.
    auto refuse = [&](int row, int column, const QString &value) {
        if (error)
            *error = formatPackText(m_pack.text(914), fileName())
                     + QStringLiteral(": #%1 %2 \"%3\"").arg(row).arg(column < 0 ? m_pack.text(486) : m_items.cell(0, column), value);
        return QByteArray();
    };

    text.reserve(rowCount * 48);
    int written = 0;
    // Items are written ordered by group and, within a group, in grid order; written numbers them
    // from 1 across the whole file.
    for (int g = 1; g <= GroupCount; ++g) {
        bool first = true;
        for (int r = 1; r < rowCount; ++r) {
            if (groupOfRow.at(r) != g)
                continue;
            // Only the first line of a group carries its name, which is the line the loader names
            // the group from.
            const QString name = first ? groupName(g) : QString();
            if (!unquotableCharacter(name).isNull())
                return refuse(g, -1, name);
            first = false;
            text += QString::number(++written);
            text += QLatin1Char(',');
            text += QString::number(g);
            text += QLatin1Char(',');
            text += name;
            for (int id : {PatternField, Field5, Field6}) {
                const QString value = m_items.cell(r, columnOf(id));
                if (!unquotableCharacter(value).isNull())
                    return refuse(r, columnOf(id), value);
                text += QLatin1Char(',');
                text += value;
            }
            text += QLatin1String("\r\n");
        }
    }

    bool converted = true;
    QByteArray bytes = TextCodec::ansi().fromUnicode(text, &converted);
    // The scan looks only at group names and written items; if no single value is at fault, the
    // header itself is reported.
    if (!converted) {
        // Name the first value the code page cannot hold.
        for (int g = 1; g <= GroupCount; ++g)
            if (!encodable(groupName(g)))
                return refuse(g, -1, groupName(g));
        for (int r = 1; r < rowCount; ++r)
            for (int id : {PatternField, Field5, Field6})
                if (groupOfRow.at(r) > 0 && !encodable(m_items.cell(r, columnOf(id))))
                    return refuse(r, columnOf(id), m_items.cell(r, columnOf(id)));
        return refuse(0, -1, header.join(QLatin1Char(',')));
    }
    return bytes;
}

bool RouteTable::writeRouteTable(QIODevice &device, QString *error) const
{
    const QByteArray bytes = routeFileBytes(error);
    // Empty bytes always mean a refusal here, since even a table with no items writes the header
    // line.
    if (bytes.isEmpty())
        return false;
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

bool RouteTable::SaveRouteTable(const QString &path, QString *error) const
{
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return writeRouteTable(device, why); }, error);
}

bool RouteTable::checkFreeText(const QString &text)
{
    return acceptUnquotedText(text, m_prompter, m_pack);
}

CellVerdict RouteTable::ValidateRouteCell(int column, int row, const QString &text)
{
    const int id = idOfColumn(column);
    if (id == GroupNumberField) {
        // Every item belongs to a group 1..64: an item of no group would never be saved.
        const int group = groupOf(text);
        if (group == 0) {
            m_prompter.plain(m_pack.text(913));
            return CellVerdict::refuse();
        }
        // "07" is accepted by replacing the typed text with "7"; "0" or "65" is refused with a
        // message.
        return QString::number(group) == text ? CellVerdict::accept() : CellVerdict::replace(QString::number(group));
    }
    // Other columns, including those the rules never open for editing, accept any value.
    if (id != PatternField && id != Field5 && id != Field6)
        return CellVerdict::accept();
    const QString upper = text.toUpper();
    // An empty value is always accepted, so a pattern may be cleared; itemLeftOut then reports the
    // row if its other route fields hold text.
    if (upper.isEmpty())
        return CellVerdict::accept();
    // Field5 alone is refused outright when it holds a comma, before the general free-text check
    // runs.
    if (id == Field5 && text.contains(QLatin1Char(','))) {
        m_prompter.ask(Prompter::Icon::Error, Prompter::Yes, QString::fromUtf8("\",\"\xe4\xb8\x8d\xe5\x85\x81\xe8\xae\xb8!!!"));
        return CellVerdict::refuse();
    }
    if (!checkFreeText(text))
        return CellVerdict::refuse();
    if (id != PatternField)
        return CellVerdict::accept();

    // The limit is on bytes as counted by byteLength, not on characters.
    if (byteLength(text) > MaxPatternBytes) {
        m_prompter.plain(m_pack.text(489));
        return CellVerdict::refuse();
    }
    // Two patterns that differ only in trailing "X" (any digit) route the same numbers.
    const QString wanted = withoutTrailingX(upper);
    const int patternColumn = columnOf(PatternField);
    for (int r = 1; r < m_items.allRowCount(); ++r) {
        const QString other = m_items.cell(r, patternColumn);
        // Example: entering "12X" while another row holds "12XX" is refused, because both reduce
        // to "12"; the row being edited is not compared with itself.
        if (r == row || other.isEmpty() || withoutTrailingX(other) != wanted)
            continue;
        const QString group = m_items.cell(r, columnOf(GroupNumberField));
        // The message gives the clashing row's group number, that group's name and its pattern.
        m_prompter.plain(QStringList{m_pack.text(490), m_pack.text(491), formatPackText(m_pack.text(492), group),
                                     formatPackText(m_pack.text(493), groupName(groupOf(group))),
                                     formatPackText(m_pack.text(494), other)}
                             .join(QLatin1Char('\n')));
        return CellVerdict::refuse();
    }
    return CellVerdict::accept();
}

bool RouteTable::AddRouteItem()
{
    const GridCommandScope command(m_items);
    // The new item joins the group selected in the group list, taken by its number in column 0.
    const QString group = m_groups.cell(m_groups.currentRow(), 0);
    // allRowCount counts the title row, so this refuses as soon as MaxItems items exist.
    if (m_items.allRowCount() > MaxItems) {
        m_prompter.ask(Prompter::Icon::Error, Prompter::Ok | Prompter::Cancel, m_pack.text(487));
        return false;
    }
    // Before any load the group rows have no number, so no item can be added.
    if (group.isEmpty()) {
        m_prompter.ask(Prompter::Icon::Error, Prompter::Ok | Prompter::Cancel, m_pack.text(488));
        return false;
    }
    QList<QStringList> rows = m_items.allRows();
    QStringList cells(m_items.columnCountAll());
    cells[columnOf(GroupNumberField)] = group;
    rows << cells;
    m_items.setAllRows(std::move(rows));
    // The cursor lands on the pattern of the new last row.
    m_items.setCurrentCell(m_items.allRowCount() - 1, columnOf(PatternField));
    return true;
}

bool RouteTable::DeleteRouteItem()
{
    const GridCommandScope command(m_items);
    // Only the item the user sees as current: a row the filter hides (the one last chosen in another
    // group) is never removed.
    const int row = m_items.currentRow();
    if (row < 1 || row >= m_items.allRowCount() || m_items.allToDisplayed(row) < 0)
        return false;
    const int shownAt = m_items.allToDisplayed(row);
    QList<QStringList> rows = m_items.allRows();
    rows.removeAt(row);
    m_items.setAllRows(std::move(rows));
    // The next item shown takes its place, else the one before; none when the group is empty.
    int next = m_items.displayedToAll(std::min(shownAt, m_items.displayedRowCount() - 1));
    if (next < 1)
        next = 0;
    m_items.setCurrentCell(next, m_items.currentColumn());
    return true;
}

void RouteTable::forgetHiddenCurrentItem()
{
    const int row = m_items.currentRow();
    // A current item hidden by the group filter is moved to the title row, so the current cell
    // never points at a row the user cannot see.
    if (row >= 1 && m_items.allToDisplayed(row) < 0)
        m_items.setCurrentCell(0, m_items.currentColumn());
}

void RouteTable::ShowAllRouteItems()
{
    m_items.setFilterActive(false);
}

void RouteTable::SelectRouteGroup(int row)
{
    m_items.clearFilter();
    // The filter shows only items whose group cell equals the selected number text; items and
    // edits keep that text without leading zeros.
    m_items.setFilter(columnOf(GroupNumberField), m_groups.cell(row, 0));
    m_items.setFilterActive(true);
    forgetHiddenCurrentItem();
}

bool RouteTable::RestoreDefaultRoutes()
{
    const GridCommandScope command(m_items);
    // Answering No leaves the table as it is.
    if (m_prompter.ask(Prompter::Icon::Warning, Prompter::Yes | Prompter::No, m_pack.text(631)) == Prompter::No)
        return false;
    // A successful load tells the service classes the new group names.
    return LoadRouteTable(findCaseBlind(m_iniFolder, QStringLiteral("Rtn_Def.csv")));
}

QString RouteTable::itemLeftOut(int row) const
{
    const int patternColumn = columnOf(PatternField);
    // An item with a pattern is written. One without a pattern is dropped, but it is only reported
    // when Field5 or Field6 holds text.
    if (row < 1 || row >= m_items.allRowCount() || patternColumn < 0 || !m_items.cell(row, patternColumn).isEmpty())
        return {};
    if ((m_items.cell(row, columnOf(Field5)) + m_items.cell(row, columnOf(Field6))).trimmed().isEmpty())
        return {};
    return m_items.cell(0, patternColumn);
}

QString RouteTable::groupNameLeftOut(int group) const
{
    const int patternColumn = columnOf(PatternField);
    // A group with a blank name loses nothing.
    if (group < 1 || group > GroupCount || patternColumn < 0 || m_groups.cell(group, 1).trimmed().isEmpty())
        return {};
    // The name travels on the first written line of its group.
    const int groupColumn = columnOf(GroupNumberField);
    for (int r = 1; r < m_items.allRowCount(); ++r)
        if (!m_items.cell(r, patternColumn).isEmpty() && groupOf(m_items.cell(r, groupColumn)) == group)
            return {};
    // Returns the pattern title, because the group needs an item with a pattern for its name to be
    // saved.
    return m_items.cell(0, patternColumn);
}

QStringList RouteTable::rowsDroppedAtSave() const
{
    QStringList rows;
    // Groups whose names will be lost are listed first, by number and name, then the dropped
    // items, each by its group number.
    for (int g = 1; g <= GroupCount; ++g)
        if (const QString missing = groupNameLeftOut(g); !missing.isEmpty())
            rows << DialPlanFile::droppedRowLine(m_pack, fileName(),
                                                 QStringLiteral("%1 \"%2\"").arg(g).arg(m_groups.cell(g, 1)), missing);
    const int groupColumn = columnOf(GroupNumberField);
    for (int r = 1; r < m_items.allRowCount(); ++r)
        if (const QString missing = itemLeftOut(r); !missing.isEmpty())
            rows << DialPlanFile::droppedRowLine(
                m_pack, fileName(), m_items.cell(0, groupColumn) + QLatin1Char(' ') + m_items.cell(r, groupColumn),
                missing);
    return rows;
}

} // namespace taroba
