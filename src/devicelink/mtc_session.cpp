// The replies of the exchange: login, session start, downloads and uploads.

#include "devicelink/mtc.h"

#include "devicelink/LinkHelpers.h"
#include "devicelink/wire/Reply.h"
#include "fileio/DurableFile.h"

#include <QFile>


using namespace taroba;

namespace {

// Error-log number of a reply whose handling failed.
constexpr int kHandlingFailed = int(wire::ScanStatus::Stopped);
// Scanner step that hands a frame on.
constexpr int kDispatchStep = 7;

} // namespace

// Logs under the fixed error-log number and scanner step, and always returns false, so a handler
// can return its result in a single statement.
bool mtc::handlingFailed(const QString &description)
{
    m_log.error(kHandlingFailed, kDispatchStep, description);
    return false;
}

// Parses the frame and routes it by frame type. The result is false only when parsing or handling
// failed; command code Ignored2000 and frame types other than login and command are accepted as
// handled without any action.
bool mtc::dispatchFrame(const wire::Bytes &frame)
{
    wire::Reply reply;
    const wire::ReplyError error = wire::parseReply(frame, reply);
    if (error != wire::ReplyError::None)
        return handlingFailed(QString::fromStdString(wire::replyErrorText(error)));

    switch (reply.frameType) {
    case wire::LoginFrame:
        return handleLoginReply(reply.requestCode);
    case wire::CommandFrame:
        if (reply.requestCode == wire::code::DataBlock)
            return handleDataBlock(reply);
        if (reply.requestCode == wire::code::Ignored2000)
            return true;
        return handleCommandReply(reply);
    default:
        return true;
    }
}

// Code 1000 does not finish the login: it sends the session-start request, and loginOK comes only
// from handleSessionReply. Codes 1001 and 1002 leave the link open. Code 1003 and any unknown code
// close it first, and an unknown code carries an empty errCode.
bool mtc::handleLoginReply(int resultCode)
{
    switch (resultCode) {
    case 1000:
        sendFrame(wire::buildCommandRequest("1000"), true);
        return true;
    case 1001:
        m_log.link(0, QStringLiteral("用户名不存在！"));
        emit loginErr(QStringLiteral("1001"), QStringLiteral("用户名不存在!"));
        return true;
    case 1002:
        m_log.link(0, QStringLiteral("登录密码不正确！"));
        emit loginErr(QStringLiteral("1002"), QStringLiteral("登录密码不正确!"));
        return true;
    case 1003:
        closeLink();
        m_log.link(0, QStringLiteral("用户已登录！"));
        emit loginErr(QStringLiteral("1003"), QStringLiteral("用户已登录!"));
        return true;
    default:
        closeLink();
        emit loginErr(QString(), QStringLiteral("登录时出现未知错误!"));
        return true;
    }
}

// The first switch filters and the second dispatches. Because the first switch lets only six codes
// through, the second switch's default can only be DownloadNext. A status below zero means the
// reply carried none.
bool mtc::handleCommandReply(const wire::Reply &reply)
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
        emit notice(QStringLiteral("文件传输"),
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
    default:
        return handleDownloadNextReply(reply.statusCode);
    }
}

// Status 1110 is the real end of the login; its loginOK also ends the wait through the
// constructor's connection. Statuses 1111 and any unknown value close the link, but 1112 does not,
// and an unknown value is reported as "1000" with the raw status logged.
bool mtc::handleSessionReply(int status)
{
    switch (status) {
    case 1110:
        m_log.link(0, QStringLiteral("登录成功！"));
        emit loginOK();
        return true;
    case 1111:
        closeLink();
        m_log.link(0, QStringLiteral("主机创建任务失败！"));
        emit loginErr(QStringLiteral("1111"), QStringLiteral("远程主机创建任务失败!"));
        return true;
    case 1112:
        m_log.link(0, QStringLiteral("不能同时运行升级程序和远程维护！"));
        emit loginErr(QStringLiteral("1112"), QStringLiteral("不能同时运行升级程序和远程维护!"));
        return true;
    default:
        closeLink();
        m_log.link(status, QStringLiteral("未知错误1000!"));
        emit loginErr(QStringLiteral("1000"), QStringLiteral("未知错误1000!"));
        return true;
    }
}

