/*
 * Runs the music upload chain. setFiles builds a sorted, all-checked list; Upload validates the
 * checked names, takes the link guard and sends the first checked entry; each putFileOK for the
 * file in flight sends the next checked entry until none is left. putFileErr, a loginErr while
 * sending, or a refusal caught during the putFile call ends the chain through fail(), which
 * releases the guard. m_inPutFile marks the putFile call itself, so that loginErr and notice
 * arriving inside it are only stored, and send() acts on them after the call returns.
 */
#include "core/ops/MusicUpload.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/TManage_DataLib.h"
#include "core/ops/LinkGuard.h"
#include "core/ops/MusicNames.h"
#include "core/ops/OpsTexts.h"
#include "devicelink/mtc.h"

#include <algorithm>

namespace taroba {

namespace {
constexpr int TextFileUploaded = 562;
constexpr int TextSending = 1475;
constexpr int TextOneDone = 563;
constexpr int TextNextFile = 564;
constexpr int TextAllDone = 565;
constexpr int TextFirstFile = 586;
constexpr int TextUploadFailed = 617;
constexpr int TextNotMusic = 753;
constexpr int TextMusicNames = 993; // the names the exchange takes
constexpr int TextNothingChosen = 754;
} // namespace

MusicUpload::MusicUpload(mtc &control, const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_control(control)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_ownGuard(std::make_unique<LinkGuard>())
    , m_guard(m_ownGuard.get())
{
    connect(&m_control, &mtc::putFileOK, this, &MusicUpload::mtc1putFileOK);
    connect(&m_control, &mtc::putFileErr, this, &MusicUpload::mtc1putFileErr);
    // A lost or silent link ends the chain: no file event will come for the file on its way.
    connect(&m_control, &mtc::loginErr, this, [this](const QString &errCode, const QString &errDesc) {
        // Outside putFile a lost link fails the chain at once; inside it, the reason is only
        // stored so that send() fails the chain after putFile returns.
        if (m_state == State::Sending && !m_inPutFile)
            fail(errCode, errDesc);
        else if (m_inPutFile) {
            m_refusalCode = errCode;
            // An empty description falls back to the code, which keeps m_refusal non-empty so
            // send() still sees the refusal.
            m_refusal = errDesc.isEmpty() ? errCode : errDesc;
        }
    });
    // A refusal of the control (no link, a file it cannot send) comes with no event at all.
    connect(&m_control, &mtc::notice, this, [this](const QString &, const QString &text) {
        if (m_inPutFile)
            m_refusal = text;
    });
}

MusicUpload::~MusicUpload()
{
    // A chain still sending when the object goes away gives the guard back, so later operations
    // are not refused.
    if (m_state == State::Sending)
        m_guard->release(LinkGuard::Operation::MusicUpload);
}

bool MusicUpload::setFiles(const QStringList &paths)
{
    if (m_state == State::Sending)
        return false;
    QStringList sorted = paths;
    sorted.removeDuplicates();
    // Case-blind order, with exact comparison breaking ties: "a.pcm" and "A.pcm" both survive
    // removeDuplicates and sort as "A.pcm" then "a.pcm", since 'A' < 'a'.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b;
    });
    m_entries.clear();
    for (const QString &path : sorted)
        m_entries.append({path, true});
    // Selection, path in flight and log belonged to the previous choice; a Complete or Failed
    // chain is reopened as Choosing.
    m_selected = -1;
    m_sending.clear();
    m_log.clear();
    emit logCleared();
    emit entriesChanged();
    emit selectedChanged(m_selected);
    setState(State::Choosing);
    return true;
}

void MusicUpload::setChecked(int row, bool checked)
{
    // An out-of-range row or an unchanged mark does nothing and emits no signal.
    if (row < 0 || row >= m_entries.size() || m_entries[row].checked == checked)
        return;
    m_entries[row].checked = checked;
    emit entriesChanged();
}

int MusicUpload::firstInvalidEntry() const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].checked && !MusicNames::isMusicName(MusicNames::fileNamePart(m_entries[i].path)))
            return i;
    }
    return -1;
}

