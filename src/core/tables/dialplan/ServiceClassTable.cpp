/*
 * Holds the service class file as two grids: a class list (row c is class c, with number, name and
 * flag) and an item grid of fixed rows whose columns follow the field table "Srv_FieldsIDTbl.csv",
 * filtered to the selected class. InitServiceClassColumns must succeed first; building, retitling
 * and the group-name refresh do nothing while no field table is read. A load parses the bytes into
 * a FieldIdFile, and BuildServiceClassGrid fills fresh rows and swaps them in only if no line
 * stopped it. Flags are shown as language texts and turned back into codes when written, and the
 * group-name column follows the route table's groupNamesChanged signal.
 */
#include "core/tables/dialplan/ServiceClassTable.h"

#include "core/base/AtomicSave.h"
#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/dialplan/FieldIdFile.h"
#include "core/tables/dialplan/RouteTable.h"
#include "core/tables/grid/CellChecks.h"

#include <QFile>

namespace taroba {

using namespace CellChecks;

namespace {

const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

// Field ids in the order of the file's columns.
constexpr int kFileOrder[] = {1, 2, 5, 3, 4, 6};

// Suffix of load errors: the offending value in quotes and its file line after "#".
QString detail(const QString &value, int line)
{
    return QStringLiteral(": \"") + value + QStringLiteral("\" #") + QString::number(line);
}

// True for a value the writer would refuse or could not give back as read, such as one holding a
// replacement character.
bool unwritable(const QString &value)
{
    return !unquotableCharacter(value).isNull() || value.contains(QChar::ReplacementCharacter);
}

} // namespace

// Row 0 of each grid holds titles. The item grid starts one row high until the field table gives
// its real width.
ServiceClassTable::ServiceClassTable(const TLanguage_Pack &pack, Prompter &prompter, const RouteTable &routes,
                                     const QString &iniFolder, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_routes(routes)
    , m_iniFolder(iniFolder)
    , m_classes(ClassCount + 1, 3)
    , m_items(1, 7)
    , m_classRules(*this)
    , m_itemRules(*this)
{
    m_classes.setRules(&m_classRules);
    m_items.setRules(&m_itemRules);
    // The items show the names of the groups they grant: a load of the route table, an edited
    // group name and the default routes reach every item at once.
    connect(&m_routes, &RouteTable::groupNamesChanged, this, &ServiceClassTable::RefreshRouteGroupNames);
}

// Linear search of the field table; -1 when no field sits in the column.
int ServiceClassTable::idOfColumn(int column) const
{
    for (const ReferenceFieldTable::Field &f : m_fields.fields())
        if (f.column == column)
            return f.id;
    return -1;
}

QStringList ServiceClassTable::classFlagEntries() const { return {m_pack.text(572), m_pack.text(573)}; }
QStringList ServiceClassTable::itemFlagEntries() const { return {m_pack.text(574), m_pack.text(575)}; }

// Any code other than "1" or "0", the empty one included, shows as an empty flag.
QString ServiceClassTable::classFlagText(const QString &code) const
{
    return code == kOne ? m_pack.text(498) : code == kZero ? m_pack.text(499) : QString();
}

QString ServiceClassTable::itemFlagText(const QString &code) const
{
    return code == kOne ? m_pack.text(465) : code == kZero ? m_pack.text(466) : QString();
}

// Any text other than the "on" text, an empty one included, is written as "0".
QString ServiceClassTable::classFlagCode(const QString &text) const { return text == m_pack.text(502) ? kOne : kZero; }
QString ServiceClassTable::itemFlagCode(const QString &text) const { return text == m_pack.text(500) ? kOne : kZero; }

// Kept in m_flagTexts so retitle can still recognise the texts of the previous language after it
// changes.
ServiceClassTable::FlagTexts ServiceClassTable::currentFlagTexts() const
{
    return {m_pack.text(498), m_pack.text(499), m_pack.text(465), m_pack.text(466)};
}

// Class-major order after the title row: class c, item i lands at row (c-1)*ItemsPerClass+i, which
// is the order ClearServiceClassItem inverts. Only class and item number are filled.
QList<QStringList> ServiceClassTable::emptyItemRows() const
{
    const int columns = m_fields.columnCount();
    const int classColumn = columnOf(ClassNumberField);
    const int itemColumn = columnOf(ItemNumberField);
    QList<QStringList> rows;
    rows.reserve(ItemRows + 1);
    rows << m_items.titles();
    for (int c = 1; c <= ClassCount; ++c)
        for (int i = 1; i <= ItemsPerClass; ++i) {
            QStringList cells(columns);
            cells[classColumn] = QString::number(c);
            cells[itemColumn] = QString::number(i);
            rows << cells;
        }
    return rows;
}

// The number column stays empty, so mayEdit refuses these rows until a build numbers them.
QList<QStringList> ServiceClassTable::emptyClassRows() const
{
    QList<QStringList> rows{m_classes.titles()};
    for (int c = 1; c <= ClassCount; ++c)
        rows << QStringList(3);
    return rows;
}

void ServiceClassTable::titleGrids()
{
    QStringList titles;
    for (int c = 0; c < m_fields.columnCount(); ++c) {
        switch (idOfColumn(c)) {
        case ClassNumberField: titles << m_pack.text(660); break;
        case ClassNameField: titles << m_pack.text(661); break;
        case ClassFlagField: titles << m_pack.text(662); break;
        case RouteGroupField: titles << m_pack.text(663); break;
        case ItemNumberField: titles << m_pack.text(664); break;
        case ItemFlagField: titles << m_pack.text(665); break;
        case GroupNameField: titles << m_pack.text(666); break;
        // An id without a pack title falls back to the name given in the field table.
        default: titles << m_fields.nameOf(idOfColumn(c)); break;
        }
    }
    m_items.setTitles(titles);
    m_classes.setTitles({m_pack.text(660), m_pack.text(661), m_pack.text(662)});
}

bool ServiceClassTable::InitServiceClassColumns()
{
    const QString path = findCaseBlind(m_iniFolder, QStringLiteral("Srv_FieldsIDTbl.csv"));
    QString problem;
    if (!m_fields.read(path, 3, {1, 2, 3, 4, 5, 6, 10}, &problem)) {
        // On failure the grids keep their old layout; the error names the path and, when known,
        // the reader's problem.
        m_prompter.error(formatPackText(m_pack.text(910), path) + (problem.isEmpty() ? QString() : QStringLiteral(": ") + problem));
        return false;
    }
    m_items.clearFilter();
    m_items.setSize(1, m_fields.columnCount());
    m_classes.setSize(ClassCount + 1, 3);
    titleGrids();
    m_classes.setTitles({m_pack.text(495), m_pack.text(496), m_pack.text(497)});
    for (int c = 0; c < m_items.columnCountAll(); ++c) {
        const int id = idOfColumn(c);
        // The class columns are hidden in the items because the class list shows them.
        m_items.setColumnHidden(c, id == ClassNumberField || id == ClassNameField || id == ClassFlagField);
        if (id == ItemFlagField || id == GroupNameField)
            m_items.setColumnWidth(c, 100);
    }
    m_classes.setColumnWidth(0, 80);
    m_classes.setColumnWidth(1, 100);
    m_classes.setColumnWidth(2, 100);
    // Every class and item exists as a row from the start, so a load only fills cells.
    m_items.setAllRows(emptyItemRows());
    m_flagTexts = currentFlagTexts();
    return true;
}

void ServiceClassTable::retitle()
{
    // Not set up yet: there are no titles or flags to translate.
    if (m_fields.columnCount() == 0)
        return;
    titleGrids();
    // Flags are codes shown as texts: the texts of the last language become those of the new one.
    const FlagTexts now = currentFlagTexts();
    const int itemFlagColumn = columnOf(ItemFlagField);
    // Only cells equal to an old flag text are swapped; any other text is left as it is.
    for (int r = 1; r < m_items.allRowCount(); ++r) {
        const QString text = m_items.cell(r, itemFlagColumn);
        if (!text.isEmpty())
            m_items.setCell(r, itemFlagColumn, text == m_flagTexts.itemOn ? now.itemOn : text == m_flagTexts.itemOff ? now.itemOff : text);
    }
    for (int c = 1; c < m_classes.allRowCount(); ++c) {
        const QString text = m_classes.cell(c, 2);
        if (!text.isEmpty())
            m_classes.setCell(c, 2, text == m_flagTexts.classOn ? now.classOn : text == m_flagTexts.classOff ? now.classOff : text);
    }
    m_flagTexts = now;
}

void ServiceClassTable::reset()
{
    m_items.clearFilter();
    // Without a field table there is no item layout to refill. The class rows lose their numbers,
    // so nothing stays editable.
    if (m_fields.columnCount() > 0)
        m_items.setAllRows(emptyItemRows());
    m_classes.setAllRows(emptyClassRows());
}

bool ServiceClassTable::LoadServiceClasses(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened gets the same message as an empty one.
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }
    return LoadServiceClasses(file, path);
}

bool ServiceClassTable::LoadServiceClasses(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    // A device opened by the caller is read as it stands; one that cannot be opened yields no
    // bytes.
    if (device.isOpen() || device.open(QIODevice::ReadOnly))
        bytes = device.readAll();
    const FieldIdFile image = FieldIdFile::parse(bytes, {1, 2, 3, 4, 5, 6});
    switch (image.problem()) {
    case FieldIdFile::Problem::None:
        break;
    case FieldIdFile::Problem::Empty:
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    default:
        m_prompter.error(formatPackText(m_pack.text(872), path) + detail(image.problemValue(), image.problemLine()));
        return false;
    }
    // Building selects class 1, which shows the route group names afresh.
    return BuildServiceClassGrid(image, path);
}

QString ServiceClassTable::routeGroupName(const QString &groupCell) const
{
    qint64 g = 0;
    // Only a whole number in 1..GroupCount has a name; for example "0", "65" or "x" give an empty
    // name.
    return readWholeNumber(groupCell, &g) && g >= 1 && g <= RouteTable::GroupCount ? m_routes.groupName(static_cast<int>(g))
                                                                                   : QString();
}

bool ServiceClassTable::BuildServiceClassGrid(const FieldIdFile &image, const QString &path)
{
    // Every change below goes into local copies first, so any early return leaves both grids
    // exactly as they were.
    if (m_fields.columnCount() == 0)
        return false; // not set up: its error has been shown
    QList<QStringList> rows = emptyItemRows();
    QList<QStringList> classes = emptyClassRows();
    for (int c = 1; c <= ClassCount; ++c)
        classes[c][0] = QString::number(c);
    bool named[ClassCount + 1] = {};
    QStringList skipped;    // lines whose class or item lies outside the table
    QStringList badValues;  // values the writer could not put back as they are

    for (int i = 0; i < image.lineCount(); ++i) {
        const int line = image.fileLineOf(i);
        if (isBlankLine(image.line(i)))
            continue; // a blank line holds no item
        qint64 classNumber = 0;
        if (!readWholeNumber(image.field(i, ClassNumberField), &classNumber)) {
            // The table stays as it was: nothing of this file is taken.
            m_prompter.ask(Prompter::Icon::Error, Prompter::Ok | Prompter::Cancel, m_pack.text(464));
            return false;
        }
        qint64 item = 0;
        const QString itemText = image.field(i, ItemNumberField);
        if (!readWholeNumber(itemText, &item)) {
            m_prompter.error(formatPackText(m_pack.text(872), path) + detail(itemText, line));
            return false;
        }
        // Out-of-range lines are not fatal; they are listed in a warning after the load, for
        // example "#7, #12".
        if (classNumber < 1 || classNumber > ClassCount || item < 1 || item > ItemsPerClass) {
            skipped << QLatin1Char('#') + QString::number(line);
            continue;
        }
        const int c = static_cast<int>(classNumber);
        const QString className = image.field(i, ClassNameField);
        const QString classFlag = image.field(i, ClassFlagField);
        // Later lines of the same class keep their own name and flag in the item row but do not
        // change the class list.
        if (!named[c]) {
            // The first line of a class names it and carries its flag.
            named[c] = true;
            classes[c][1] = className;
            classes[c][2] = classFlagText(classFlag);
        }
        const QString group = image.field(i, RouteGroupField);
        for (const QString &value : {className, group})
            if (unwritable(value))
                badValues << QStringLiteral("#%1 \"%2\"").arg(line).arg(value);
        // A second line for the same class and item overwrites the first.
        QStringList &cells = rows[rowOf(c, static_cast<int>(item))];
        cells[columnOf(ClassNameField)] = className;
        cells[columnOf(RouteGroupField)] = group;
        cells[columnOf(ItemFlagField)] = itemFlagText(image.field(i, ItemFlagField));
        // The item row keeps the raw class flag code, unlike the class list, which holds its text.
        cells[columnOf(ClassFlagField)] = classFlag;
        cells[columnOf(GroupNameField)] = routeGroupName(group);
    }

    m_items.clearFilter();
    m_items.setAllRows(std::move(rows));
    m_classes.setAllRows(std::move(classes));
    m_flagTexts = currentFlagTexts();
    m_classes.setCurrentCell(1, 1);
    // The warnings below come after the new grids are in place; the load still counts as done.
    SelectServiceClass(1);

    if (!skipped.isEmpty())
        m_prompter.warn(formatPackText(m_pack.text(911), path) + QStringLiteral(": ") + skipped.join(QStringLiteral(", ")));
    if (!badValues.isEmpty())
        m_prompter.warn(formatPackText(m_pack.text(912), path) + QStringLiteral(":\n") + badValues.join(QLatin1Char('\n')));
    return true;
}

// Writes a header of field names with a three-digit id suffix (id 5 gives "_005"), then, class by
// class in row order, each item row whose route group is set and whose class cell matches. The
// class name goes only on the first written line of a class. Any refusal returns an empty array
// and fills *error with the row, the column title and the value.
QByteArray ServiceClassTable::serviceClassBytes(QString *error, int *itemsWritten) const
{
    QStringList header;
    for (int id : kFileOrder)
        header << m_fields.nameOf(id) + QString::asprintf("_%.3d", id);
    QString text = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");

    auto refuse = [&](int row, int column, const QString &value) {
        if (error)
            *error = formatPackText(m_pack.text(914), fileName())
                     + QStringLiteral(": #%1 %2 \"%3\"").arg(row).arg(m_items.cell(0, column), value);
        return QByteArray();
    };

    const int classColumn = columnOf(ClassNumberField);
    const int groupColumn = columnOf(RouteGroupField);
    const int itemColumn = columnOf(ItemNumberField);
    const int flagColumn = columnOf(ItemFlagField);
    const QString itemOn = m_pack.text(500);
    text.reserve(ItemRows * 24);
    int written = 0;
    for (int c = 1; c <= ClassCount; ++c) {
        bool first = true;
        const QString number = QString::number(c);
        const QString classFlag = classFlagCode(m_classes.cell(c, 2));
        for (int row = rowOf(c, 1); row <= rowOf(c, ItemsPerClass); ++row) {
            const QString group = m_items.cell(row, groupColumn);
            if (group.isEmpty() || m_items.cell(row, classColumn) != number)
                continue;
            const QString name = first ? m_classes.cell(c, 1) : QString();
            first = false;
            const QString item = m_items.cell(row, itemColumn);
            if (!unquotableCharacter(name).isNull())
                return refuse(c, columnOf(ClassNameField), name);
            if (!unquotableCharacter(group).isNull())
                return refuse(row, groupColumn, group);
            if (!unquotableCharacter(item).isNull())
                return refuse(row, itemColumn, item);
            text += number;
            text += QLatin1Char(',');
            text += name;
            text += QLatin1Char(',');
            text += item;
            text += QLatin1Char(',');
            text += group;
            // Only the exact "on" text writes "1"; an empty or other flag writes "0".
            text += m_items.cell(row, flagColumn) == itemOn ? QLatin1String(",1,") : QLatin1String(",0,");
            text += classFlag;
            text += QLatin1String("\r\n");
            ++written;
        }
    }
    if (itemsWritten)
        *itemsWritten = written;

    bool converted = true;
    // When the code page lacks a character, the first unencodable class name or route group across
    // all rows, written or not, is named. The header is blamed only when neither holds it.
    const QByteArray bytes = TextCodec::ansi().fromUnicode(text, &converted);
    if (!converted) {
        for (int c = 1; c <= ClassCount; ++c)
            if (!encodable(m_classes.cell(c, 1)))
                return refuse(c, columnOf(ClassNameField), m_classes.cell(c, 1));
        for (int row = 1; row < m_items.allRowCount(); ++row)
            if (!encodable(m_items.cell(row, groupColumn)))
                return refuse(row, groupColumn, m_items.cell(row, groupColumn));
        return refuse(0, classColumn, header.join(QLatin1Char(',')));
    }
    return bytes;
}

bool ServiceClassTable::writeServiceClasses(QIODevice &device, QString *error) const
{
    int written = 0;
    const QByteArray bytes = serviceClassBytes(error, &written);
    if (bytes.isEmpty())
        return false;
    // Nothing written still leaves a valid file with only the header; the user is told and the
    // save goes on.
    if (written == 0)
        m_prompter.ask(Prompter::Icon::Error, Prompter::Yes, m_pack.text(504));
    // A short write counts as a failure and reports the device's error.
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

bool ServiceClassTable::SaveServiceClasses(const QString &path, QString *error) const
{
    // The writer runs against the device given by saveAtomically, so a failed write never replaces
    // the existing file.
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return writeServiceClasses(device, why); }, error);
}

