#pragma once

#include <QString>
#include <QStringList>

namespace taroba {

// The names under which the exchange keeps its music and voice prompts: "music.pcm", "talk0.pcm"
// to "talk128.pcm" and "seg1.pcm" to "seg5.pcm", 135 in all, compared without regard to case.
class MusicNames
{
public:
    static const QStringList &names();
    // fileName: the bare file name, in any case.
    static bool isMusicName(const QString &fileName);
    // The part of a local path after its last separator ("/" or "\").
    static QString fileNamePart(const QString &path);
};

} // namespace taroba
