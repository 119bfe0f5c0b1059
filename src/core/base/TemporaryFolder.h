#pragma once

#include <QString>

namespace taroba {

// The temporary folders of this program: below the system's temporary folder, named
// "taroba-<process id>-<purpose>-XXXXXX" and made the user's alone (QTemporaryDir makes them 0700),
// as they hold fetched slots with the exchange's passwords. A run that is killed cannot remove its
// folder; the next start does, once the process that made it has ended.
namespace TemporaryFolder {

// The template to hand to QTemporaryDir; purpose: a word ("diff", "backup").
QString pattern(const QString &purpose);

// Removes the folders of ended runs of this user from tempFolder (default: the system's temporary
// folder). A folder of a process still running, of another user or of another program stays.
// Returns how many were removed.
int removeStale(const QString &tempFolder = QString());

} // namespace TemporaryFolder

} // namespace taroba
