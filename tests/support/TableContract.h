#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace taroba {
class LibraryTable;
class RecordingPrompter;
}

// What every library table promises, checked the same way for each with its own fixtures:
// - its grids pass QAbstractItemModelTester while the table loads, resets and saves;
// - a file it wrote loads back and writes the same bytes again (save -> load -> save);
// - each broken file of its fixture table ends the way the row says (loaded or stopped, with
//   the messages expected);
// - a save that fails part-way, on a device or through the atomic save, reports it and leaves
//   the previous file whole.
// Call the functions from a test slot; they fail the running test through QtTest macros.
namespace tablecontract {

// Save, load back, save again: the two saves must be the same bytes.
void checkRoundTrip(taroba::LibraryTable &table);

// Runs model testers on every grid of table while it loads bytes, resets and saves.
void checkModels(taroba::LibraryTable &table, const QByteArray &validFile);

struct BrokenFile {
    QByteArray bytes;
    bool loads = false;           // whether load() reports success
    QStringList messageFragments; // each must occur in one recorded message, in order
};
// Loads bytes and compares the outcome and the messages recorded by prompter.
void checkBrokenFile(taroba::LibraryTable &table, taroba::RecordingPrompter &prompter, const BrokenFile &file);

// A device that fails part-way makes save() fail with an error; the atomic save to a path that
// held a file leaves that file as it was.
void checkFailingSave(taroba::LibraryTable &table);

} // namespace tablecontract
