#include "core/library/LibraryTransfer.h"

#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/history/HistoryRecorder.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryFolder.h"
#include "core/library/TManage_DataLib.h"
#include "core/ops/LinkFailure.h"
#include "core/ops/LinkGuard.h"
#include "core/tables/grid/CellChecks.h"
#include "devicelink/mtc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace taroba {

namespace {

// Texts of the pack, one per slot A .. D.
constexpr int DownloadNotLoggedIn[4] = {590, 591, 592, 593};
constexpr int DownloadStatus[4] = {550, 553, 556, 559};
constexpr int DownloadTitle[4] = {551, 554, 557, 560};
constexpr int DownloadText[4] = {552, 555, 558, 561};
constexpr int DownloadFailed[4] = {596, 598, 599, 600};
constexpr int UploadNotLoggedIn[4] = {601, 605, 609, 613};
constexpr int UploadNoLibrary[4] = {604, 608, 612, 616};
constexpr int UploadTitle[4] = {602, 606, 610, 614};
constexpr int UploadText[4] = {603, 607, 611, 615};
constexpr int UploadDone[4] = {566, 567, 568, 569};
constexpr int UploadFailed[4] = {618, 619, 620, 621};
constexpr int FirstFileMissing = 585;
constexpr int FileSent = 562;
// Texts of this chain's own checks.
constexpr int LinkLostDuringFile = 980;
constexpr int FileNotTransferred = 981;
constexpr int SlotFolderNotWritten = 983;

// Remote names by position. Positions 0 to 4 and 7 name the slot's own file ("lib_a\TP.csv"); the
// others name the file the exchange keeps once for all slots.
constexpr const char *DownloadNames[LibraryTransfer::FileCount] = {
    "TP.csv", "fun.csv", "rtn.csv", "srv.csv", "ofc.csv", "sys.cfg", "hivr.cfg", "Pwd.csv", "radr.csv", "Skip.csv"};
constexpr const char *UploadNames[LibraryTransfer::FileCount] = {
    "TP.csv", "fun.csv", "rtn.csv", "srv.csv", "ofc.csv", "sys.cfg", "hivr.cfg", "Pwd.csv", "RADR.csv", "Skip.csv"};
constexpr bool InSlotOnExchange[LibraryTransfer::FileCount] = {true, true, true, true, true,
                                                               false, false, true, false, false};

// A remote name as the progress window shows it: with "/", as every path the user sees.
QString shownName(const QString &entry)
{
    return QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString fileNameOf(const QString &entry)
{
    return QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
}

} // namespace

LibraryTransfer::LibraryTransfer(TManage_DataLib &manager, mtc &control, const TLanguage_Pack &pack,
                                 Prompter &prompter, ProgressSurface &progress, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_control(control)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_progress(progress)
    , m_loggedIn([&control] { return control.isConnected(); })
    , m_ownGuard(std::make_unique<LinkGuard>())
    , m_guard(m_ownGuard.get())
{
    connect(&control, &mtc::getFileOK, this, &LibraryTransfer::mtc1getFileOK);
    connect(&control, &mtc::getFileErr, this, &LibraryTransfer::mtc1getFileErr);
    connect(&control, &mtc::putFileOK, this, &LibraryTransfer::mtc1putFileOK);
    connect(&control, &mtc::putFileErr, this, &LibraryTransfer::mtc1putFileErr);
    connect(&control, &mtc::loginErr, this, &LibraryTransfer::mtc1loginErr);
    // A refusal of the control comes as a notice and nothing else: the chain would wait forever.
    connect(&control, &mtc::notice, this, [this](const QString &, const QString &text) {
        if (m_requesting)
            m_refusal = text;
    });
}

LibraryTransfer::~LibraryTransfer()
{
    if (m_running)
        m_guard->release(LinkGuard::Operation::LibraryTransfer);
}

void LibraryTransfer::setLoggedInCheck(std::function<bool()> check)
{
    m_loggedIn = std::move(check);
}

void LibraryTransfer::setLinkGuard(LinkGuard &guard)
{
    m_guard = &guard;
}

QString LibraryTransfer::slotName(int slot)
{
    if (slot < 0 || slot > 3)
        return {};
    return QStringLiteral("lib_") + QChar(QLatin1Char('a').unicode() + slot);
}

int LibraryTransfer::slotIndex(const QString &slotName)
{
    for (int slot = 0; slot < 4; ++slot)
        if (slotName.compare(LibraryTransfer::slotName(slot), Qt::CaseInsensitive) == 0)
            return slot;
    return -1;
}

QStringList LibraryTransfer::transferFileList(const QString &slot, bool upload)
{
    QStringList list;
    for (int position = 0; position < FileCount; ++position) {
        const QString name = QLatin1String(upload ? UploadNames[position] : DownloadNames[position]);
        list << (InSlotOnExchange[position] ? slot + QLatin1Char('\\') + name : name);
    }
    return list;
}

QString LibraryTransfer::localPath(int position) const
{
    // Every entry's file lies in the slot folder, whether the exchange keeps it per slot or once.
    return findCaseBlind(m_manager.slotFolder(m_slot), fileNameOf(m_files.value(position)));
}

// --- commands ---

bool LibraryTransfer::refuseWhileRunning()
{
    // Two operations on the link would mix their requests and their state.
    if (m_guard->isFree())
        return false;
    m_prompter.warn(m_guard->refusalText(m_pack));
    return true;
}

bool LibraryTransfer::downloadCommand(int slot)
{
    if (slot < 0 || slot > 3 || refuseWhileRunning())
        return false;
    if (!m_loggedIn()) {
        m_prompter.plain(m_pack.text(DownloadNotLoggedIn[slot]));
        return false;
    }
    m_manager.transferKind = DownloadKindA + slot;
    StartLibraryDownload(slotName(slot));
    return m_running;
}

bool LibraryTransfer::uploadCommand(int slot)
{
    if (slot < 0 || slot > 3 || refuseWhileRunning())
        return false;
    if (!m_loggedIn()) {
        m_prompter.plain(m_pack.text(UploadNotLoggedIn[slot]));
        return false;
    }
    // Slot A takes any open library; B to D only one that came from the exchange.
    const bool libraryFits = slot == 0 ? m_manager.isOpen() : !m_manager.openSlot.isEmpty();
    if (!libraryFits) {
        m_prompter.warn(m_pack.text(UploadNoLibrary[slot]));
        return false;
    }
    if (confirmUpload && !confirmUpload())
        return false;
    return beginUpload(slot);
}

bool LibraryTransfer::beginUpload(int slot)
{
    if (slot < 0 || slot > 3 || refuseWhileRunning())
        return false;
    m_slot = slotName(slot);
    m_completed = false;
    setRunning(true);
    m_progress.ShowProgress(m_pack.text(UploadTitle[slot]), m_pack.text(UploadText[slot]));
    m_manager.transferKind = UploadKindA + slot;
    QString error;
    if (!m_manager.SaveSlotLibrary(m_slot, &error)) {
        // Nothing is sent from a slot folder that does not hold the open library.
        m_progress.CloseProgress();
        m_prompter.error(m_pack.text(SlotFolderNotWritten) + QLatin1Char('\n') + error);
        endChain(false);
        return false;
    }
    m_beginning = true;
    StartLibraryUpload(m_slot);
    m_beginning = false;
    return m_running;
}

// --- chains ---

void LibraryTransfer::StartLibraryDownload(const QString &slot)
{
    // Two chains would mix their requests and their state.
    if (refuseWhileRunning())
        return;
    const int index = slotIndex(slot);
    if (index < 0)
        return;
    m_slot = slotName(index);
    m_manager.pendingSlot = m_slot;
    m_files = transferFileList(m_slot, false);
    m_position = 0;
    m_completed = false;
    setRunning(true);
    // The slot folders belong to the program: one that is missing is made for the download. The
    // files arrive in a stage beside the slot's library and replace it only once all have arrived
    // and opened: a download that fails leaves the slot folder as it was.
    const QString folder = m_manager.slotFolder(m_slot);
    QDir().mkpath(folder);
    m_stage = std::make_unique<LibraryFolder>(folder);
    if (!m_stage->lock() || !m_stage->beginStage()) {
        m_prompter.warn(m_pack.text(DownloadFailed[index]) + QLatin1Char('\n')
                        + QDir::toNativeSeparators(m_stage->failurePath()) + QLatin1Char(' ') + m_stage->failureReason());
        m_stage.reset();
        endChain(false);
        return;
    }
    m_progress.ShowProgress(m_pack.text(DownloadTitle[index]), m_pack.text(DownloadText[index]) + shownName(m_files.at(0)));
    requestFile(0);
}

void LibraryTransfer::StartLibraryUpload(const QString &slot)
{
    // Only beginUpload may come in with its chain already marked as running.
    if (!m_beginning && refuseWhileRunning())
        return;
    const int index = slotIndex(slot);
    if (index < 0)
        return;
    m_slot = slotName(index);
    m_files = transferFileList(m_slot, true);
    m_position = 0;
    if (!m_running) {
        m_completed = false;
        setRunning(true);
    }
    if (!QFileInfo::exists(localPath(0))) {
        m_prompter.plain(formatPackText(m_pack.text(FirstFileMissing), QDir::toNativeSeparators(localPath(0))));
        m_progress.CloseProgress();
        endChain(false);
        return;
    }
    sendFile(0);
}

void LibraryTransfer::requestFile(int position)
{
    m_position = position;
    // A file the exchange lacks has no copy in the stage, so the open takes it as missing.
    const QString local = m_stage->stageFolder() + fileNameOf(m_files.at(position));
    m_requesting = true;
    m_refusal.clear();
    m_control.getFile(m_files.at(position), QDir::toNativeSeparators(local));
    m_requesting = false;
    if (!m_refusal.isEmpty() && m_running && m_position == position)
        requestRefused(m_refusal);
}

void LibraryTransfer::sendFile(int position)
{
    m_position = position;
    m_requesting = true;
    m_refusal.clear();
    m_control.putFile(QDir::toNativeSeparators(localPath(position)), m_files.at(position));
    m_requesting = false;
    if (!m_refusal.isEmpty() && m_running && m_position == position)
        requestRefused(m_refusal);
}

void LibraryTransfer::requestRefused(const QString &text)
{
    m_progress.CloseProgress();
    m_prompter.warn(failureText(m_position) + QLatin1Char('\n')
                    + formatPackText(m_pack.text(FileNotTransferred), m_files.value(m_position)) + QLatin1Char(' ')
                    + text);
    endChain(false);
}

QString LibraryTransfer::failureText(int) const
{
    const int slot = chainSlot();
    return m_pack.text(isUploadKind() ? UploadFailed[slot] : DownloadFailed[slot]);
}

void LibraryTransfer::setRunning(bool running)
{
    if (m_running == running)
        return;
    // Taken where a chain starts, given back where it ends, whichever way it ends.
    if (running)
        m_guard->acquire(LinkGuard::Operation::LibraryTransfer);
    else
        m_guard->release(LinkGuard::Operation::LibraryTransfer);
    m_running = running;
    Q_EMIT runningChanged(running);
}

void LibraryTransfer::endChain(bool completed)
{
    // A stage that was not put in place goes, and with it the folder's lock.
    m_stage.reset();
    m_completed = completed;
    m_lastUpload = isUploadKind();
    m_lastSlot = chainSlot();
    setRunning(false);
    Q_EMIT chainEnded(completed);
}

bool LibraryTransfer::isDownloadKind() const
{
    return m_manager.transferKind >= DownloadKindA && m_manager.transferKind < DownloadKindA + 4;
}

bool LibraryTransfer::isUploadKind() const
{
    return m_manager.transferKind >= UploadKindA && m_manager.transferKind < UploadKindA + 4;
}

int LibraryTransfer::chainSlot() const
{
    const int slot = slotIndex(m_slot);
    return slot < 0 ? 0 : slot;
}

// --- events of the control ---

void LibraryTransfer::mtc1getFileOK(const QString &sFileName)
{
    if (!isDownloadKind() || !m_running)
        return;
    downloadFileDone(sFileName);
}

void LibraryTransfer::downloadFileDone(const QString &name)
{
    const int slot = chainSlot();
    m_progress.SetStatusLine(formatPackText(m_pack.text(DownloadStatus[slot]), name));
    Q_EMIT fileDone(m_position, name);
    if (m_position < FileCount - 1) {
        const int next = m_position + 1;
        m_progress.ShowProgress(m_pack.text(DownloadTitle[slot]), m_pack.text(DownloadText[slot]) + shownName(m_files.at(next)));
        m_progress.StepProgress(next * 100 / FileCount);
        requestFile(next);
        return;
    }
    // The slot becomes the open library only when its files opened and replaced the slot folder's.
    const QString downloaded = m_manager.pendingSlot;
    m_manager.pendingSlot.clear();
    const bool opened = m_manager.OpenDownloadedSlot(downloaded, *m_stage);
    if (opened)
        m_manager.history().recordSlot(QStringLiteral("download"), m_control.remoteHostIP(), m_control.remotePort(),
                                       m_control.userName(), slotIndex(downloaded), m_manager.slotFolder(downloaded));
    m_progress.StepProgress(100);
    m_progress.CloseProgress();
    endChain(opened);
}

void LibraryTransfer::mtc1getFileErr(const QString &sFileName, const QString &errCode, const QString &errDesc)
{
    Q_UNUSED(sFileName)
    if (m_manager.transferKind == MusicUploadKind)
        return;
    m_progress.SetStatusLine(QStringLiteral("getFile Error! errcode:%1;errDesc:%2").arg(errCode, errDesc));
    if (!isDownloadKind() || !m_running)
        return;
    const int slot = chainSlot();
    // The files a slot may lack on the exchange: the chain goes on with a text in the file's place.
    QString standIn;
    if (slot == 0) {
        switch (m_position) {
        case 4: standIn = m_pack.text(594); break;
        case 6: standIn = m_pack.text(595); break;
        case 7: standIn = QStringLiteral("Pwd.csv Not exsit!"); break;
        case 8: standIn = QStringLiteral("RADR.csv Not exsit!"); break;
        case 9: standIn = QStringLiteral("Skip.csv Not exsit!"); break;
        default: break;
        }
    } else if (slot == 1 && m_position == 4) {
        standIn = m_pack.text(597);
    }
    if (!standIn.isEmpty()) {
        // The window stays up: it is shown again with the next file at once.
        downloadFileDone(standIn);
        return;
    }
    m_progress.CloseProgress();
    m_prompter.warn(m_pack.text(DownloadFailed[slot]));
    endChain(false);
}

void LibraryTransfer::mtc1putFileOK(const QString &sFileName)
{
    if (!isUploadKind() || !m_running)
        return;
    const int slot = chainSlot();
    m_progress.SetStatusLine(formatPackText(m_pack.text(FileSent), sFileName));
    Q_EMIT fileDone(m_position, sFileName);
    if (m_position < FileCount - 1) {
        m_progress.StepProgress((m_position + 1) * 100 / FileCount);
        sendFile(m_position + 1);
        return;
    }
    m_progress.StepProgress(100);
    m_progress.CloseProgress();
    m_manager.history().recordSlot(QStringLiteral("upload"), m_control.remoteHostIP(), m_control.remotePort(),
                                   m_control.userName(), slot, m_manager.slotFolder(m_slot));
    m_prompter.inform(m_pack.text(UploadDone[slot]));
    endChain(true);
}

void LibraryTransfer::mtc1putFileErr(const QString &sFileName, const QString &errCode, const QString &errDesc)
{
    Q_UNUSED(sFileName)
    if (m_manager.transferKind == MusicUploadKind)
        return;
    m_progress.SetStatusLine(QStringLiteral("putFile Error! errcode:%1;errDesc:%2").arg(errCode, errDesc));
    if (!isUploadKind() || !m_running)
        return;
    const int slot = chainSlot();
    m_progress.CloseProgress();
    m_prompter.warn(m_pack.text(UploadFailed[slot]));
    endChain(false);
}

void LibraryTransfer::mtc1loginErr(const QString &errCode, const QString &errDesc)
{
    if (!m_running)
        return;
    m_progress.CloseProgress();
    m_prompter.warn(failureText(m_position) + QLatin1Char('\n')
                    + formatPackText(m_pack.text(LinkLostDuringFile), m_files.value(m_position)) + QLatin1Char('\n')
                    + linkFailureText(m_pack, m_control, errCode, errDesc));
    endChain(false);
}

void LibraryTransfer::cancelChain()
{
    if (!m_running)
        return;
    m_progress.CloseProgress();
    endChain(false);
}

} // namespace taroba
