/*
 * Wraps the link session in a Qt control: it keeps the link settings, forwards the session's
 * outcome reports as signals, and checks each request before passing it on. The constructor fills
 * m_link with defaults and then creates the session, giving it m_link, m_log and the Events
 * adapter. Setters write into m_link and emit propertyChanged. The session reads m_link when it
 * acts, so whatever a host last stored is what gets sent. getFile and putFile store any non-empty
 * arguments first, then run their checks in a fixed order, and stop at the first refusal.
 */
#include "devicelink/mtc.h"

#include "devicelink/LinkHelpers.h"
#include "devicelink/LinkSession.h"

#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>

using pelmex::directoryPart;
using pelmex::fileNamePart;
using pelmex::LinkSession;
using pelmex::toLocalPath;

// Ties the time-out number the control publishes to the session's own, so any time-out error code
// a host sees matches mtc::kTimeoutErrorNumber; if the two ever differ, the build fails.
static_assert(mtc::kTimeoutErrorNumber == LinkSession::kTimeoutErrorNumber);

namespace {

const QString kDefaultHost = QStringLiteral("876.052.5.742");
const QString kDefaultUser = QStringLiteral("admin");
const QString kDefaultCodePage = QStringLiteral("GBK");

// A remote path that does not fit the 16-byte path field is an invalid argument.
QString invalidArgumentText()
{
    // The description comes from the system's error table in the local 8-bit encoding, so its
    // wording depends on the platform and locale; callers pair it with QString::number(EINVAL) as
    // the code.
    return QString::fromLocal8Bit(std::strerror(EINVAL));
}

} // namespace

// The session's reports become the control's signals.
class mtc::Events final : public pelmex::LinkListener
{
public:
    // Holds a reference, not ownership: the control owns this adapter through m_events and
    // destroys the session before it.
    explicit Events(mtc &control) : m_control(control) {}

    void loginOK() override { emit m_control.loginOK(); }
    void loginErr(const QString &errCode, const QString &errDesc) override
    {
        emit m_control.loginErr(errCode, errDesc);
    }
    void getFileOK(const QString &remoteFile) override { emit m_control.getFileOK(remoteFile); }
    void getFileErr(const QString &remoteFile, const QString &errCode, const QString &errDesc) override
    {
        emit m_control.getFileErr(remoteFile, errCode, errDesc);
    }
    void putFileOK(const QString &localFile) override { emit m_control.putFileOK(localFile); }
    void putFileErr(const QString &localFile, const QString &errCode, const QString &errDesc) override
    {
        emit m_control.putFileErr(localFile, errCode, errDesc);
    }
    void rebootOK() override { emit m_control.rebootOK(); }
    void rebootErr(const QString &errCode, const QString &errDesc) override
    {
        emit m_control.rebootErr(errCode, errDesc);
    }
    void notice(const QString &title, const QString &text) override { emit m_control.notice(title, text); }
    // Goes through the setter rather than the field, so a handle chosen by the session also raises
    // propertyChanged("fileHand").
    void fileHandAssigned(short handle) override { m_control.setFileHand(handle); }

private:
    mtc &m_control;
};

// Members are built in declaration order, so m_log and m_events exist before the body runs; the
// session is created last because it is handed m_link, m_log and *m_events.
mtc::mtc(QObject *parent)
    : QObject(parent)
    , m_log(QString(), kDefaultCodePage)
    , m_events(std::make_unique<Events>(*this))
{
    m_link.userName = kDefaultUser;
    // Reads the settings file on every call; if the key is missing this yields an empty password.
    m_link.password = defaultPassword();
    m_link.remoteHostIP = kDefaultHost;
    m_link.remotePort = kDefaultPort;
    m_link.replyTimeout = kDefaultReplyTimeout;
    m_link.codePage = kDefaultCodePage;
    m_link.rebootGrace = kDefaultRebootGrace;
    // Created only after every default is in m_link, so anything the session reads from the start
    // sees filled values.
    m_session = std::make_unique<LinkSession>(m_link, m_log, *m_events, this);
    // An operation ends with its event. Connected first, so a host that starts the next operation
    // from inside the event finds the wait already over.
    const auto endWait = [this] { m_session->endWait(); };
    // Only the login, download and upload outcomes end the wait here; rebootOK, rebootErr and
    // notice are not connected to endWait.
    connect(this, &mtc::loginOK, this, endWait);
    connect(this, &mtc::loginErr, this, endWait);
    connect(this, &mtc::getFileOK, this, endWait);
    connect(this, &mtc::getFileErr, this, endWait);
    connect(this, &mtc::putFileOK, this, endWait);
    connect(this, &mtc::putFileErr, this, endWait);
}

// Without this reset, the session would still exist while the control is being torn down and could
// report into it.
mtc::~mtc()
{
    // The link goes first and quietly: no signal comes from a control being destroyed.
    m_session.reset();
}

QString mtc::defaultPassword()
{
    const QSettings settings(pelmex::LinkLog::settingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("mtc/password")).toString();
}

// --- properties ---

