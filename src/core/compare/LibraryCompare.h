#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace taroba {

class ProgramFolder;
class TLanguage_Pack;

// One difference between two libraries, found by table and by key rather than by line.
struct LibraryChange {
    QString file;    // the library's file name, e.g. "TP.csv", "sys.cfg"
    QString where;   // the key: "port 12", "[SYSBOOT]", "group 3 pattern 9*", "row 4" ...
    QString field;   // field title or settings key; empty for a whole row added or removed
    QString before;  // empty when added (passwords masked)
    QString after;   // empty when removed (passwords masked)
    QString toText() const; // "TP.csv port 12: 电话号码 8012 -> 8013", "sys.cfg [SYSBOOT] PHONE_LEN: 3 -> 4"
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

} // namespace taroba

Q_DECLARE_METATYPE(taroba::LibraryChange)
