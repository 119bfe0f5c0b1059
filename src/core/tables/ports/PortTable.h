#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/grid/StringGrid.h"
#include "core/tables/ports/PortCatalogue.h"
#include "core/tables/ports/PortGridRules.h"
#include "core/tables/ports/TTP_Port_Type.h"

#include <QObject>

#include <array>

class QIODevice;

namespace taroba {

class Prompter;
class PortNameTables;
class TLanguage_Pack;

// The port table "TP.csv": 1024 port records in a grid of 34 columns (row 0 the titles, row n port n)
// and the cell locks of the fields that do not apply to a port's type. The editing rules of the grid
// are its member rules(). Rows are all-rows indexes throughout, so a filtered view never sends a
// record to another port.
class PortTable : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    PortTable(const TLanguage_Pack &pack, PortNameTables &names, Prompter &prompter,
              QObject *parent = nullptr);

    StringGrid &grid() { return m_grid; }
    const StringGrid &grid() const { return m_grid; }
    PortGridRules &rules() { return m_rules; }
    const TLanguage_Pack &pack() const { return m_pack; }
    const PortNameTables &names() const { return m_names; }
    Prompter &prompter() const { return m_prompter; }

    // Set-up: size, titles, port numbers, column binding, filter list, widths. Run once.
    void TPinit_ButtonClick();
    // After a language change: titles and filter entries anew; binding and cells stay.
    void RetitlePortGrid();

    // Column of a field id as bound at set-up (ids 1 and 4 are always columns 0 and 1); -1 for none.
    int columnOf(int id) const;
    // Field id of a column, or -1 when no field binds to it.
    int idOfColumn(int column) const;
    // Ids whose binding the pack's texts got wrong: unbound (other than id 5), bound to the column
    // of another id, or bound away from the column the program fixes for them.
    QList<int> bindingProblems() const;

    int typeIndexOfName(const QString &name) const; // -1 when not a display name
    int typeIndexOfRow(int row) const;

    TTP_Port_Type ReadPortRecord(int row) const;
    void WritePortRecord(const TTP_Port_Type &record, int row);
    void ApplyPortType(int row, const QString &typeName);
    bool isLocked(int port, int column) const;


    // A type picked from the type list: locks, then a fresh record of the type's defaults.
    void AdvStringGrid1ComboChange(int row, const QString &typeName);
    // Whether giving row the type typeName would clear or change a value the port holds (its
    // number or a field beyond the type's defaults): such a change is asked about first.
    bool typeChangeLosesData(int row, const QString &typeName) const;
    // Sets the locks of the port in row from the type it holds, leaving every cell as it is (rows
    // put back by an undo hold the cells of their type already).
    void restoreTypeLocks(int row);
    TTP_Port_Type typeDefaults(int typeIndex) const;
    // Titles that follow the type of the row being entered.
    void AdvStringGrid1CellChanging(int row);
    // The four current-port label texts (title ":" text of columns 0, 1, 2 and 4).
    QStringList currentPortInfo(int row) const;
    // Tells currentPortInfoChanged when the labels of the current row differ from those last told.
    void refreshPortInfo();
    bool gainWarningPending() const { return m_rules.gainWarningPending(); }
    // Telephone numbers: the first port other than exceptRow whose non-empty number equals
    // number or begins with it or starts it; 0 when none.
    int conflictingPort(const QString &number, int exceptRow = -1) const;

    // Type filter: entry 0 all types, 1 ports without type, then types 1 to 17.
    QStringList typeFilterEntries() const;
    int typeFilterIndex() const { return m_filterIndex; }
    void portType_TeSComboBoxChange(int index);

    // The port table file. Loading reports through the prompter and returns false when the file
    // could not be read or a bad value stopped the load.
    bool LoadPortTable(const QString &path);
    bool LoadPortTable(QIODevice &device, const QString &path);
    QStringList ExportPortTable() const;
    bool writePortTable(QIODevice &device, QString *error = nullptr) const;
    bool SavePortTable(const QString &path, QString *error = nullptr) const; // atomic

    // As one table of a library.
    QString fileName() const override { return QStringLiteral("TP.csv"); }
    bool setUp() override;
    void retitle() override; // name tables anew from the pack, then the titles
    bool load(QIODevice &device, const QString &path) override { return LoadPortTable(device, path); }
    void reset() override;
    bool save(QIODevice &device, QString *error) const override { return writePortTable(device, error); }
    QList<StringGrid *> grids() override { return {&m_grid}; }
    void restore(const Snapshot &snapshot) override; // the locks follow the restored types

Q_SIGNALS:
    void typeFilterIndexChanged(int index);
    void currentPortInfoChanged(const QStringList &labels);

private:
    void setTitle(int id, const QString &text);
    // The cell locks of a port of this type (bit c: column c), from the binding.
    quint64 locksFor(int typeIndex) const;
    quint64 computeLocks(int typeIndex) const;
    void computeTypeLocks();
    // WritePortRecord on a row's cells, with the port's locks as they stand.
    void placeRecord(TTP_Port_Type record, QStringList &cells, quint64 locks) const;
    // Empties the cells of locked columns; true when one held text.
    static bool clearLocked(QStringList &cells, quint64 locks);
    // The ports the file keeps, read with ReadPortRecord, in port order.
    QList<TTP_Port_Type> exportedRecords() const;
    // Every port row with only its port number, titles first.
    QList<QStringList> emptyRows() const;
    static quint64 bit(int column) { return quint64(1) << column; }

    const TLanguage_Pack &m_pack;
    PortNameTables &m_names;
    Prompter &m_prompter;
    StringGrid m_grid;
    PortGridRules m_rules;
    std::array<int, PortCatalogue::FieldIdCount> m_columnOfId;
    std::array<int, PortCatalogue::ColumnCount> m_idOfColumn;
    std::array<quint64, PortCatalogue::RowCount> m_locks{}; // bit c: column c locked, by port
    std::array<quint64, PortCatalogue::TypeCount + 1> m_typeLocks{}; // by type index + 1 (no type first)
    int m_filterIndex = 0;
    QStringList m_shownInfo;
};

} // namespace taroba
