#include "core/exchanges/ExchangeFetch.h"

#include "core/base/TemporaryFolder.h"
#include "core/library/LibraryFileSet.h"
#include "core/library/LibraryTransfer.h"
#include "devicelink/mtc.h"
#include "fileio/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace taroba {

namespace {

// The exchange's answer for a file it does not hold.
const QString NoSuchFile = QStringLiteral("6001");

// Where the files land before they are read into memory. The link writes every file it receives
// durably, a sync of the file and of its folder: on a disk that is a wait of many milliseconds per
// file, and the one event loop serving every exchange of a fleet waits with it. These copies are
// gone a moment later, so a folder in memory (the user's runtime folder, else /dev/shm) serves them
// where there is one; the temporary folder otherwise.
QString workParent()
{
    for (const QString &candidate : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")}) {
        const QFileInfo folder(candidate);
        if (!candidate.isEmpty() && folder.isDir() && folder.isWritable())
            return candidate;
    }
    return QDir::tempPath();
}

// A folder of this run's own there (0700, as every temporary folder of the program: the slots hold
// the exchange's passwords); what killed runs left there before is removed first.
std::unique_ptr<QTemporaryDir> makeWorkFolder()
{
    const QString parent = workParent();
    if (QFileInfo(parent) != QFileInfo(QDir::tempPath()))
        TemporaryFolder::removeStale(parent);
    return std::make_unique<QTemporaryDir>(
        QDir(parent).filePath(QFileInfo(TemporaryFolder::pattern(QStringLiteral("backup"))).fileName()));
}

QString fileNameOf(const QString &remote)
{
    return QString(remote).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
}

} // namespace

ExchangeFetch::ExchangeFetch(const ExchangeEntry &exchange, const QString &password, int replyTimeoutMs,
                             const QString &codePage, QObject *parent)
    : QObject(parent)
    , m_exchange(exchange)
    , m_work(makeWorkFolder())
    , m_control(new mtc(this))
    , m_slots(4)
{
    m_control->setReplyTimeout(replyTimeoutMs);
    m_control->setCodePage(codePage);
    m_control->setRemoteHostIP(exchange.host);
    m_control->setRemotePort(exchange.port);
    m_control->setUserName(exchange.user);
    m_control->setPassword(password);

    connect(m_control, &mtc::notice, this, [this](const QString &, const QString &text) { m_refusal = text; });
    connect(m_control, &mtc::loginOK, this, [this] { requestNext(); });
    connect(m_control, &mtc::loginErr, this, [this](const QString &code, const QString &desc) {
        endAll(QStringLiteral("errCode:%1;errDesc:%2").arg(code, desc));
    });
    connect(m_control, &mtc::getFileOK, this, [this](const QString &) {
        std::string bytes;
        std::string reason;
        fileio::ReadFailure failure = fileio::ReadFailure::None;
        if (!fileio::readRegularFile(QFile::encodeName(m_localFile).toStdString(), fileio::kMaxLibraryFileBytes,
                                     &bytes, &failure, &reason)) {
            failSlot(QString::fromStdString(reason));
            return;
        }
        QFile::remove(m_localFile); // held in memory from here on
        m_slots[m_slot].files.insert(fileNameOf(m_files.at(m_position)), QByteArray::fromStdString(bytes));
        ++m_position;
        requestNext();
    });
    connect(m_control, &mtc::getFileErr, this, [this](const QString &, const QString &code, const QString &desc) {
        if (code == NoSuchFile && !LibraryFileSet::entry(m_position).required) {
            ++m_position; // a file the slot may lack
            requestNext();
            return;
        }
        failSlot(QStringLiteral("%1: errCode:%2;errDesc:%3").arg(m_files.at(m_position), code, desc));
    });
}

ExchangeFetch::~ExchangeFetch()
{
    if (m_control) {
        m_control->disconnect(this);
        m_control->logout();
    }
}

void ExchangeFetch::setLogFolder(const QString &folder)
{
    if (!folder.isEmpty())
        m_control->setLogFolder(folder);
}

void ExchangeFetch::start()
{
    if (!m_work->isValid()) {
        endAll(m_work->errorString());
        return;
    }
    m_control->login();
}

void ExchangeFetch::abort(const QString &reason)
{
    if (m_finished)
        return;
    endAll(reason);
}

void ExchangeFetch::endAll(const QString &reason)
{
    if (m_finished)
        return;
    for (int s = m_slot; s < 4; ++s) {
        if (!m_slots[s].fetched && m_slots[s].reason.isEmpty())
            m_slots[s].reason = reason;
        m_slots[s].files.clear();
    }
    m_finished = true;
    // The session ends here; the control goes once its own signal has returned.
    m_control->disconnect(this);
    m_control->logout();
    m_control->deleteLater();
    m_control = nullptr;
    m_work.reset();
    QMetaObject::invokeMethod(this, &ExchangeFetch::finished, Qt::QueuedConnection);
}

void ExchangeFetch::failSlot(const QString &reason)
{
    m_slots[m_slot].reason = reason;
    m_slots[m_slot].files.clear();
    ++m_slot;
    m_position = 0;
    requestNext();
}

void ExchangeFetch::slotDone()
{
    // The files an open cannot do without must be there.
    for (int i = 0; i < LibraryFileSet::Count; ++i) {
        const LibraryFileSet::Entry &entry = LibraryFileSet::entry(i);
        if (entry.required && !m_slots[m_slot].files.contains(fileNameOf(m_files.at(i)))) {
            failSlot(QStringLiteral("%1 is missing on the exchange").arg(m_files.at(i)));
            return;
        }
    }
    m_slots[m_slot].fetched = true;
    ++m_slot;
    m_position = 0;
    requestNext();
}

void ExchangeFetch::requestNext()
{
    if (m_finished)
        return;
    if (m_slot >= 4) {
        endAll(QString());
        return;
    }
    if (m_position >= LibraryTransfer::FileCount) {
        slotDone();
        return;
    }
    m_files = LibraryTransfer::transferFileList(LibraryTransfer::slotName(m_slot), false);
    const QString folder = m_work->filePath(QStringLiteral("slot-%1").arg(m_slot));
    QDir().mkpath(folder);
    m_localFile = QDir(folder).filePath(fileNameOf(m_files.at(m_position)));
    m_refusal.clear();
    Q_EMIT progress(m_slot, m_position, LibraryTransfer::FileCount);
    m_control->getFile(m_files.at(m_position), m_localFile);
    if (!m_refusal.isEmpty())
        failSlot(m_refusal);
}

} // namespace taroba
