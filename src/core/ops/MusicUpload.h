#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class mtc;

namespace taroba {

class LinkGuard;
class ProgressSurface;
class Prompter;
class TLanguage_Pack;
class TManage_DataLib;

// The music and voice-prompt upload: a list of local .pcm files, each with a check mark, kept in
// the order of their paths; the checked ones are sent one after the other with the control's
// putFile, each under its bare file name as written, every step logged. The chain listens to the
// control itself and moves only on the events of the file it sent, and only while the library
// manager's transfer kind is still the music upload's.
//
// Choosing -> (Upload) Sending -> Complete (every checked file sent) or Failed (putFileErr, a lost
// link, or a refusal of the control). Closing the dialog does not stop a chain. The chain holds the
// link's operation guard while it sends; an upload asked for while any operation holds it is refused.
class MusicUpload : public QObject
{
    Q_OBJECT
public:
    static constexpr int TransferKind = 12;

    enum class State { Idle, Choosing, Sending, Complete, Failed };
    Q_ENUM(State)

    struct Entry
    {
        QString path;
        bool checked = true;
    };

    MusicUpload(mtc &control, const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);
    ~MusicUpload() override;

    // The process's operation guard of the link; until one is given, a guard of the chain's own.
    void setLinkGuard(LinkGuard &guard) { m_guard = &guard; }
    LinkGuard &linkGuard() const { return *m_guard; }

    // The status line of the main window (may be null).
    void setProgressSurface(ProgressSurface *surface) { m_progress = surface; }
    // The library manager whose transferKind tells the device-link events apart (may be null).
    void setLibraryManager(TManage_DataLib *dataLib) { m_dataLib = dataLib; }

    // A new choice: the files sorted by path, every one checked, the log cleared. Refused (false)
    // while a chain is sending.
    bool setFiles(const QStringList &paths);
    const QList<Entry> &entries() const { return m_entries; }
    void setChecked(int row, bool checked);
    // The entry being sent (or sent last); -1 before a chain.
    int selected() const { return m_selected; }
    QStringList log() const { return m_log; }
    State state() const { return m_state; }
    bool isSending() const { return m_state == State::Sending; }

    // What the dialog shows.
    bool uploadVisible() const { return m_state != State::Complete; }
    bool uploadEnabled() const { return m_state == State::Choosing; }
    bool closeVisible() const { return m_state != State::Complete; }
    bool resultVisible() const { return m_state == State::Complete; }

    // The first checked entry whose file name the exchange does not know, or -1.
    int firstInvalidEntry() const;

    // "Upload": checks every checked name (text 753 names the first wrong file and text 993 the
    // names the exchange takes; text 754 says nothing is checked; nothing is sent then), takes the
    // link's guard (refused with its text while another operation holds it), and starts the chain.
    // True when it started.
    bool Upload();

public Q_SLOTS:
    void mtc1putFileOK(const QString &sFileName);
    void mtc1putFileErr(const QString &sFileName, const QString &errCode, const QString &errDesc);

Q_SIGNALS:
    void entriesChanged();
    void selectedChanged(int row);
    void logAppended(const QString &line);
    void logCleared();
    void stateChanged(taroba::MusicUpload::State state);
    void fileStarted(const QString &path);
    void fileSent(const QString &path);
    // The chain has ended: complete, or failed with the reason (code and text of the control).
    void finished(bool complete, const QString &errCode, const QString &errDesc);

private:
    bool ours(const QString &sFileName) const;
    int nextChecked(int after) const;
    void send(int row, int textNo);
    void fail(const QString &errCode, const QString &errDesc);
    void appendLog(const QString &line);
    void setState(State state);

    mtc &m_control;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    ProgressSurface *m_progress = nullptr;
    TManage_DataLib *m_dataLib = nullptr;
    std::unique_ptr<LinkGuard> m_ownGuard;
    LinkGuard *m_guard;
    QList<Entry> m_entries;
    QStringList m_log;
    int m_selected = -1;
    QString m_sending; // local path handed to putFile
    State m_state = State::Idle;
    bool m_inPutFile = false;
    QString m_refusal;
    QString m_refusalCode;
};

} // namespace taroba