// --- download ---

bool mtc::openDownload()
{
    // Any unfinished previous download is thrown away first, so at most one temporary file is
    // open.
    discardDownload();
    // The file is written aside and put in place only when the exchange reports the end, so a
    // broken download leaves the previous file whole.
    auto file = std::make_unique<taroba::fileio::DurableFile>();
    std::string why;
    if (!file->open(QFile::encodeName(pelmex::toLocalPath(m_getLocalFile)).toStdString(), &why)) {
        m_log.link(6000, QString::fromLocal8Bit(why.c_str()) + QStringLiteral(": ") + m_getLocalFile);
        return false;
    }
    m_download = std::move(file);
    // Cycles the handle through 1..511: 0 gives 1, 510 gives 511, and 511 wraps back to 1.
    m_lastHandle = short(m_lastHandle % 511 + 1);
    setFileHand(m_lastHandle);
    return true;
}

void mtc::discardDownload()
{
    if (m_download) {
        m_download->discard();
        m_download.reset();
    }
}

// Status 6008 means the exchange has opened the file. The local file is then created and the first
// block is requested with 6010. Any unknown status is ignored with no event.
bool mtc::handleDownloadStartReply(int status)
{
    const QString remote = m_getRemoteFile;
    switch (status) {
    case 6001:
        m_log.link(6001, QStringLiteral("远程文件不存在") + remote);
        emit getFileErr(remote, QStringLiteral("6001"), QStringLiteral("文件不存在"));
        return true;
    case 6002:
        discardDownload();
        m_log.link(6002, QStringLiteral("远程文件打开错误") + remote);
        emit getFileErr(remote, QStringLiteral("6002"), QStringLiteral("远程主机打开文件错误"));
        return true;
    case 6008:
        if (!openDownload()) {
            emit getFileErr(remote, QStringLiteral("6000"), QStringLiteral("建立本地文件时出错"));
            return true;
        }
        sendPathRequest("6010", remote, true);
        return true;
    default:
        return true;
    }
}

// The download is pulled one block at a time: each written block sends another 6010 request, until
// the exchange answers 6018. A write failure discards the file, reports 6000 and returns false.
bool mtc::handleDataBlock(const wire::Reply &reply)
{
    if (!m_download)
        return handlingFailed(QStringLiteral("data block without a download in progress"));
    std::string failure;
    if (!m_download->write(reply.data.data(), reply.data.size(), &failure)) {
        // The caller hears of it rather than waiting for a file that can no longer be whole.
        const QString why = QString::fromLocal8Bit(failure.c_str());
        discardDownload();
        handlingFailed(why);
        emit getFileErr(m_getRemoteFile, QStringLiteral("6000"), why);
        return false;
    }
    sendPathRequest("6010", m_getRemoteFile, true);
    return true;
}

// On 6018 the temporary file is reset whether or not the commit succeeded. If no download is open,
// getFileOK is still emitted.
bool mtc::handleDownloadNextReply(int status)
{
    const QString remote = m_getRemoteFile;
    switch (status) {
    case 6011:
        discardDownload();
        m_log.link(6011, QStringLiteral("远程主机文件分配错误") + remote);
        emit getFileErr(remote, QStringLiteral("6011"), QStringLiteral("远程主机分配文件缓冲区时产生错误"));
        return true;
    case 6012:
        discardDownload();
        m_log.link(6012, QStringLiteral("远程主机读文件时产生错误") + remote);
        emit getFileErr(remote, QStringLiteral("6012"), QStringLiteral("远程主机读文件时产生错误"));
        return true;
    case 6018:
        if (m_download) {
            std::string failure;
            const bool committed = m_download->commit(&failure);
            m_download.reset();
            if (!committed) {
                emit getFileErr(remote, QStringLiteral("6000"), QString::fromLocal8Bit(failure.c_str()));
                return true;
            }
        }
        m_log.link(6018, QStringLiteral("文件下载完成") + remote);
        emit getFileOK(remote);
        return true;
    default:
        return true;
    }
}

