#pragma once

#include <QList>
#include <QString>

namespace taroba {

class LibraryTable;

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

private:
    QList<LibraryTable *> m_tables;
};

} // namespace taroba
