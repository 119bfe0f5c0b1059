/*
 * Resolves a path below a folder one component at a time, trying the exact name first and
 * otherwise scanning the folder's entries for one that differs only in letter case. findCaseBlind
 * returns the path so found, or the plain join of folder and relative path when a component is
 * missing. existsCaseBlind only reports whether the walk reached the end.
 */
#include "core/base/FileLookup.h"

#include <QDir>
#include <QFileInfo>

namespace taroba {

namespace {
// Resolves each component of relative below dir case-blind; empty result when a component is missing.
QString resolve(const QString &dir, const QString &relative)
{
    // An empty dir means the current folder. An empty relative resolves to that folder itself, so
    // it counts as existing.
    QString current = dir.isEmpty() ? QStringLiteral(".") : dir;
    const QStringList parts = QDir::fromNativeSeparators(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QDir d(current);
        const QString exact = d.filePath(part);
        // The exact name is tried first so that no folder is listed when the spelling already
        // matches.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString &e : entries) {
            // When several entries differ only in case, the first in listing order wins.
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        if (found.isEmpty())
            return {};
        current = d.filePath(found);
    }
    return current;
}

QString joined(const QString &dir, const QString &relative)
{
    // The slash is added only when missing: "data" + "tp.csv" gives "data/tp.csv", while "data/"
    // gives the same.
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir + relative;
    return dir + QLatin1Char('/') + relative;
}
} // namespace

QString findCaseBlind(const QString &dir, const QString &relative)
{
    const QString found = resolve(dir, relative);
    return found.isEmpty() ? joined(dir, relative) : found;
}

bool existsCaseBlind(const QString &dir, const QString &relative)
{
    return !resolve(dir, relative).isEmpty();
}

} // namespace taroba