void mtc::store(QString &member, const QString &value, const char *name)
{
    // Emits even when the value is unchanged, so a host may save its form on every write.
    member = value;
    emit propertyChanged(QLatin1String(name));
}

// As with store(), each setter emits under the Q_PROPERTY name on every write, whether or not the
// value changed.
void mtc::setBackColor(int v) { m_backColor = v; emit propertyChanged(QStringLiteral("BackColor")); }
void mtc::setForeColor(int v) { m_foreColor = v; emit propertyChanged(QStringLiteral("ForeColor")); }
void mtc::setEnabled(bool v) { m_enabled = v; emit propertyChanged(QStringLiteral("Enabled")); }
void mtc::setFont(const QString &v) { store(m_font, v, "Font"); }
void mtc::setBackStyle(short v) { m_backStyle = v; emit propertyChanged(QStringLiteral("BackStyle")); }
void mtc::setBorderStyle(short v) { m_borderStyle = v; emit propertyChanged(QStringLiteral("BorderStyle")); }
void mtc::setUserName(const QString &v) { store(m_link.userName, v, "userName"); }
void mtc::setPassword(const QString &v) { store(m_link.password, v, "password"); }
void mtc::setFileHand(short v) { m_fileHand = v; emit propertyChanged(QStringLiteral("fileHand")); }
void mtc::setRemoteHostIP(const QString &v) { store(m_link.remoteHostIP, v, "remoteHostIP"); }
void mtc::setRemotePort(int v) { m_link.remotePort = v; emit propertyChanged(QStringLiteral("remotePort")); }
void mtc::setGetRemoteFile(const QString &v) { store(m_link.getRemoteFile, v, "getRemoteFile"); }
void mtc::setGetLocalFile(const QString &v) { store(m_link.getLocalFile, v, "getLocalFile"); }
void mtc::setPutlocalFile(const QString &v) { store(m_link.putlocalFile, v, "putlocalFile"); }
void mtc::setPutRemoteFile(const QString &v) { store(m_link.putRemoteFile, v, "putRemoteFile"); }

// A negative value is clamped to 0, which means wait forever: -5 becomes 0. The session is then
// told, so that it picks up the new limit. This setter emits no propertyChanged because
// replyTimeout is not persisted.
void mtc::setReplyTimeout(int ms)
{
    m_link.replyTimeout = ms < 0 ? 0 : ms;
    m_session->replyTimeoutChanged();
}

// One code page serves both the bytes sent on the wire and the log's text; neither setting is
// persisted.
void mtc::setCodePage(const QString &codePage)
{
    m_link.codePage = codePage;
    m_log.setCodePage(codePage);
}

// Leaves out the password and the run-time settings (replyTimeout, logFolder, codePage,
// rebootGrace), so a saved form holds none of them.
QVariantMap mtc::saveProperties() const
{
    return {
        {QStringLiteral("BackColor"), m_backColor},
        {QStringLiteral("ForeColor"), m_foreColor},
        {QStringLiteral("Enabled"), m_enabled},
        {QStringLiteral("Font"), m_font},
        {QStringLiteral("BackStyle"), m_backStyle},
        {QStringLiteral("BorderStyle"), m_borderStyle},
        {QStringLiteral("userName"), m_link.userName},
        {QStringLiteral("fileHand"), m_fileHand},
        {QStringLiteral("remoteHostIP"), m_link.remoteHostIP},
        {QStringLiteral("remotePort"), m_link.remotePort},
        {QStringLiteral("getRemoteFile"), m_link.getRemoteFile},
        {QStringLiteral("getLocalFile"), m_link.getLocalFile},
        {QStringLiteral("putlocalFile"), m_link.putlocalFile},
        {QStringLiteral("putRemoteFile"), m_link.putRemoteFile},
    };
}

// Writes the fields directly, so loading emits no propertyChanged and does not notify the session.
// A bag without "password" falls back to the settings file, exactly as a new control does.
void mtc::loadProperties(const QVariantMap &bag)
{
    auto text = [&](const char *key, const QString &fallback) {
        return bag.value(QLatin1String(key), fallback).toString();
    };
    // A value that does not convert to a number gives 0; the short fields below then keep only the
    // low part of whatever int was stored.
    auto number = [&](const char *key, int fallback) { return bag.value(QLatin1String(key), fallback).toInt(); };
    m_backColor = number("BackColor", 0);
    m_foreColor = number("ForeColor", 0);
    m_enabled = bag.value(QStringLiteral("Enabled"), false).toBool();
    m_font = text("Font", QString());
    m_backStyle = short(number("BackStyle", 0));
    m_borderStyle = short(number("BorderStyle", 0));
    m_link.userName = text("userName", kDefaultUser);
    m_link.password = text("password", defaultPassword());
    m_fileHand = short(number("fileHand", 0));
    m_link.remoteHostIP = text("remoteHostIP", kDefaultHost);
    m_link.remotePort = number("remotePort", kDefaultPort);
    m_link.getRemoteFile = text("getRemoteFile", QString());
    m_link.getLocalFile = text("getLocalFile", QString());
    m_link.putlocalFile = text("putlocalFile", QString());
    m_link.putRemoteFile = text("putRemoteFile", QString());
}

