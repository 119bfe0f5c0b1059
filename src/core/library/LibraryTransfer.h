#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class mtc;

namespace taroba {

class LinkGuard;
class Prompter;
class LibraryFolder;
class ProgressSurface;
class TLanguage_Pack;
class TManage_DataLib;

// The download and upload of a whole library between one of the exchange's four slots and its
// slot folder under data/. Each file is one request to the control; the control's event for it
// issues the next request, so a chain runs from event to event with its state kept here and in
// the library manager (pendingSlot, transferKind, openSlot).
//
// Beyond the plain chain:
// - A chain ends cleanly when the link fails under it (loginErr, also when the exchange stays
//   silent past the control's reply time-out) or the control refuses a request: the progress
//   window closes, the user is told which file did not arrive, and a half-fetched file never
//   stands under a real name (the control writes it aside until the exchange reports the end).
// - A chain holds the link's operation guard from its start to its end: while it or any other
//   operation on the link runs, a command that would start a chain is refused, and
//   runningChanged() lets the window disable the chain commands meanwhile.
// - The progress window stays up for the whole chain and advances one tenth per file.
class LibraryTransfer : public QObject
{
    Q_OBJECT
public:
    static constexpr int FileCount = 10;
    // transferKind of the download of slot A (1 .. 4) and of the upload to slot A (5 .. 8).
    static constexpr int DownloadKindA = 1;
    static constexpr int UploadKindA = 5;
    // transferKind of the music and voice-prompt upload: its events belong to another chain.
    static constexpr int MusicUploadKind = 12;

    LibraryTransfer(TManage_DataLib &manager, mtc &control, const TLanguage_Pack &pack, Prompter &prompter,
                    ProgressSurface &progress, QObject *parent = nullptr);
    ~LibraryTransfer() override;

    // What LoggedIn reads; until one is given, whether the control's link is up.
    void setLoggedInCheck(std::function<bool()> check);
    // The process's operation guard of the link; until one is given, a guard of the chain's own.
    void setLinkGuard(LinkGuard &guard);

    // "lib_a" .. "lib_d" for slot 0 .. 3; empty outside.
    static QString slotName(int slot);
    // 0 .. 3 for "lib_a" .. "lib_d" (any case); -1 otherwise.
    static int slotIndex(const QString &slotName);
    // The ten remote names of a chain, exactly as the exchange is asked for them.
    static QStringList transferFileList(const QString &slot, bool upload);

    // The commands of the download and upload menus, slot 0 .. 3 for A .. D: the checks of the
    // window (logged in, library open, no chain running), then the chain. True when it started.
    bool downloadCommand(int slot);
    bool uploadCommand(int slot);
    // Asked by uploadCommand once the upload may start, before anything is written or sent: false
    // stops it without a further message (the window checks the library here).
    std::function<bool()> confirmUpload;
    // The upload once the library to send is open: progress window, transferKind, the open library
    // written into the slot folder, then StartLibraryUpload. The command line comes in here.
    bool beginUpload(int slot);

    void StartLibraryDownload(const QString &slot);
    void StartLibraryUpload(const QString &slot);

    bool isRunning() const { return m_running; }
    // Whether the last chain that ended went through to its last file (and, for a download, the
    // slot folder opened).
    bool lastChainCompleted() const { return m_completed; }
    // What the last chain was: an upload or a download, of slot 0 .. 3.
    bool lastChainWasUpload() const { return m_lastUpload; }
    int lastChainSlot() const { return m_lastSlot; }
    // The transfer file list of the chain now running or last run, and the position in it.
    QStringList fileList() const { return m_files; }
    int position() const { return m_position; }
    // Local path of an entry of the list: in the slot folder, the name found case-blind when a file
    // of that name exists in any letter case.
    QString localPath(int position) const;

public Q_SLOTS:
    void mtc1getFileOK(const QString &sFileName);
    void mtc1getFileErr(const QString &sFileName, const QString &errCode, const QString &errDesc);
    void mtc1putFileOK(const QString &sFileName);
    void mtc1putFileErr(const QString &sFileName, const QString &errCode, const QString &errDesc);
    // A failure of the link itself: no file event follows, so a running chain ends here.
    void mtc1loginErr(const QString &errCode, const QString &errDesc);
    // The user stopped the running chain: it ends as on a lost link, without a message; the
    // events of the file still under way are then ignored.
    void cancelChain();

Q_SIGNALS:
    // A chain started or ended: the window disables or enables the commands that start chains.
    void runningChanged(bool running);
    // A chain ended; completed as lastChainCompleted().
    void chainEnded(bool completed);
    // One file of the running chain moved (or was skipped), position 0 .. 9.
    void fileDone(int position, const QString &name);

private:
    bool refuseWhileRunning();
    void setRunning(bool running);
    void endChain(bool completed);
    bool isDownloadKind() const;
    bool isUploadKind() const;
    int chainSlot() const;
    void downloadFileDone(const QString &name);
    void requestFile(int position);
    void sendFile(int position);
    void requestRefused(const QString &text);
    QString failureText(int position) const;

    TManage_DataLib &m_manager;
    mtc &m_control;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    ProgressSurface &m_progress;
    std::function<bool()> m_loggedIn;
    std::unique_ptr<LinkGuard> m_ownGuard;
    LinkGuard *m_guard;

    QStringList m_files;
    int m_position = 0;
    QString m_slot; // slot of the chain now running or last run
    bool m_running = false;
    bool m_completed = false;
    bool m_lastUpload = false;
    int m_lastSlot = 0;
    bool m_beginning = false;    // beginUpload is handing its chain to StartLibraryUpload
    bool m_requesting = false;   // inside a getFile/putFile call: a refusal notice belongs to it
    QString m_refusal;           // text of that refusal
    std::unique_ptr<LibraryFolder> m_stage; // the slot folder of a running download, locked, and its stage
};

} // namespace taroba
