#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

namespace taroba {

class StringGrid;

// One file of a configuration library as the program holds it. Start-up, the language switch and
// the library manager walk one list of these, in the order of the library's file set; nobody wires
// a table by hand.
class LibraryTable
{
public:
    virtual ~LibraryTable() = default;

    // The file name as a save writes it ("TP.csv", "sys.cfg"); found case-blind when read.
    virtual QString fileName() const = 0;

    // Set-up at the first showing of the main window (sizes, titles, reference files). False when the
    // table cannot be used; its error has been reported.
    virtual bool setUp() { return true; }
    // After a language change: titles and coded texts anew; contents stay.
    virtual void retitle() {}

    // Reads the whole file from device; messages go through the table's prompter. False when the
    // load stopped (its message has been shown). path names the file in messages.
    virtual bool load(QIODevice &device, const QString &path) = 0;
    // The contents a library without this file opens with.
    virtual void reset() = 0;
    // Writes the whole file to device. False with *error set when it cannot be written as it stands
    // (a device error, or a value the file format cannot hold).
    virtual bool save(QIODevice &device, QString *error) const = 0;
    // The library was saved with what save() wrote: a table whose file holds more than it shows
    // (a default written for an empty field) shows it now. Never called for a check, a compare or
    // any other reading of save().
    virtual void saved() {}

    // Rows the user filled that a save leaves out, since they lack what the file needs to hold them
    // (a class with a name but no item, an entry without password): one line each, in the user's
    // language, naming the file and the row. Empty when every typed row is written.
    virtual QStringList rowsDroppedAtSave() const { return {}; }

    // The grids that hold the table's contents, for views, snapshots and the unsaved-changes mark.
    virtual QList<StringGrid *> grids() = 0;

    // Changed since the last open or save. The default asks the grids; a table with other state
    // keeps its own mark.
    virtual bool isModified();
    virtual void setModified(bool modified);

    // The whole contents, to be put back when an open fails part-way: the library stays exactly as
    // it was. The default keeps the rows of every grid, or for a table without grids the file it
    // would write; a table with more state extends both.
    struct Snapshot {
        virtual ~Snapshot() = default;
        QList<QList<QStringList>> rows;
        QByteArray file;
        bool hasFile = false;
    };
    virtual std::unique_ptr<Snapshot> snapshot();
    virtual void restore(const Snapshot &snapshot);
};

} // namespace taroba
