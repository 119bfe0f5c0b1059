#pragma once

#include <QString>

namespace taroba {

class Prompter;
class TLanguage_Pack;

// Records a version in the history after an operation on a library went through: a download or an
// upload of a slot (<exchange>/slot-A/), an import or a save of a library folder (local/<name>/).
// The operation has succeeded whatever happens here: a history that cannot be written only brings
// a warning that this version was not recorded.
class HistoryRecorder
{
public:
    // Text of the warning: the operation went through, the version was not recorded.
    static constexpr int NotRecordedText = 1140;

    HistoryRecorder(const QString &programFolder, const TLanguage_Pack &pack, Prompter &prompter);

    // The history folder; empty turns recording off.
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const { return m_folder; }

    // event: "download" or "upload"; slot 0 .. 3; folder: the slot folder holding the files.
    void recordSlot(const QString &event, const QString &host, int port, const QString &user, int slot,
                    const QString &folder);
    // event: "save" or "import"; folder: the library folder now holding the files.
    void recordLocal(const QString &event, const QString &folder);

    // "e1/slot-A"
    static QString slotPath(const QString &exchange, int slot);
    // "local/<folder name>"
    static QString localPath(const QString &folder);
    // The name of the user running the program.
    static QString localUser();

private:
    void warn(const QString &reason);

    QString m_folder;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
};

} // namespace taroba
