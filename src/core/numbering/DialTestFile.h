#pragma once

#include "core/numbering/DialCall.h"

#include <QList>
#include <QString>

namespace taroba {

class TManage_DataLib;

// The dial tests of a library live beside its files as dialtests.csv. It is no library file: no
// save, import, download or upload writes, sends or removes it.
namespace DialTestFile {

// The folder of the open library (a folder library or a slot); empty when none is open.
QString folderOf(const TManage_DataLib &manager);
// The file's bytes; false when the folder has none (or it is no regular file of a sane size).
bool read(const QString &folder, QByteArray *bytes);
// Writes the tests whole (or not at all); false with *error.
bool write(const QString &folder, const QList<DialTest> &tests, QString *error);

} // namespace DialTestFile

} // namespace taroba
