#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

class LibraryTable;
class Prompter;
class TLanguage_Pack;

// The tables of the open library in the order of the library's file set. Start-up sets them up,
// a language change retitles them and the library manager opens and saves them, all by walking
// this one list. The tables are not owned.
class LibraryTableList
{
public:
    void append(LibraryTable *table) { m_tables.append(table); }
    const QList<LibraryTable *> &tables() const { return m_tables; }
    // The table whose file has this name, matched case-blind; nullptr when none.
    LibraryTable *byFileName(const QString &name) const;

    // Sets every table up in order; stops at the first that cannot be set up (it has said why).
    bool setUpAll();
    void retitleAll();

    // Whether any table changed since the last open or save; setModified(false) after either.
    bool isModified() const;
    void setModified(bool modified);
    // Every table is told that the library was saved (LibraryTable::saved()).
    void saved();

    // The rows every table would leave out of its file, in file-set order.
    QStringList rowsDroppedAtSave() const;
    // Before a save the user asked for: when rows would be left out, lists them and asks whether to
    // save anyway. True when the save goes on (nothing left out, or the user said yes).
    bool confirmRowsDroppedAtSave(const TLanguage_Pack &pack, Prompter &prompter) const;

private:
    QList<LibraryTable *> m_tables;
};

} // namespace taroba
