/*
 * Compares tables in the form their grids show them and appends LibraryChange entries to the
 * caller's list. comparePorts decodes both files with PortFileCodec into per-port record lists,
 * then compares the records field by field in the catalogue's export order, titling each change
 * from the pack and masking the password field. comparePrefixCodes pairs grid rows by row number.
 * compareTimeSwitch compares the two range rows by slot column, then pairs class rows by class and
 * repeat count. The two grid methods take their titles from row 0 of the after grid, or of the
 * before grid when that row is empty.
 */
#include "core/compare/GridCompare.h"

#include "core/base/Prompter.h"
#include "core/compare/CompareWords.h"
#include "core/compare/FileCompare.h"
#include "core/tables/ports/PortCatalogue.h"
#include "core/tables/ports/PortFileCodec.h"
#include "core/tables/ports/PortNameTables.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace taroba::GridCompare {

namespace {

// The codec reports what it skips; a compare reads files our own writer wrote and tells nobody.
class SilentPrompter : public Prompter
{
public:
    // Returns the first of Cancel, No or Abort that the buttons offer, else the lowest offered
    // button from Ok to Ignore, else Ok; buttons are tested as bit flags.
    int ask(Icon, int buttons, const QString &, const QString &) override
    {
        for (const int safe : {Cancel, No, Abort})
            if (buttons & safe)
                return safe;
        for (int button = Ok; button <= Ignore; button <<= 1)
            if (buttons & button)
                return button;
        return Ok;
    }
};

// The port field id whose values are masked in changes.
constexpr int PasswordField = 9;

QString cellOf(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

// True when every cell from first on is blank after trimming, including when first is past the end
// of the row.
bool isEmptyFrom(const QStringList &row, int first)
{
    for (int c = first; c < row.size(); ++c)
        if (!row.at(c).trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

QString rowText(const QStringList &row, int first)
{
    // Example: {"1","a","",""} with first 1 gives "a"; only exactly empty trailing cells are
    // dropped.
    QStringList cells = row.mid(first);
    while (!cells.isEmpty() && cells.constLast().isEmpty())
        cells.removeLast();
    return cells.join(QLatin1Char(','));
}

bool comparePorts(const CompareWords &words, const QString &fileName, const QByteArray &before,
                  const QByteArray &after, QList<LibraryChange> *changes)
{
    SilentPrompter prompter;
    const PortFileCodec codec(words.pack(), words.names(), prompter);
    // Port -> its records in file order (a repeated port keeps its repeats).
    auto read = [&](const QByteArray &bytes, QMap<int, QList<TTP_Port_Type>> *ports) {
        return codec.read(bytes, fileName,
                          [ports](int port, TTP_Port_Type &record, int) { (*ports)[port].append(record); });
    };
    QMap<int, QList<TTP_Port_Type>> portsA;
    QMap<int, QList<TTP_Port_Type>> portsB;
    // If before cannot be read, after is never read; false is returned before any change is
    // appended.
    if (!read(before, &portsA) || !read(after, &portsB))
        return false;

    // A whole record rendered as one row of text, with the password masked.
    auto shownRow = [](const TTP_Port_Type &record) {
        QStringList cells;
        for (int id : PortCatalogue::exportOrder())
            cells << (id == PasswordField ? FileCompare::masked(record.field(id)) : record.field(id));
        return rowText(cells);
    };
    // The union of both port sets, sorted ascending.
    QList<int> ports = portsA.keys();
    for (int port : portsB.keys())
        if (!portsA.contains(port))
            ports << port;
    std::sort(ports.begin(), ports.end());
    for (int port : std::as_const(ports)) {
        const QList<TTP_Port_Type> a = portsA.value(port);
        const QList<TTP_Port_Type> b = portsB.value(port);
        // The i-th record of a port pairs with the i-th record on the other side. Surplus records
        // show as removed or added, marked " #2" onward.
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            QString where = words.place(CompareWords::Port, QString::number(port));
            if (i > 0)
                where += QStringLiteral(" #%1").arg(i + 1);
            if (i >= b.size()) {
                changes->append({fileName, where, QString(), shownRow(a.at(i)), QString(), LibraryChange::Kind::Removed});
                continue;
            }
            if (i >= a.size()) {
                changes->append({fileName, where, QString(), QString(), shownRow(b.at(i)), LibraryChange::Kind::Added});
                continue;
            }
            for (int id : PortCatalogue::exportOrder()) {
                if (id == 1)
                    continue;
                const QString valueA = a.at(i).field(id);
                const QString valueB = b.at(i).field(id);
                if (valueA == valueB)
                    continue;
                const bool hide = id == PasswordField;
                changes->append({fileName, where, words.names().fieldTitle(id),
                                 hide ? FileCompare::masked(valueA) : valueA,
                                 hide ? FileCompare::masked(valueB) : valueB});
            }
        }
    }
    return true;
}

void comparePrefixCodes(const CompareWords &words, const QString &fileName, const GridRows &before,
                        const GridRows &after, QList<LibraryChange> *changes)
{
    // Row n of the grid is prefix code n; a code is there when any of its fields holds something.
    const QStringList titles = after.value(0).isEmpty() ? before.value(0) : after.value(0);
    // Missing rows read as empty lists, so a code that only one grid reaches shows as added or
    // removed.
    for (qsizetype row = 1; row < std::max(before.size(), after.size()); ++row) {
        const QStringList a = before.value(row);
        const QStringList b = after.value(row);
        const QString where = words.place(CompareWords::PrefixCode, QString::number(row));
        // Column 0 is left out; presence looks at trimmed cells from column 1 on.
        const bool inA = !isEmptyFrom(a, 1);
        const bool inB = !isEmptyFrom(b, 1);
        if (inA && !inB) {
            changes->append({fileName, where, QString(), rowText(a, 1), QString(), LibraryChange::Kind::Removed});
            continue;
        }
        if (!inA && inB) {
            changes->append({fileName, where, QString(), QString(), rowText(b, 1), LibraryChange::Kind::Added});
            continue;
        }
        // When both sides agree on presence, there is one change per differing column, titled from
        // row 0.
        for (int c = 1; c < std::max(a.size(), b.size()); ++c)
            if (cellOf(a, c) != cellOf(b, c))
                changes->append({fileName, where, cellOf(titles, c), cellOf(a, c), cellOf(b, c)});
    }
}

void compareTimeSwitch(const CompareWords &words, const QString &fileName, const GridRows &before,
                       const GridRows &after, QList<LibraryChange> *changes)
{
    // Rows 1 and 2 hold the time and weekday range of each slot (column); rows 3 on one class each.
    constexpr int FirstClassRow = 3;
    const QStringList titles = after.value(0).isEmpty() ? before.value(0) : after.value(0);
    // The title count sets the minimum width compared for the range rows.
    const int columns = int(titles.size());
    for (int row = 1; row < FirstClassRow; ++row) {
        const QStringList a = before.value(row);
        const QStringList b = after.value(row);
        // The row label comes from after's column 0, else before's. In these changes the slot
        // title is the place and the row label is the field.
        const QString label = cellOf(b, 0).isEmpty() ? cellOf(a, 0) : cellOf(b, 0);
        for (int c = 1; c < std::max<int>(columns, int(std::max(a.size(), b.size()))); ++c)
            if (cellOf(a, c) != cellOf(b, c))
                changes->append({fileName, cellOf(titles, c), label, cellOf(a, c), cellOf(b, c)});
    }

    // Class rows by their class; the same class twice counts its repeats.
    struct ClassRow {
        QString where;
        QStringList cells;
    };
    // Rows with an empty class cell are skipped. A class that repeats gets a key with its repeat
    // count, so its second row pairs with the other side's second and shows " #2".
    auto classRows = [&](const GridRows &grid) {
        QList<QPair<QString, ClassRow>> rows;
        QHash<QString, int> seen;
        for (qsizetype row = FirstClassRow; row < grid.size(); ++row) {
            const QString serviceClass = cellOf(grid.at(row), 0).trimmed();
            if (serviceClass.isEmpty())
                continue;
            const int repeat = ++seen[serviceClass];
            QString where = words.place(CompareWords::ServiceClass, serviceClass);
            if (repeat > 1)
                where += QStringLiteral(" #%1").arg(repeat);
            rows.append({serviceClass + QChar(0x1e) + QString::number(repeat), {where, grid.at(row)}});
        }
        return rows;
    };
    const auto rowsA = classRows(before);
    const auto rowsB = classRows(after);
    QHash<QString, QStringList> cellsB;
    for (const auto &[key, row] : rowsB)
        cellsB.insert(key, row.cells);
    QSet<QString> keysA;
    for (const auto &[key, row] : rowsA) {
        keysA.insert(key);
        const auto found = cellsB.constFind(key);
        if (found == cellsB.cend()) {
            changes->append({fileName, row.where, QString(), rowText(row.cells), QString(), LibraryChange::Kind::Removed});
            continue;
        }
        // Column 0 is the class, which the pairing has already matched.
        for (int c = 1; c < std::max(row.cells.size(), found->size()); ++c)
            if (cellOf(row.cells, c) != cellOf(*found, c))
                changes->append({fileName, row.where, cellOf(titles, c), cellOf(row.cells, c), cellOf(*found, c)});
    }
    // B's unmatched class rows come last, as additions.
    for (const auto &[key, row] : rowsB)
        if (!keysA.contains(key))
            changes->append({fileName, row.where, QString(), QString(), rowText(row.cells), LibraryChange::Kind::Added});
}

} // namespace taroba::GridCompare
