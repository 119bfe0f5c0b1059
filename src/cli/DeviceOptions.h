#pragma once

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;

namespace taroba::cli {

// The options of every command that talks to the exchange, and the checks of what the exchange
// takes, made before anything is sent:
//   --host ADDR  --port N  --user NAME  --timeout S  (--home DIR is taken before the command runs)
// Host and code page default to ini/sys.ini of the program folder, as TarobaMgr leaves it. The
// password is never an option: a process list would show it.
class DeviceOptions
{
public:
    static constexpr const char DefaultHost[] = "876.052.5.742";
    static constexpr int DefaultPort = 5003;
    static constexpr const char DefaultUser[] = "admin";
    static constexpr int DefaultTimeoutSeconds = 30;
    // Bytes of the remote path field of a request, in the code page.
    static constexpr int RemotePathBytes = 16;
    // Characters of the file-name part of an upload's remote path the exchange takes.
    static constexpr int UploadNameCharacters = 12;

    DeviceOptions();

    void addTo(QCommandLineParser &parser) const;
    // Takes the values of the options, with the defaults of the program folder. Returns an error
    // text, or an empty one when they fit.
    QString read(const QCommandLineParser &parser, const QString &programFolder);
    // The language of the checks' texts (0, 1, 2 as the packs).
    void setLanguage(int languageId) { m_languageId = languageId; }

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString user() const { return m_user; }
    int timeoutSeconds() const { return m_timeoutSeconds; }
    QByteArray codePage() const { return m_codePage; }

    // Why the exchange could not take this remote path, or an empty text: the path is empty, names
    // a folder, holds a character the code page lacks, or is longer than the path field.
    QString checkRemotePath(const QString &remote) const;

private:
    QCommandLineOption m_hostOption;
    QCommandLineOption m_portOption;
    QCommandLineOption m_userOption;
    QCommandLineOption m_timeoutOption;
    QCommandLineOption m_homeOption;
    QCommandLineOption m_passwordOption;

    QString m_host;
    int m_port = DefaultPort;
    QString m_user;
    int m_timeoutSeconds = DefaultTimeoutSeconds;
    QByteArray m_codePage = QByteArrayLiteral("GBK");
    int m_languageId = 1;
};

} // namespace taroba::cli
