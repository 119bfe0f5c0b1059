#pragma once

#include "core/compare/LibraryCompare.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace taroba {

class ProgramFolder;
class TLanguage_Pack;

// The changes between two library folders, one line each: what the history's diff prints, what the
// backup counts and what the History dialog lists for a version. Every place that needs them asks
// here, so that how two libraries are compared is decided once. The lines are told in the words of
// pack; programFiles gives the reference tables the libraries are opened with.
bool libraryChanges(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QString &dirA,
                    const QString &dirB, QStringList *changes, QString *error);

// The same for two libraries given by their files (name -> bytes); either may be empty (a library
// that is not there).
bool libraryChanges(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QMap<QString, QByteArray> &a,
                    const QMap<QString, QByteArray> &b, QStringList *changes, QString *error);

// The same in the program folder the programs find (TAROBA_HOME, else the executable's) and the
// language the window was last left in.
bool libraryChanges(const QString &dirA, const QString &dirB, QStringList *changes, QString *error);
bool libraryChanges(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b, QStringList *changes,
                    QString *error);

// The same, and each change as the compare gives it, one for each line (a change told file by file
// has only its file).
bool libraryChanges(const ProgramFolder &programFiles, const TLanguage_Pack &pack, const QMap<QString, QByteArray> &a,
                    const QMap<QString, QByteArray> &b, QStringList *changes, QList<LibraryChange> *items,
                    QString *error);
bool libraryChanges(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b, QStringList *changes,
                    QList<LibraryChange> *items, QString *error);

} // namespace taroba
