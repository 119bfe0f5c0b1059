/*
 * Builds once, on first use, the fixed list of the exchange's prompt file names, and matches bare
 * names against it.
 */
#include "core/ops/MusicNames.h"

namespace taroba {

const QStringList &MusicNames::names()
{
    static const QStringList list = [] {
        QStringList n{QStringLiteral("music.pcm")};
        for (int i = 0; i <= 128; ++i)
            n << QStringLiteral("talk%1.pcm").arg(i);
        for (int i = 1; i <= 5; ++i)
            n << QStringLiteral("seg%1.pcm").arg(i);
        return n;
    }();
    return list;
}

bool MusicNames::isMusicName(const QString &fileName)
{
    // Only the argument is lowered; every name in the list is built lowercase already.
    return names().contains(fileName.toLower());
}

QString MusicNames::fileNamePart(const QString &path)
{
    // Whichever separator comes last wins; with neither, both searches give -1 and mid(0) returns
    // the whole path.
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace taroba