// --- methods ---

bool mtc::isConnected() const
{
    return m_session->isConnected();
}

// Arguments are stored before the session starts, because the session takes the user name and
// password from m_link.
void mtc::login(const QString &sUserName, const QString &sPassword)
{
    if (!sUserName.isEmpty())
        setUserName(sUserName);
    if (!sPassword.isEmpty())
        setPassword(sPassword);
    m_session->login();
}

// Because non-empty arguments are stored before any check, even a refused call leaves them as the
// current properties. The checks that follow each emit only a notice, except the path-field check,
// which emits getFileErr.
void mtc::getFile(const QString &remoteFileName, const QString &localFileName)
{
    const QString title = QStringLiteral("文件下载");
    if (!remoteFileName.isEmpty())
        setGetRemoteFile(remoteFileName);
    if (!localFileName.isEmpty())
        setGetLocalFile(localFileName);

    if (fileNamePart(m_link.getLocalFile).isEmpty()) {
        emit notice(title, QStringLiteral("下载目标文件不能为空"));
        return;
    }
    if (fileNamePart(m_link.getRemoteFile).isEmpty()) {
        emit notice(title, QStringLiteral("下载源文件不能为空"));
        return;
    }
    const QString folder = directoryPart(m_link.getLocalFile);
    // An empty folder part is refused as well as one that is not an existing directory, so a bare
    // file name with no folder never reaches the session.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        emit notice(title, QStringLiteral("路径") + folder + QStringLiteral("不存在："));
        return;
    }
    // Closes whatever remains of the link before refusing, so the next login starts on a fresh
    // socket.
    if (!isConnected()) {
        m_session->close();
        emit notice(title, QStringLiteral("未登录远程交换机，不能下载文件!"));
        return;
    }
    // The remote path is measured after encoding in the code page, so under GBK each Chinese
    // character counts two bytes and such names reach the limit sooner.
    if (!LinkSession::fitsPathField(m_link.getRemoteFile, m_link.codePage)) {
        emit getFileErr(m_link.getRemoteFile, QString::number(EINVAL), invalidArgumentText());
        return;
    }
    m_log.link(0, QStringLiteral("开始文件下载") + m_link.getRemoteFile);
    m_session->startDownload();
}

void mtc::putFile(const QString &localFileName, const QString &remoteFileName)
{
    const QString title = QStringLiteral("文件上传");
    if (!localFileName.isEmpty())
        setPutlocalFile(localFileName);
    if (!remoteFileName.isEmpty())
        setPutRemoteFile(remoteFileName);

    // Checked first and reported as putFileErr with code "0" and an empty description, not as a
    // notice, unlike the refusals that follow.
    if (!QFileInfo(toLocalPath(m_link.putlocalFile)).isFile()) {
        m_log.link(0, QStringLiteral("开始上传文件错误") + m_link.putlocalFile);
        emit putFileErr(m_link.putlocalFile, QStringLiteral("0"), QString());
        return;
    }
    if (fileNamePart(m_link.putlocalFile).isEmpty()) {
        emit notice(title, QStringLiteral("上传文件不允许为空"));
        return;
    }
    if (directoryPart(m_link.putlocalFile).isEmpty()) {
        emit notice(title, QStringLiteral("目录") + QStringLiteral("不存在!"));
        return;
    }
    const QString remoteName = fileNamePart(m_link.putRemoteFile);
    if (remoteName.isEmpty()) {
        emit notice(title, QStringLiteral("远程文件不允许为空"));
        return;
    }
    // Counts characters, not bytes: "ABCDEFGH.TXT" has 12 and passes, but one more is refused. The
    // encoded byte length is checked separately further down.
    if (remoteName.size() >= 13) {
        emit notice(title, QStringLiteral("上传文件名太长"));
        return;
    }
    if (!isConnected()) {
        m_session->close();
        emit notice(title, QStringLiteral("未登录远程交换机，不能上送文件!"));
        return;
    }
    // Failure here is reported against the local file name, just as putFile's other error signals
    // are.
    if (!LinkSession::fitsPathField(m_link.putRemoteFile, m_link.codePage)) {
        emit putFileErr(m_link.putlocalFile, QString::number(EINVAL), invalidArgumentText());
        return;
    }
    m_log.link(0, QStringLiteral("开始上传文件") + m_link.putlocalFile);
    m_session->startUpload();
}

void mtc::logout()
{
    m_session->close();
}

// Only Sent returns true. Refused also shows the not-logged-in notice. Failed returns false with
// no notice from this method.
bool mtc::reboot()
{
    switch (m_session->startReboot()) {
    case LinkSession::RebootStart::Sent:
        return true;
    case LinkSession::RebootStart::Refused:
        emit notice(QStringLiteral("远程重启"), QStringLiteral("未登录远程交换机，不能重新启动"));
        return false;
    case LinkSession::RebootStart::Failed:
        break;
    }
    // Reached for Failed, and for any value outside the three cases.
    return false;
}
