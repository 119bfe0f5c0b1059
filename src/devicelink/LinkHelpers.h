#pragma once

// Path helpers and the upload block cutter of the device link.
//
// Local paths use the native "/" (a "\" typed by a user or kept in a setting becomes "/"); remote
// names keep their text and go on the wire with "/".

#include "devicelink/pelmex_global.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pelmex {

// Bytes of every upload block but the last.
constexpr int kBlockSize = 800;

// Every "\" becomes "/": the form the exchange expects.
PELMEX_EXPORT QString toRemotePath(const QString &path);
// Every "\" becomes the native "/".
PELMEX_EXPORT QString toLocalPath(const QString &path);
// After toLocalPath: up to and including the last "/"; empty when there is none.
PELMEX_EXPORT QString directoryPart(const QString &path);
// After toLocalPath: the text after the last "/"; the whole text when there is none; empty when
// the path ends with "/".
PELMEX_EXPORT QString fileNamePart(const QString &path);

struct BlockSplit {
    QList<QByteArray> blocks; // 800 bytes each, the last 1 to 800
    int errorNumber = 0;      // set when the file could not be opened or read
    QString errorText;
};

// Reads the file whole and cuts it into upload blocks; no block for an empty file or a failure.
PELMEX_EXPORT BlockSplit splitIntoBlocks(const QString &localPath);

} // namespace pelmex
