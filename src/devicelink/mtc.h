#pragma once

// The device-link control: owns the one TCP link to the exchange, logs in, fetches and sends
// single files, reboots the exchange, and reports each outcome as a signal. Everything happens
// on the thread the control lives on; a method sends its first frame and returns, the replies
// drive the rest. Handlers may call the control's methods again from inside its signals.
//
// Messages the control has for the user (refusals before anything is sent) come as
// notice(title, text); the host shows them as warning boxes. Such a refusal raises no other signal.
//
// The control itself is the facade: properties, argument checks and refusals, signals. The link
// (socket, frames, replies, transfers) is its pelmex::LinkSession.

#include "devicelink/LinkLog.h"
#include "devicelink/LinkSettings.h"
#include "devicelink/pelmex_global.h"

#include <QAbstractSocket>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace pelmex {
class LinkSession;
}

class PELMEX_EXPORT mtc : public QObject
{
    Q_OBJECT
    // Appearance: stored and persisted only.
    Q_PROPERTY(int BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(int ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QString Font READ font WRITE setFont) // font description; empty: the host's font
    Q_PROPERTY(short BackStyle READ backStyle WRITE setBackStyle)
    Q_PROPERTY(short BorderStyle READ borderStyle WRITE setBorderStyle)
    // The link.
    Q_PROPERTY(QString userName READ userName WRITE setUserName)
    Q_PROPERTY(QString password READ password WRITE setPassword)
    Q_PROPERTY(short fileHand READ fileHand WRITE setFileHand DESIGNABLE false)
    Q_PROPERTY(QString remoteHostIP READ remoteHostIP WRITE setRemoteHostIP)
    Q_PROPERTY(int remotePort READ remotePort WRITE setRemotePort)
    Q_PROPERTY(QString getRemoteFile READ getRemoteFile WRITE setGetRemoteFile)
    Q_PROPERTY(QString getLocalFile READ getLocalFile WRITE setGetLocalFile)
    Q_PROPERTY(QString putlocalFile READ putlocalFile WRITE setPutlocalFile)
    Q_PROPERTY(QString putRemoteFile READ putRemoteFile WRITE setPutRemoteFile)
    // Run-time settings of this implementation (not persisted).
    Q_PROPERTY(int replyTimeout READ replyTimeout WRITE setReplyTimeout) // ms without a reply; 0: wait forever
    Q_PROPERTY(QString logFolder READ logFolder WRITE setLogFolder)      // empty: beside libPelmex.so, else the state folder
    Q_PROPERTY(QString codePage READ codePage WRITE setCodePage)         // 8-bit text on the wire and in the logs
    Q_PROPERTY(int rebootGrace READ rebootGrace WRITE setRebootGrace)    // ms the link must stay whole after a restart request left

public:
    static constexpr int kDefaultPort = 5003;
    static constexpr int kDefaultReplyTimeout = 30000;
    static constexpr int kDefaultRebootGrace = 500;
    // Status reported as the socket error number when the exchange stops answering.
    static constexpr int kTimeoutErrorNumber = int(QAbstractSocket::SocketTimeoutError);

    explicit mtc(QObject *parent = nullptr);
    ~mtc() override;

    // The password a new control starts with: key "mtc/password" of ini/pelmex.ini beside the
    // library, or in the install's share/taroba/ (LinkLog::settingsFile()).
    static QString defaultPassword();

    // Property bag of a host form. Every persisted property under its own name; missing keys load
    // their defaults. The password is never put into the bag.
    QVariantMap saveProperties() const;
    void loadProperties(const QVariantMap &bag);

    int backColor() const { return m_backColor; }
    void setBackColor(int v);
    int foreColor() const { return m_foreColor; }
    void setForeColor(int v);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool v);
    QString font() const { return m_font; }
    void setFont(const QString &v);
    short backStyle() const { return m_backStyle; }
    void setBackStyle(short v);
    short borderStyle() const { return m_borderStyle; }
    void setBorderStyle(short v);
    QString userName() const { return m_link.userName; }
    void setUserName(const QString &v);
    QString password() const { return m_link.password; }
    void setPassword(const QString &v);
    short fileHand() const { return m_fileHand; }
    void setFileHand(short v);
    QString remoteHostIP() const { return m_link.remoteHostIP; }
    void setRemoteHostIP(const QString &v);
    int remotePort() const { return m_link.remotePort; }
    void setRemotePort(int v);
    QString getRemoteFile() const { return m_link.getRemoteFile; }
    void setGetRemoteFile(const QString &v);
    QString getLocalFile() const { return m_link.getLocalFile; }
    void setGetLocalFile(const QString &v);
    QString putlocalFile() const { return m_link.putlocalFile; }
    void setPutlocalFile(const QString &v);
    QString putRemoteFile() const { return m_link.putRemoteFile; }
    void setPutRemoteFile(const QString &v);
    int replyTimeout() const { return m_link.replyTimeout; }
    void setReplyTimeout(int ms);
    QString logFolder() const { return m_log.folder(); }
    void setLogFolder(const QString &folder) { m_log.setFolder(folder); }
    QString codePage() const { return m_link.codePage; }
    void setCodePage(const QString &codePage);
    int rebootGrace() const { return m_link.rebootGrace; }
    void setRebootGrace(int ms) { m_link.rebootGrace = ms < 0 ? 0 : ms; }

    bool isConnected() const;

public slots:
    // Empty arguments keep the stored properties; non-empty ones are stored first.
    void login(const QString &sUserName = QString(), const QString &sPassword = QString());
    void getFile(const QString &remoteFileName = QString(), const QString &localFileName = QString());
    void putFile(const QString &localFileName = QString(), const QString &remoteFileName = QString());
    void logout();
    // True when the reboot frame was handed to a link the exchange still held open; then exactly
    // one of rebootOK and rebootErr follows. False after the refusal notice (not connected, or the
    // exchange had already closed the link) or after a socket error (loginErr); no reboot event
    // follows then.
    //
    // The exchange answers a reboot with nothing, so the control watches the link instead: the
    // request has reached the exchange once the exchange's side has acknowledged every byte of it
    // and then either closed the link in order or kept it whole for rebootGrace ms. A reset, or a
    // close by the exchange before it acknowledged the request, means the request was never read.
    bool reboot();

signals:
    void getFileOK(const QString &sFileName);
    void putFileOK(const QString &sFileName);
    void loginOK();
    void loginErr(const QString &errCode, const QString &errDesc);
    void getFileErr(const QString &sFileName, const QString &errCode, const QString &errDesc);
    // The outcome of a reboot() that returned true: the exchange took the request, or it did not
    // (errCode: the system's error number as decimal text, or the time-out number).
    void rebootOK();
    void rebootErr(const QString &errCode, const QString &errDesc);
    void putFileErr(const QString &sFileName, const QString &errCode, const QString &errDesc);
    // A message box of the control: a warning with this title and text.
    void notice(const QString &title, const QString &text);
    // A property was set: the host may save its form.
    void propertyChanged(const QString &name);

private:
    class Events;

    void store(QString &member, const QString &value, const char *name);

    int m_backColor = 0;
    int m_foreColor = 0;
    bool m_enabled = false;
    QString m_font;
    short m_backStyle = 0;
    short m_borderStyle = 0;
    short m_fileHand = 0;
    pelmex::LinkSettings m_link; // user, address, file paths, code page, timings

    pelmex::LinkLog m_log;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<pelmex::LinkSession> m_session;
};
