// The replies of the exchange: login, session start, downloads and uploads.

#include "devicelink/LinkSession.h"

#include "devicelink/LinkHelpers.h"
#include "devicelink/LinkLog.h"
#include "devicelink/wire/Reply.h"
#include "fileio/DurableFile.h"

#include <QFile>

using namespace taroba;

namespace pelmex {

namespace {

// Error-log number of a reply whose handling failed.
constexpr int kHandlingFailed = int(wire::ScanStatus::Stopped);
// Scanner step that hands a frame on.
constexpr int kDispatchStep = 7;

} // namespace

// Logs the description to the error log under the scanner's stopped number and dispatch step, then
// returns false, so a handler can end with return handlingFailed(...) and the failure travels back
// through dispatchFrame to the scanner.
bool LinkSession::handlingFailed(const QString &description)
{
    m_log.error(kHandlingFailed, kDispatchStep, description);
    return false;
}

// Called by the frame scanner for each whole frame fed in onReadyRead; it parses the frame and
// routes it by frame type and request code. Handlers return false only through handlingFailed or a
// failed block write, so false here means parsing or handling failed.
bool LinkSession::dispatchFrame(const wire::Bytes &frame)
{
    wire::Reply reply;
    const wire::ReplyError error = wire::parseReply(frame, reply);
    if (error != wire::ReplyError::None)
        return handlingFailed(QString::fromStdString(wire::replyErrorText(error)));

    switch (reply.frameType) {
    case wire::LoginFrame:
        return handleLoginReply(reply.requestCode);
    case wire::CommandFrame:
        // Data blocks go to handleDataBlock with the whole reply and bypass the status check in
        // handleCommandReply.
        if (reply.requestCode == wire::code::DataBlock)
            return handleDataBlock(reply);
        // Frames with this code are accepted and dropped without any report.
        if (reply.requestCode == wire::code::Ignored2000)
            return true;
        return handleCommandReply(reply);
    // Frame types other than login and command are accepted silently.
    default:
        return true;
    }
}

// loginOK is reported only from handleSessionReply, so the first case here sends a command request
// and awaits its reply instead of ending the operation.
bool LinkSession::handleLoginReply(int resultCode)
{
    switch (resultCode) {
    case 1000:
        sendFrame(wire::buildCommandRequest("1000"), true);
        return true;
    // These two codes report loginErr but leave the socket open; login on a connected link sends
    // the login request again.
    case 1001:
        m_log.link(0, QStringLiteral("用户名不存在！"));
        m_listener.loginErr(QStringLiteral("1001"), QStringLiteral("用户名不存在!"));
        return true;
    case 1002:
        m_log.link(0, QStringLiteral("登录密码不正确！"));
        m_listener.loginErr(QStringLiteral("1002"), QStringLiteral("登录密码不正确!"));
        return true;
    // The link is closed before loginErr, so a listener that calls back in sees the session
    // already closed.
    case 1003:
        close();
        m_log.link(0, QStringLiteral("用户已登录！"));
        m_listener.loginErr(QStringLiteral("1003"), QStringLiteral("用户已登录!"));
        return true;
    default:
        close();
        m_listener.loginErr(QString(), QStringLiteral("登录时出现未知错误!"));
        return true;
    }
}

// The first switch filters codes: an abort is accepted silently and an unknown code becomes a
// notice. Only the six known codes go on, and for them a negative statusCode is taken as no status
// and is a handling failure.
bool LinkSession::handleCommandReply(const wire::Reply &reply)
{
    const int request = reply.requestCode;
    switch (request) {
    case wire::code::UploadAbort:
        return true;
    case wire::code::SessionStart:
    case wire::code::UploadStart:
    case wire::code::UploadBlock:
    case wire::code::UploadEnd:
    case wire::code::DownloadStart:
    case wire::code::DownloadNext:
        break;
    default:
        m_listener.notice(QStringLiteral("文件传输"),
                    QStringLiteral("远程主机返回未知子类型码（") + QString::number(request) + QStringLiteral(")"));
        return true;
    }
    if (reply.statusCode < 0)
        return handlingFailed(QStringLiteral("reply %1 holds no status code").arg(request));

    switch (request) {
    case wire::code::SessionStart:
        return handleSessionReply(reply.statusCode);
    case wire::code::UploadStart:
        return handleUploadStartReply(reply.statusCode);
    case wire::code::UploadBlock:
        return handleUploadBlockReply(reply.statusCode);
    case wire::code::UploadEnd:
        return handleUploadEndReply(reply.statusCode);
    case wire::code::DownloadStart:
        return handleDownloadStartReply(reply.statusCode);
    // Only DownloadNext can reach here, because the first switch let six codes through and the
    // other five have their own cases.
    default:
        return handleDownloadNextReply(reply.statusCode);
    }
}

// 1110 is the only path to loginOK. 1112 leaves the link open, while 1111 and unknown statuses
// close it.
bool LinkSession::handleSessionReply(int status)
{
    switch (status) {
    case 1110:
        m_log.link(0, QStringLiteral("登录成功！"));
        m_listener.loginOK();
        return true;
    case 1111:
        close();
        m_log.link(0, QStringLiteral("主机创建任务失败！"));
        m_listener.loginErr(QStringLiteral("1111"), QStringLiteral("远程主机创建任务失败!"));
        return true;
    case 1112:
        m_log.link(0, QStringLiteral("不能同时运行升级程序和远程维护！"));
        m_listener.loginErr(QStringLiteral("1112"), QStringLiteral("不能同时运行升级程序和远程维护!"));
        return true;
    default:
        close();
        m_log.link(status, QStringLiteral("未知错误1000!"));
        m_listener.loginErr(QStringLiteral("1000"), QStringLiteral("未知错误1000!"));
        return true;
    }
}

// --- download ---

bool LinkSession::openDownload()
{
    // An earlier unfinished download is dropped first, so the session holds at most one
    // DurableFile.
    discardDownload();
    // The file is written aside and put in place only when the exchange reports the end, so a
    // broken download leaves the previous file whole.
    auto file = std::make_unique<taroba::fileio::DurableFile>();
    std::string why;
    // On failure m_download stays empty and the open error is logged under 6000 with the local
    // file name; the caller reports getFileErr.
    if (!file->open(QFile::encodeName(toLocalPath(m_settings.getLocalFile)).toStdString(), &why)) {
        m_log.link(6000, QString::fromLocal8Bit(why.c_str()) + QStringLiteral(": ") + m_settings.getLocalFile);
        return false;
    }
    m_download = std::move(file);
    // Handles cycle through 1..511: from 0 the first is 1, 510 gives 511, and 511 gives 511 % 511
    // + 1 = 1 again.
    m_lastHandle = short(m_lastHandle % 511 + 1);
    m_listener.fileHandAssigned(m_lastHandle);
    return true;
}

// The partial file is discarded rather than just released, so it never replaces the previous file.
// Does nothing when no download is open.
void LinkSession::discardDownload()
{
    if (m_download) {
        m_download->discard();
        m_download.reset();
    }
}

// Reply to the 6000 request from startDownload. Only 6008 goes on: it opens the local file and
// asks for the first block; other statuses end the download or are ignored.
bool LinkSession::handleDownloadStartReply(int status)
{
    const QString remote = m_settings.getRemoteFile;
    switch (status) {
    case 6001:
        m_log.link(6001, QStringLiteral("远程文件不存在") + remote);
        m_listener.getFileErr(remote, QStringLiteral("6001"), QStringLiteral("文件不存在"));
        return true;
    case 6002:
        discardDownload();
        m_log.link(6002, QStringLiteral("远程文件打开错误") + remote);
        m_listener.getFileErr(remote, QStringLiteral("6002"), QStringLiteral("远程主机打开文件错误"));
        return true;
    case 6008:
        if (!openDownload()) {
            m_listener.getFileErr(remote, QStringLiteral("6000"), QStringLiteral("建立本地文件时出错"));
            return true;
        }
        // 6010 asks for the next block. handleDataBlock sends it again after every block written,
        // so the download is one request per block until handleDownloadNextReply sees an ending
        // status.
        sendPathRequest("6010", remote, true);
        return true;
    default:
        return true;
    }
}

bool LinkSession::handleDataBlock(const wire::Reply &reply)
{
    // A block with no download open is a handling failure, not something reported to the user.
    if (!m_download)
        return handlingFailed(QStringLiteral("data block without a download in progress"));
    std::string failure;
    if (!m_download->write(reply.data.data(), reply.data.size(), &failure)) {
        // The caller hears of it rather than waiting for a file that can no longer be whole.
        const QString why = QString::fromLocal8Bit(failure.c_str());
        // The file is discarded before the reports, so a listener that starts another transfer
        // inside getFileErr finds no stale file.
        discardDownload();
        handlingFailed(why);
        m_listener.getFileErr(m_settings.getRemoteFile, QStringLiteral("6000"), why);
        return false;
    }
    sendPathRequest("6010", m_settings.getRemoteFile, true);
    return true;
}

bool LinkSession::handleDownloadNextReply(int status)
{
    const QString remote = m_settings.getRemoteFile;
    switch (status) {
    case 6011:
        discardDownload();
        m_log.link(6011, QStringLiteral("远程主机文件分配错误") + remote);
        m_listener.getFileErr(remote, QStringLiteral("6011"), QStringLiteral("远程主机分配文件缓冲区时产生错误"));
        return true;
    case 6012:
        discardDownload();
        m_log.link(6012, QStringLiteral("远程主机读文件时产生错误") + remote);
        m_listener.getFileErr(remote, QStringLiteral("6012"), QStringLiteral("远程主机读文件时产生错误"));
        return true;
    case 6018:
        // The file is committed and then released whatever the outcome; a failed commit reports
        // getFileErr under 6000 instead of getFileOK. Without an open download, 6018 still reports
        // getFileOK.
        if (m_download) {
            std::string failure;
            const bool committed = m_download->commit(&failure);
            m_download.reset();
            if (!committed) {
                m_listener.getFileErr(remote, QStringLiteral("6000"), QString::fromLocal8Bit(failure.c_str()));
                return true;
            }
        }
        m_log.link(6018, QStringLiteral("文件下载完成") + remote);
        m_listener.getFileOK(remote);
        return true;
    default:
        return true;
    }
}

// --- upload ---

bool LinkSession::sendBlock(int index)
{
    // Callers pass 0 only after checking that m_blocks is non-empty, or an index below its size.
    const QByteArray &block = m_blocks.at(index);
    return sendFrame(wire::buildBlockRequest(reinterpret_cast<const std::uint8_t *>(block.constData()),
                                             size_t(block.size())),
                     true);
}

// Reply to the 4000 request from startUpload. On 4010 the local file is split into blocks and
// block 0 is sent; each acknowledgement then advances in handleUploadBlockReply.
bool LinkSession::handleUploadStartReply(int status)
{
    const QString local = m_settings.putlocalFile;
    switch (status) {
    case 4010: {
        m_blockIndex = 0;
        BlockSplit split = splitIntoBlocks(local);
        m_blocks = std::move(split.blocks);
        // A split error is shown as a notice, but any blocks already split are still sent.
        if (split.errorNumber != 0)
            m_listener.notice(QStringLiteral("文件分割错误"),
                              QStringLiteral("错误：[") + QString::number(split.errorNumber) + QStringLiteral("]")
                                  + split.errorText + QStringLiteral("\r\n文件：") + local);
        // No frame goes out, so the wait and reply timer are ended here rather than left to time
        // out.
        if (m_blocks.isEmpty()) {
            endWait();
            m_listener.notice(QString(), QStringLiteral("源文件不存在或文件长度为0 (") + local + QStringLiteral(")"));
            return true;
        }
        sendBlock(0);
        return true;
    }
    case 4011:
        // 4300 is sent without awaiting a reply; sendFrame with false stops the reply timer.
        sendFrame(wire::buildCommandRequest("4300"), false);
        m_log.link(0, QStringLiteral("远程主机创建文件失败") + local);
        m_listener.putFileErr(local, QStringLiteral("4011"), QStringLiteral("主机创建文件错误"));
        return true;
    default:
        m_log.link(status, QStringLiteral("上传文件收到未知状态码") + local);
        return true;
    }
}

bool LinkSession::handleUploadBlockReply(int status)
{
    switch (status) {
    case 4110:
        // With three blocks, the first acknowledgement makes the index 1 and block 1 is sent.
        // After the third it is 3, equal to the size, so the 4200 path request goes out instead.
        ++m_blockIndex;
        if (m_blockIndex >= m_blocks.size())
            sendPathRequest("4200", m_settings.putRemoteFile, true);
        else
            sendBlock(m_blockIndex);
        return true;
    case 4111:
        m_log.link(0, QStringLiteral("升级时远程主机写数据出错") + m_settings.putRemoteFile);
        m_listener.putFileErr(m_settings.putlocalFile, QStringLiteral("4111"), QStringLiteral("主机写数据错误"));
        return true;
    default:
        m_log.link(status, QStringLiteral("主机写数据出现未知错误") + m_settings.putRemoteFile);
        m_listener.putFileErr(m_settings.putlocalFile, QString(), QStringLiteral("4100:主机写数据出现未知错误"));
        return true;
    }
}

// Every end reply is logged with its status. Only 4210 reports putFileOK; any other status reports
// putFileErr with an empty code.
bool LinkSession::handleUploadEndReply(int status)
{
    const QString line = QStringLiteral("文件传输完成") + m_settings.putRemoteFile;
    m_log.link(status, line);
    if (status == 4210) {
        m_listener.putFileOK(m_settings.putlocalFile);
        return true;
    }
    m_log.link(status, line);
    m_listener.putFileErr(m_settings.putlocalFile, QString(), QStringLiteral("4200:主机写数据出现未知错误"));
    return true;
}

} // namespace pelmex
