/*
 * Shared file handling and message wording for the dial-plan tables: a whole-device read, a
 * one-shot write, two tests for cells an unquoted comma-separated file cannot carry, and builders
 * that turn pack texts, paths and cell places into report lines. Lists of places are cut at eight
 * entries, followed by "...".
 */
#include "core/tables/dialplan/DialPlanFile.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CellChecks.h"

#include <QIODevice>

namespace taroba {

namespace DialPlanFile {

namespace {
constexpr int kPlacesShown = 8;
} // namespace

bool readAll(QIODevice &device, QByteArray *bytes)
{
    // An already open device is used as it is, as the buffer of a snapshot restore is; a closed
    // device is opened read-only. A device open but not readable fails.
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return false;
    if (!device.isReadable())
        return false;
    *bytes = device.readAll();
    return true;
}

bool writeAll(QIODevice &device, const QByteArray &bytes, QString *error)
{
    // A short write counts as a failure, and the device's errorString is passed on.
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

bool unwritable(const QString &cell)
{
    // The code-page test here runs on the text itself. The read-side variant below looks for
    // U+FFFD instead, because decoding has already replaced bytes that had no code.
    return !CellChecks::unquotableCharacter(cell).isNull() || !CellChecks::encodable(cell);
}

bool unwritableAsRead(const QString &cell)
{
    return !CellChecks::unquotableCharacter(cell).isNull() || cell.contains(QChar::ReplacementCharacter);
}

QString listOfPlaces(const QStringList &places)
{
    // With 10 places, the first eight are shown, then "...", all joined by ", ".
    QStringList shown = places.mid(0, kPlacesShown);
    if (places.size() > kPlacesShown)
        shown << QStringLiteral("...");
    return shown.join(QStringLiteral(", "));
}

QString skippedLinesText(const TLanguage_Pack &pack, const QString &path, const QList<int> &lines)
{
    // An empty list gives an empty text.
    if (lines.isEmpty())
        return QString();
    QStringList places;
    for (int line : lines)
        places << QLatin1Char('#') + QString::number(line);
    return formatPackText(pack.text(901), path) + QStringLiteral(": ") + listOfPlaces(places);
}

QString unwritableValuesText(const TLanguage_Pack &pack, const QString &path, const QStringList &places)
{
    if (places.isEmpty())
        return QString();
    return formatPackText(pack.text(902), path) + QStringLiteral(": ") + listOfPlaces(places);
}

QString unwritableSaveError(const TLanguage_Pack &pack, const QString &fileName, const QString &place)
{
    return formatPackText(pack.text(903), fileName) + QStringLiteral(": ") + place;
}

QString wrongValueText(const TLanguage_Pack &pack, const QString &path, const QString &value, int line)
{
    return formatPackText(pack.text(872), path) + QStringLiteral(": \"") + value + QStringLiteral("\" #")
           + QString::number(line);
}

QString droppedRowNote(const TLanguage_Pack &pack, const QString &missing)
{
    return formatPackText(pack.text(926), missing);
}

QString droppedRowLine(const TLanguage_Pack &pack, const QString &fileName, const QString &rowName,
                       const QString &missing)
{
    // For example "Pwd.csv, 000005: " followed by the note naming the empty column.
    return fileName + QStringLiteral(", ") + rowName + QStringLiteral(": ") + droppedRowNote(pack, missing);
}

QString placeOf(const QString &rowName, const QString &columnTitle)
{
    // For example "000005 (" + title + ")".
    return rowName + QStringLiteral(" (") + columnTitle + QLatin1Char(')');
}

} // namespace DialPlanFile

} // namespace taroba
