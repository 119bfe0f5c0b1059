#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/dialplan/TimeSwitchGridRules.h"
#include "core/tables/grid/StringGrid.h"

#include <QObject>

class QIODevice;

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The time-switch table "Skip.csv": six time slots, each a time-of-day range (row 1) and a weekday
// range (row 2), and for up to 32 service classes (rows 3 to 34, the class in column 0) the class
// that replaces it in each slot. The grid has no fixed column: every cell below the titles is edited.
class TimeSwitchTable : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    static constexpr int RowCount = 35;
    static constexpr int ColumnCount = 7;
    static constexpr int TimeRow = 1;
    static constexpr int WeekdayRow = 2;
    static constexpr int FirstClassRow = 3;
    static constexpr int ClassCount = 32;
    // A class row n is written with n + 2 in its first field (class 1 as 3).
    static constexpr int ClassOffset = 2;

    TimeSwitchTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);

    StringGrid &grid() { return m_grid; }
    const StringGrid &grid() const { return m_grid; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }

    // Titles, row labels, every slot and class cell empty.
    void ResetTimeSwitchTable();
    // Loads a time-switch file. An empty file resets the table; a file that cannot be opened is
    // reported and leaves the table as it was (false). Lines of classes outside 1 to 32 and lines
    // past the 32nd class are skipped and reported once; values the file cannot hold again are
    // reported.
    bool LoadTimeSwitchTable(const QString &path);
    bool LoadTimeSwitchTable(QIODevice &device, const QString &path);
    // Writes the header in the pack's language, the two slot lines and one line per class row whose
    // column 0 holds a number. Stops (false, *error naming the cell) at a value the file cannot hold.
    bool SaveTimeSwitchTable(const QString &path, QString *error = nullptr) const;
    bool SaveTimeSwitchTable(QIODevice &device, QString *error = nullptr) const;
    QByteArray fileBytes(QString *error = nullptr) const; // empty with *error when it cannot be written

    // Judges a typed value (trimmed first; an empty text is taken): row 1 a time range
    // "H:MM-H:MM" or "HH:MM-HH:MM" of real times, row 2 two weekdays 1 to 7 joined by "-", class
    // rows a class 1 to 32 without leading zero. A refusal says which form and limits are taken.
    CellVerdict ValidateTimeSwitchCell(int column, int row, const QString &text) const;
    // Whether text is a time-of-day range of real times (hours 0 to 23, minutes 0 to 59).
    static bool isTimeRange(const QString &text);
    static bool isWeekdayRange(const QString &text);
    static bool isClassNumber(const QString &text);

    void applyTitles();

    // As one table of a library.
    QString fileName() const override { return QStringLiteral("Skip.csv"); }
    bool setUp() override;
    void retitle() override { applyTitles(); }
    bool load(QIODevice &device, const QString &path) override { return LoadTimeSwitchTable(device, path); }
    void reset() override { ResetTimeSwitchTable(); }
    bool save(QIODevice &device, QString *error) const override { return SaveTimeSwitchTable(device, error); }
    QList<StringGrid *> grids() override { return {&m_grid}; }

private:
    QStringList titles() const;
    QList<QStringList> emptyRows() const;

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    StringGrid m_grid;
    TimeSwitchGridRules m_rules;
};

} // namespace taroba
