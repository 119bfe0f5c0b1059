/*
 * Holds the wireless route segments in a three-column grid and moves them between the grid and
 * RADR.csv, a file with no header. Loading decodes the file through CsvDialect with the ANSI codec
 * and keeps the first three fields of each line under a title row. It then warns about rows that
 * could not be written back as read. Writing joins each row's cells with plain commas and no
 * quoting, and refuses with a message when a cell holds a character the file or the code page
 * cannot carry. AddWirelessRoute refuses at 128 segments, and DeleteWirelessRoute clears the last
 * remaining segment row instead of removing it.
 */
#include "core/tables/dialplan/WirelessRouteTable.h"

#include "core/base/AtomicSave.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/FreeTextCheck.h"
#include "core/tables/grid/CsvDialect.h"

#include <QFile>
#include <QIODevice>

namespace taroba {

WirelessRouteTable::WirelessRouteTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_grid(DesignRowCount, ColumnCount)
    , m_rules(*this)
{
    // No column stays fixed while scrolling.
    m_grid.setFrozenColumns(0);
    m_grid.setTitles(titles());
    m_grid.setModified(false);
    m_grid.setRules(&m_rules);
}

QStringList WirelessRouteTable::titles() const
{
    return {m_pack.text(857), m_pack.text(858), m_pack.text(859)};
}

bool WirelessRouteTable::setUp()
{
    m_grid.setTitles(titles());
    return true;
}

void WirelessRouteTable::retitle()
{
    m_grid.setTitles(titles());
}

void WirelessRouteTable::replaceRows(QList<QStringList> rows)
{
    // Every row, the title row included, is padded or cut to exactly three cells.
    for (QStringList &cells : rows)
        cells.resize(ColumnCount);
    m_grid.setAllRows(std::move(rows));
}

void WirelessRouteTable::ResetWirelessRoutes()
{
    // replaceRows pads the empty list to three empty cells: one empty segment.
    replaceRows({titles(), QStringList()});
}

bool WirelessRouteTable::LoadWirelessRoutes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, such as a missing one, is not an error: the table is reset and
    // the load succeeds.
    if (!file.open(QIODevice::ReadOnly)) {
        ResetWirelessRoutes();
        return true;
    }
    return LoadWirelessRoutes(file, path);
}

bool WirelessRouteTable::LoadWirelessRoutes(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    // The device may come already open from the caller; otherwise it is opened here for reading.
    if (device.isOpen() || device.open(QIODevice::ReadOnly))
        bytes = device.readAll();
    // A file the reader cannot take (an empty one) holds no segment.
    if (bytes.isEmpty()) {
        ResetWirelessRoutes();
        return true;
    }
    // The delimiter is chosen from the first two lines, so a file using another delimiter still
    // loads.
    const CsvDialect::Rows lines = CsvDialect::read(bytes, TextCodec::ansi());
    QList<QStringList> rows;
    rows.reserve(lines.size() + 1);
    rows << titles();
    QList<int> unwritable;
    for (int i = 0; i < lines.size(); ++i) {
        // Fields past the third are no part of a segment.
        QStringList cells = lines.at(i).mid(0, ColumnCount);
        // Short lines are padded with empty cells, so each grid row has three.
        cells.resize(ColumnCount);
        for (const QString &cell : std::as_const(cells))
            if (FreeTextCheck::unwritableAsRead(cell)) {
                // i + 1 is the grid row, since row 0 holds the titles; break lists a row once
                // however many of its cells fail.
                unwritable << i + 1;
                break;
            }
        rows << std::move(cells);
    }
    replaceRows(std::move(rows));
    if (!unwritable.isEmpty())
        m_prompter.warn(FreeTextCheck::unwritableRowsMessage(unwritable, m_pack), path);
    // Load always succeeds; unwritable rows are only reported.
    return true;
}

bool WirelessRouteTable::writeWirelessRoutes(QIODevice &device, QString *error) const
{
    const QStringList titleRow = m_grid.titles();
    QString text;
    text.reserve(m_grid.allRowCount() * 24);
    for (int r = 1; r < m_grid.allRowCount(); ++r) {
        const QStringList &cells = m_grid.allRows().at(r);
        for (int c = 0; c < ColumnCount; ++c) {
            // A null character means the cell holds nothing the unquoted file cannot carry.
            if (FreeTextCheck::offendingCharacter(cells.value(c)).isNull())
                continue;
            if (error)
                *error = FreeTextCheck::saveProblem(m_pack.text(855), r, titleRow.value(c), cells.value(c), m_pack);
            return false;
        }
        // Row {"8","100","199"} gives "8,100,199\r\n"; an empty row gives ",,\r\n", so empty rows
        // keep their line.
        text += cells.value(0);
        text += QLatin1Char(',');
        text += cells.value(1);
        text += QLatin1Char(',');
        text += cells.value(2);
        text += QLatin1String("\r\n");
    }
    bool converted = true;
    const QByteArray bytes = FreeTextCheck::encodeText(text, &converted);
    if (!converted) {
        // Name the cell the code page cannot hold.
        for (int r = 1; r < m_grid.allRowCount(); ++r)
            for (int c = 0; c < ColumnCount; ++c) {
                // The cells are walked again only to name the one that saveProblem reports.
                const QString why = FreeTextCheck::saveProblem(m_pack.text(855), r, titleRow.value(c), m_grid.cell(r, c), m_pack);
                if (!why.isEmpty()) {
                    if (error)
                        *error = why;
                    return false;
                }
            }
    }
    // A short write counts as a failure and reports the device's error string.
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

bool WirelessRouteTable::SaveWirelessRoutes(const QString &path, QString *error) const
{
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return writeWirelessRoutes(device, why); }, error);
}

bool WirelessRouteTable::AddWirelessRoute()
{
    // The scope object lives for the whole call, the early return included.
    const GridCommandScope command(m_grid);
    if (segmentCount() >= MaxSegments) {
        // The box's answer is not used; the add is refused either way.
        m_prompter.ask(Prompter::Icon::Error, Prompter::Ok | Prompter::Cancel, m_pack.text(821));
        return false;
    }
    QList<QStringList> rows = m_grid.allRows();
    // QStringList(ColumnCount) holds three empty strings.
    rows << QStringList(ColumnCount);
    replaceRows(std::move(rows));
    return true;
}

bool WirelessRouteTable::DeleteWirelessRoute(int row)
{
    const GridCommandScope command(m_grid);
    // row indexes all rows, so row 0, the titles, is refused.
    if (row < 1 || row >= m_grid.allRowCount())
        return false;
    if (segmentCount() == 1) {
        // With one segment, the only valid row is 1; it is emptied so the table keeps one segment
        // row.
        m_grid.clearRow(1);
        return true;
    }
    QList<QStringList> rows = m_grid.allRows();
    rows.removeAt(row);
    replaceRows(std::move(rows));
    return true;
}

} // namespace taroba