bool MusicUpload::Upload()
{
    if (m_state != State::Choosing)
        return false;
    const int invalid = firstInvalidEntry();
    if (invalid >= 0) {
        m_prompter.warn(formatPackTexts(m_pack.text(TextNotMusic), {m_entries[invalid].path}) + QLatin1Char('\n')
                        + m_pack.text(TextMusicNames));
        return false;
    }
    const int first = nextChecked(-1);
    if (first < 0) {
        m_prompter.warn(m_pack.text(TextNothingChosen));
        return false;
    }
    // The guard is taken only after the names and the check marks have passed, so a rejected
    // choice never holds it.
    if (!m_guard->acquire(LinkGuard::Operation::MusicUpload)) {
        m_prompter.warn(m_guard->refusalText(m_pack));
        return false;
    }
    // Stamping the transfer kind lets ours() drop file events once the library manager's kind is
    // changed by another transfer.
    if (m_dataLib)
        m_dataLib->transferKind = TransferKind;
    setState(State::Sending);
    send(first, TextFirstFile);
    return true;
}

bool MusicUpload::ours(const QString &sFileName) const
{
    // Matching the exact local path handed to putFile; an empty m_sending, after the chain ended,
    // matches nothing.
    return m_state == State::Sending && !m_sending.isEmpty() && sFileName == m_sending
        && (!m_dataLib || m_dataLib->transferKind == TransferKind);
}

int MusicUpload::nextChecked(int after) const
{
    for (int i = after + 1; i < m_entries.size(); ++i) {
        if (m_entries[i].checked)
            return i;
    }
    return -1;
}

void MusicUpload::send(int row, int textNo)
{
    m_selected = row;
    m_sending = m_entries[row].path;
    emit selectedChanged(row);
    // Logged before the call: a file the control cannot even start reports at once, and its
    // failure line must follow the line of its start.
    appendLog(formatPackTexts(m_pack.text(textNo), {longTimeNow(), m_sending}));
    // The status line follows the file under way, not the one before it.
    if (m_progress)
        m_progress->SetStatusLine(formatPackTexts(m_pack.text(TextSending), {MusicNames::fileNamePart(m_sending)}));
    emit fileStarted(m_sending);
    m_refusal.clear();
    m_refusalCode.clear();
    m_inPutFile = true;
    m_control.putFile(m_sending, MusicNames::fileNamePart(m_sending));
    m_inPutFile = false;
    // State is tested again because the chain may already have ended during the call; only then
    // does a stored refusal fail it.
    if (m_state == State::Sending && !m_refusal.isEmpty())
        fail(m_refusalCode, m_refusal);
}

void MusicUpload::mtc1putFileOK(const QString &sFileName)
{
    if (!ours(sFileName))
        return;
    appendLog(longTimeNow() + m_pack.text(TextOneDone));
    if (m_progress)
        m_progress->SetStatusLine(formatPackTexts(m_pack.text(TextFileUploaded), {sFileName}));
    emit fileSent(sFileName);
    // Check marks are read at this moment, so an entry unchecked while the chain runs is skipped.
    const int next = nextChecked(m_selected);
    if (next < 0) {
        appendLog(formatPackTexts(m_pack.text(TextAllDone), {longTimeNow()}));
        // Clearing the path makes ours() reject any late event for the last file.
        m_sending.clear();
        m_guard->release(LinkGuard::Operation::MusicUpload);
        setState(State::Complete);
        emit finished(true, QString(), QString());
        return;
    }
    send(next, TextNextFile);
}

void MusicUpload::mtc1putFileErr(const QString &sFileName, const QString &errCode, const QString &errDesc)
{
    if (!ours(sFileName))
        return;
    fail(errCode, errDesc);
}

void MusicUpload::fail(const QString &errCode, const QString &errDesc)
{
    appendLog(longTimeNow() + m_pack.text(TextUploadFailed));
    if (m_progress)
        m_progress->SetStatusLine(QStringLiteral("putFile Error! errcode:%1;errDesc:%2").arg(errCode, errDesc));
    m_sending.clear();
    // Release comes before the state change and the finished signal, so a handler of either can
    // start a new operation at once.
    m_guard->release(LinkGuard::Operation::MusicUpload);
    setState(State::Failed);
    emit finished(false, errCode, errDesc);
}

void MusicUpload::appendLog(const QString &line)
{
    m_log.append(line);
    emit logAppended(line);
}

void MusicUpload::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace taroba
