#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace taroba {

class TLanguage_Pack;

// What the dial-plan tables share around their files: reading a device whole, writing one buffer,
// and the words of the reports a load or a save gives about single lines and cells.
namespace DialPlanFile {

// Reads everything of device (opening it for reading when it is closed). False when it cannot be
// opened; an empty file reads as empty bytes.
bool readAll(QIODevice &device, QByteArray *bytes);
// Writes bytes in one go; false with *error set from the device when not everything was taken.
bool writeAll(QIODevice &device, const QByteArray &bytes, QString *error);

// A cell that a writer without quoting cannot put on its line as it stands: a comma, a double quote,
// a line break or a vertical tab would shift or split the fields; a character without a code in the
// code page would come back as '?'.
bool unwritable(const QString &cell);
// The same for a cell just read from a file in the code page: only bytes that did not convert can
// lack a code, and they read as U+FFFD.
bool unwritableAsRead(const QString &cell);

// Places as a message lists them: "#3, #7, #12", at most a handful and then "...".
QString listOfPlaces(const QStringList &places);

// "The file ... lies outside the table; skipped" with the line numbers; empty lines: no text.
QString skippedLinesText(const TLanguage_Pack &pack, const QString &path, const QList<int> &lines);
// "The file ... holds values that cannot be saved as they stand" with their places.
QString unwritableValuesText(const TLanguage_Pack &pack, const QString &path, const QStringList &places);
// The error of a save that meets such a value: names the file and the cell.
QString unwritableSaveError(const TLanguage_Pack &pack, const QString &fileName, const QString &place);
// "file ... holds a wrong value; loading stopped" with the value and its line.
QString wrongValueText(const TLanguage_Pack &pack, const QString &path, const QString &value, int line);
// The tool tip of a row a save leaves out: what is missing (the title of the empty column).
QString droppedRowNote(const TLanguage_Pack &pack, const QString &missing);
// The line of such a row in the question before a save: file, row and what is missing.
QString droppedRowLine(const TLanguage_Pack &pack, const QString &fileName, const QString &rowName,
                       const QString &missing);
// A cell named for messages: the text of its row's first column (or the row number) and the title
// of its column.
QString placeOf(const QString &rowName, const QString &columnTitle);

} // namespace DialPlanFile

} // namespace taroba
