#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/dialplan/WirelessRouteGridRules.h"
#include "core/tables/grid/StringGrid.h"

#include <QObject>

class QIODevice;

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The wireless route table "RADR.csv": the local number segments for calls over wireless trunks,
// one grid row each (row 0 the titles, rows 1 to n, n from 1 to 128): prefix, first and last number.
// No fixed column. The file has no header and one line per row, empty rows included.
class WirelessRouteTable : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    static constexpr int MaxSegments = 128;
    static constexpr int ColumnCount = 3;
    static constexpr int DesignRowCount = 5; // before the first library load

    WirelessRouteTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);

    StringGrid &grid() { return m_grid; }
    const StringGrid &grid() const { return m_grid; }
    WirelessRouteGridRules &rules() { return m_rules; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }
    int segmentCount() const { return m_grid.allRowCount() - 1; }

    // A file that cannot be read (missing, empty) leaves one empty segment row.
    bool LoadWirelessRoutes(const QString &path);
    bool LoadWirelessRoutes(QIODevice &device, const QString &path);
    // Titles and one empty row.
    void ResetWirelessRoutes();
    // Writes the file; false with *error naming row and column when a value cannot be written as
    // it stands, or the device's error.
    bool writeWirelessRoutes(QIODevice &device, QString *error = nullptr) const;
    bool SaveWirelessRoutes(const QString &path, QString *error = nullptr) const; // atomic
    // Button tefxButton2: one empty row at the end; with 128 segments an error box and false.
    bool AddWirelessRoute();
    // Button tefxButton6: removes the row (all-rows index); the only segment row is cleared
    // instead. False when row is not a segment row.
    bool DeleteWirelessRoute(int row);

    // As one table of a library.
    QString fileName() const override { return QStringLiteral("RADR.csv"); }
    bool setUp() override;
    void retitle() override;
    bool load(QIODevice &device, const QString &path) override { return LoadWirelessRoutes(device, path); }
    void reset() override { ResetWirelessRoutes(); }
    bool save(QIODevice &device, QString *error) const override { return writeWirelessRoutes(device, error); }
    QList<StringGrid *> grids() override { return {&m_grid}; }

private:
    QStringList titles() const;
    void replaceRows(QList<QStringList> rows);

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    StringGrid m_grid;
    WirelessRouteGridRules m_rules;
};

} // namespace taroba
