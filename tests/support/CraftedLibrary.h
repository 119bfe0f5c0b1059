#pragma once

#include "core/base/TextCodec.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QStringList>

// Libraries made from the sample library with a few lines changed: the fixtures of the library
// check. An edit is one text:
//   "FILE|LINE|TEXT"  line LINE (1-based) of FILE becomes TEXT;
//   "FILE|+|TEXT"     TEXT is added as a new last line;
//   "FILE|~OLD|NEW"   the one place where OLD stands becomes NEW.
// Files are GBK text with CR LF line ends, as the exchange keeps them.
namespace craftedlibrary {

inline testfiles::Files sample()
{
    const QString folder = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");
    testfiles::Files files;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files[name] = testfiles::readAll(folder + name);
    return files;
}

// Applies the edits; false with *why when an edit does not fit the file.
inline bool apply(testfiles::Files &files, const QStringList &edits, QString *why)
{
    const taroba::TextCodec gbk(QByteArrayLiteral("GBK"));
    for (const QString &edit : edits) {
        const QStringList parts = edit.split(QLatin1Char('|'));
        if (parts.size() != 3 || files.find(parts[0]) == files.end()) {
            *why = QStringLiteral("bad edit ") + edit;
            return false;
        }
        QString text = gbk.toUnicode(files[parts[0]]);
        const QString &where = parts[1];
        if (where.startsWith(QLatin1Char('~'))) {
            const QString old = where.mid(1);
            if (text.count(old) != 1) {
                *why = QStringLiteral("%1 is not once in %2").arg(old, parts[0]);
                return false;
            }
            text.replace(old, parts[2]);
        } else {
            QStringList lines = text.split(QStringLiteral("\r\n"));
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            if (where == QLatin1String("+")) {
                lines.append(parts[2]);
            } else {
                const int line = where.toInt();
                if (line < 1 || line > lines.size()) {
                    *why = QStringLiteral("%1 has no line %2").arg(parts[0], where);
                    return false;
                }
                lines[line - 1] = parts[2];
            }
            text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        }
        files[parts[0]] = gbk.fromUnicode(text);
    }
    return true;
}

inline void writeTo(const QString &folder, const testfiles::Files &files)
{
    QDir().mkpath(folder);
    for (const auto &[name, bytes] : files)
        testfiles::writeFile(folder + QLatin1Char('/') + name, bytes);
}

} // namespace craftedlibrary