void ServiceClassTable::SelectServiceClass(int row)
{
    m_items.setFilterActive(false);
    // The filter matches the class number cell of the row; rows without a number show no items.
    m_items.setFilter(columnOf(ClassNumberField), m_classes.cell(row, 0));
    m_items.setFilterActive(true);
    RefreshRouteGroupNames();
    const int first = m_items.displayedToAll(1);
    // displayedToAll(1) is not positive when the filter shows nothing, and the current cell is
    // then left alone.
    if (first > 0)
        m_items.setCurrentCell(first, columnOf(RouteGroupField));
}

void ServiceClassTable::refreshGroupName(int row)
{
    m_items.setCell(row, columnOf(GroupNameField), routeGroupName(m_items.cell(row, columnOf(RouteGroupField))));
}

void ServiceClassTable::RefreshRouteGroupNames()
{
    if (m_fields.columnCount() == 0)
        return;
    // Every item, shown or not: "show all" finds them current too.
    for (int row = 1; row < m_items.allRowCount(); ++row)
        refreshGroupName(row);
}

bool ServiceClassTable::ClearServiceClassItem()
{
    const GridCommandScope command(m_items);
    const int row = m_items.currentRow();
    // The current row is an all-rows index; the filter does not restrict it.
    if (row < 1 || row >= m_items.allRowCount())
        return false;
    for (int id : {RouteGroupField, ItemFlagField, GroupNameField})
        m_items.setCell(row, columnOf(id), QString());
    // The class may have lost its last written item.
    const int c = (row - 1) / ItemsPerClass + 1;
    m_classes.refreshRows(c, c);
    return true;
}

