#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/dialplan/PrefixCodeGridRules.h"
#include "core/tables/grid/StringGrid.h"

#include <QObject>
#include <QStringList>

class QIODevice;

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The prefix code table "OFC.csv": 32 numbered prefix codes (grid rows 1 to 32, row 0 the titles),
// each with a name (column 1), a number length (column 2), the prefix (column 3), a kind picked from
// three texts (column 4) and a remark (column 5). The file spreads a used row over three lines, one
// per attribute, so the exchange reads it as (row, attribute, value) records.
class PrefixCodeTable : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    static constexpr int RowCount = 32; // prefix codes, grid rows 1 to 32
    static constexpr int ColumnCount = 6;
    static constexpr int NameColumn = 1;
    static constexpr int LengthColumn = 2; // attribute 2
    static constexpr int PrefixColumn = 3; // attribute 1
    static constexpr int KindColumn = 4;   // attribute 3
    static constexpr int RemarkColumn = 5;

    PrefixCodeTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);

    StringGrid &grid() { return m_grid; }
    const StringGrid &grid() const { return m_grid; }
    PrefixCodeGridRules &rules() { return m_rules; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }

    // The kind list: the texts of codes 1, 2 and 3 in the language the table last took them from.
    QStringList kindTexts() const { return m_kinds; }
    QString kindText(int code) const;        // 1 and 2 their texts; every other code "other"
    int kindCode(const QString &text) const; // 1, 2, or 3 for anything else (an empty cell too)

    // Titles, widths, 32 numbered empty rows.
    void ResetPrefixCodes();
    // A missing file resets the table. An empty file is reported and leaves the table as it was
    // (the library open resets it first); false then.
    bool LoadPrefixCodes(const QString &path);
    bool LoadPrefixCodes(QIODevice &device, const QString &path);
    // Writes the file; false with *error naming row and column when a value cannot be written as
    // it stands, or the device's error.
    bool writePrefixCodes(QIODevice &device, QString *error = nullptr) const;
    bool SavePrefixCodes(const QString &path, QString *error = nullptr) const; // atomic
    // Menu item N6: clears name, length, prefix and kind of the row; the remark stays, and the row
    // is no longer written.
    void ClearPrefixCodeRow(int row);

    // What keeps row (1 to 32) out of the file although it holds a name or remark: the titles of
    // length, prefix and kind, all empty. Empty when the row is written or holds nothing.
    QString rowLeftOut(int row) const;
    QStringList rowsDroppedAtSave() const override;

    // As one table of a library.
    QString fileName() const override { return QStringLiteral("OFC.csv"); }
    bool setUp() override;
    void retitle() override; // titles and the kinds shown, in the new language
    bool load(QIODevice &device, const QString &path) override { return LoadPrefixCodes(device, path); }
    void reset() override { ResetPrefixCodes(); }
    bool save(QIODevice &device, QString *error) const override { return writePrefixCodes(device, error); }
    QList<StringGrid *> grids() override { return {&m_grid}; }

private:
    QStringList titles() const;
    QList<QStringList> emptyRows() const;

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    StringGrid m_grid;
    PrefixCodeGridRules m_rules;
    QStringList m_kinds;
};

} // namespace taroba