// --- upload ---

bool mtc::sendBlock(int index)
{
    // The index must be below m_blocks.size(); at() gives no bounds check in release builds.
    // Callers ignore the returned result.
    const QByteArray &block = m_blocks.at(index);
    return sendFrame(wire::buildBlockRequest(reinterpret_cast<const std::uint8_t *>(block.constData()),
                                             size_t(block.size())),
                     true);
}

// Status 4010 splits the local file into blocks and sends the first one. A split error only adds a
// notice, and the upload continues with whatever blocks were made. No blocks at all ends the wait
// here, since no putFile signal follows. Status 4011 sends 4300 and then reports the error.
bool mtc::handleUploadStartReply(int status)
{
    const QString local = m_putlocalFile;
    switch (status) {
    case 4010: {
        m_blockIndex = 0;
        pelmex::BlockSplit split = pelmex::splitIntoBlocks(local);
        m_blocks = std::move(split.blocks);
        if (split.errorNumber != 0)
            emit notice(QStringLiteral("文件分割错误"), QStringLiteral("错误：[") + QString::number(split.errorNumber)
                            + QStringLiteral("]") + split.errorText + QStringLiteral("\r\n文件：") + local);
        if (m_blocks.isEmpty()) {
            endWait();
            emit notice(QString(), QStringLiteral("源文件不存在或文件长度为0 (") + local + QStringLiteral(")"));
            return true;
        }
        sendBlock(0);
        return true;
    }
    case 4011:
        sendFrame(wire::buildCommandRequest("4300"), false);
        m_log.link(0, QStringLiteral("远程主机创建文件失败") + local);
        emit putFileErr(local, QStringLiteral("4011"), QStringLiteral("主机创建文件错误"));
        return true;
    default:
        m_log.link(status, QStringLiteral("上传文件收到未知状态码") + local);
        return true;
    }
}

// Each 4110 acknowledges one block. With three blocks, the first two acknowledgements send blocks
// 1 and 2, and the third sets the index to 3, which sends the 4200 end request for the remote
// path.
bool mtc::handleUploadBlockReply(int status)
{
    switch (status) {
    case 4110:
        ++m_blockIndex;
        if (m_blockIndex >= m_blocks.size())
            sendPathRequest("4200", m_putRemoteFile, true);
        else
            sendBlock(m_blockIndex);
        return true;
    case 4111:
        m_log.link(0, QStringLiteral("升级时远程主机写数据出错") + m_putRemoteFile);
        emit putFileErr(m_putlocalFile, QStringLiteral("4111"), QStringLiteral("主机写数据错误"));
        return true;
    default:
        m_log.link(status, QStringLiteral("主机写数据出现未知错误") + m_putRemoteFile);
        emit putFileErr(m_putlocalFile, QString(), QStringLiteral("4100:主机写数据出现未知错误"));
        return true;
    }
}

// Only status 4210 counts as success; any other status is logged a second time and reported with
// an empty errCode.
bool mtc::handleUploadEndReply(int status)
{
    const QString line = QStringLiteral("文件传输完成") + m_putRemoteFile;
    m_log.link(status, line);
    if (status == 4210) {
        emit putFileOK(m_putlocalFile);
        return true;
    }
    m_log.link(status, line);
    emit putFileErr(m_putlocalFile, QString(), QStringLiteral("4200:主机写数据出现未知错误"));
    return true;
}