// Returns the title of the route group column when class c has a name or flag but no row the
// writer would write, and returns empty otherwise. A name of only spaces without a flag counts as
// nothing to lose.
QString ServiceClassTable::classLeftOut(int c) const
{
    if (c < 1 || c > ClassCount || m_classes.cell(c, 0).isEmpty())
        return {};
    if (m_classes.cell(c, 1).trimmed().isEmpty() && m_classes.cell(c, 2).isEmpty())
        return {};
    // Written as the writer writes: the items of the class's rows that grant a route group.
    const QString number = QString::number(c);
    const int classColumn = columnOf(ClassNumberField);
    const int groupColumn = columnOf(RouteGroupField);
    for (int row = rowOf(c, 1); row <= rowOf(c, ItemsPerClass); ++row)
        if (!m_items.cell(row, groupColumn).isEmpty() && m_items.cell(row, classColumn) == number)
            return {};
    return m_items.cell(0, groupColumn);
}

QStringList ServiceClassTable::rowsDroppedAtSave() const
{
    QStringList rows;
    for (int c = 1; c <= ClassCount; ++c) {
        const QString missing = classLeftOut(c);
        if (missing.isEmpty())
            continue;
        QString name = QString::number(c);
        if (!m_classes.cell(c, 1).trimmed().isEmpty())
            name += QStringLiteral(" \"") + m_classes.cell(c, 1) + QLatin1Char('"');
        // One line per left-out class: its number, plus its quoted name when it has one.
        rows << DialPlanFile::droppedRowLine(m_pack, fileName(), name, missing);
    }
    return rows;
}

bool ServiceClassTable::RestoreDefaultServiceClasses()
{
    const GridCommandScope command(m_items);
    // Only an explicit No cancels; any other answer goes on to the load.
    if (m_prompter.ask(Prompter::Icon::Warning, Prompter::Yes | Prompter::No, m_pack.text(632)) == Prompter::No)
        return false;
    return LoadServiceClasses(findCaseBlind(m_iniFolder, QStringLiteral("Srv_Def.csv")));
}

void ServiceClassTable::switchOffItemFilter()
{
    // The filter value stays set; reselecting a class turns it on again.
    m_items.setFilterActive(false);
}

} // namespace taroba
