#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace taroba {

class ProgramFolder;
class TLanguage_Pack;

// One difference between two libraries, found by table and by key rather than by line.
struct LibraryChange {
    // Changed: a value that both sides have. Added and Removed: a row, a key or a line that only the
    // second or the first side has, so that a removed key reads otherwise than an emptied one.
    // A whole file that one side lacks is told once (where holds the word, in the pack's language).
    enum class Kind { Changed, Added, Removed, FileAdded, FileRemoved };

    QString file;    // the library's file name, e.g. "TP.csv", "sys.cfg"
    QString where;   // the key: "port 12", "[SYSBOOT]", "group 3 pattern 9*", "row 4" ...
    QString field;   // field title or settings key; empty for a whole row added or removed
    QString before;  // empty when added (passwords masked)
    QString after;   // empty when removed (passwords masked)
    Kind kind = Kind::Changed;
    QString toText() const; // "TP.csv port 12: 电话号码 8012 -> 8013", "sys.cfg [SYSBOOT] PHONE_LEN: 3 -> 4"
    // "changed", "added", "removed", "file added", "file removed": the kind as the JSON output names it.
    QString kindName() const;
};

// A library to compare: the folder that holds it and the name the user knows it by (the archive or
// the exchange slot it was unpacked or fetched from); the folder when the name is empty.
struct LibrarySide {
    QString folder;
    QString name;
};

// Opens both folder libraries read-only (as the window's open does, without changing the folders) and
// compares them table by table and key by key. false and *error (a pack text naming the side) on trouble.
//
// This form finds the program folder as the programs do (--home is not seen here: TAROBA_HOME, else
// the folder of the executable) and speaks the language the window was last left in (its ini/sys.ini).
bool compareLibraryFolders(const QString &dirA, const QString &dirB, QList<LibraryChange> *changes,
                           QString *error);

// The same with the program folder (reference tables, default settings) and the language given.
bool compareLibraryFolders(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QString &dirA,
                           const QString &dirB, QList<LibraryChange> *changes, QString *error);

// The same, trouble naming each side by its name. A file that one side lacks and the other has is
// one change of its own; only files both sides hold are compared row by row.
bool compareLibraries(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const LibrarySide &a,
                      const LibrarySide &b, QList<LibraryChange> *changes, QString *error);

// The pack the short form speaks: the language the window was last left in (ini/sys.ini of the
// program folder).
void loadWindowLanguage(const ProgramFolder &programFiles, TLanguage_Pack *pack);

} // namespace taroba

Q_DECLARE_METATYPE(taroba::LibraryChange)
