/*
 * Declares the connection options shared by the exchange commands, reads them, and checks a remote
 * path against what the exchange takes. addTo() registers the options on a command's parser.
 * read() fills host, port, user, time-out and code page: defaults come from ini/sys.ini and the
 * built-in constants, the given options override them, and the first bad value is returned as an
 * error in the run's language. checkRemotePath() encodes with the code page that read() chose, so
 * read() must run first.
 */
#include "cli/DeviceOptions.h"

#include "cli/CliTexts.h"
#include "cli/PasswordReader.h"
#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/base/TextCodec.h"

#include <QCommandLineParser>

namespace taroba::cli {

namespace {

QCommandLineOption hidden(QCommandLineOption option)
{
    // The parser still accepts --password, so read() can refuse it with a message of its own
    // instead of an unknown-option error.
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

} // namespace

DeviceOptions::DeviceOptions()
    : m_hostOption(QStringLiteral("host"),
                   QStringLiteral("Exchange address (default: [loginParam] hostIP of ini/sys.ini, else %1).")
                       .arg(QLatin1String(DefaultHost)),
                   QStringLiteral("ADDR"))
    , m_portOption(QStringLiteral("port"), QStringLiteral("Exchange TCP port (default %1).").arg(DefaultPort),
                   QStringLiteral("N"))
    , m_userOption(QStringLiteral("user"),
                   QStringLiteral("Login name (default %1). The password is taken from %2, else asked on the "
                                  "terminal.")
                       .arg(QLatin1String(DefaultUser), QLatin1String(PasswordReader::EnvironmentVariable)),
                   QStringLiteral("NAME"))
    , m_timeoutOption(QStringLiteral("timeout"),
                      QStringLiteral("Give up after S seconds without an answer (default %1).")
                          .arg(DefaultTimeoutSeconds),
                      QStringLiteral("S"))
    , m_homeOption(QStringLiteral("home"),
                   QStringLiteral("Program folder holding ini/ (default: the folder of taroba, or TAROBA_HOME)."),
                   QStringLiteral("DIR"))
    , m_passwordOption(hidden(QCommandLineOption(QStringLiteral("password"), QString(), QStringLiteral("PASSWORD"))))
{
}

void DeviceOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOptions({m_hostOption, m_portOption, m_userOption, m_timeoutOption, m_homeOption, m_passwordOption});
}

QString DeviceOptions::read(const QCommandLineParser &parser, const QString &programFolder)
{
    // Refused before anything else is read, whatever other options were given.
    if (parser.isSet(m_passwordOption))
        return CliTexts::text(m_languageId, "the password is never an argument; set %1 or type it when asked")
            .arg(QLatin1String(PasswordReader::EnvironmentVariable));

    const ProfileIni ini(findCaseBlind(programFolder, QStringLiteral("ini/sys.ini")));
    // Host: [loginParam] hostIP of ini/sys.ini, else DefaultHost; a --host option overrides
    // either.
    m_host = ini.readString(QStringLiteral("loginParam"), QStringLiteral("hostIP"), QLatin1String(DefaultHost));
    const QByteArray codePage = ini.readString(QStringLiteral("Sys"), QStringLiteral("codePage")).toLatin1();
    // An empty code page, or one that TextCodec does not know, falls back to GBK.
    m_codePage = !codePage.isEmpty() && TextCodec(codePage).isValid() ? codePage : QByteArrayLiteral("GBK");
    // Reset on each read, so values from an earlier call do not linger.
    m_port = DefaultPort;
    m_user = QLatin1String(DefaultUser);
    m_timeoutSeconds = DefaultTimeoutSeconds;

    auto bad = [this](const QCommandLineOption &option, const QString &value) {
        // Names the option by its first name: "--port 0" gives "bad value for --port: 0".
        return CliTexts::text(m_languageId, "bad value for --%1: %2").arg(option.names().constFirst(), value);
    };
    if (parser.isSet(m_hostOption)) {
        m_host = parser.value(m_hostOption);
        if (m_host.isEmpty())
            return bad(m_hostOption, m_host);
    }
    if (parser.isSet(m_portOption)) {
        bool ok = false;
        m_port = parser.value(m_portOption).toInt(&ok);
        // "abc" fails the conversion; "70000" converts but is above 65535; both are refused.
        if (!ok || m_port <= 0 || m_port > 65535)
            return bad(m_portOption, parser.value(m_portOption));
    }
    if (parser.isSet(m_userOption)) {
        m_user = parser.value(m_userOption);
        if (m_user.isEmpty())
            return bad(m_userOption, m_user);
    }
    if (parser.isSet(m_timeoutOption)) {
        bool ok = false;
        m_timeoutSeconds = parser.value(m_timeoutOption).toInt(&ok);
        // Accepts 1 to 86400 seconds (one day).
        if (!ok || m_timeoutSeconds <= 0 || m_timeoutSeconds > 24 * 3600)
            return bad(m_timeoutOption, parser.value(m_timeoutOption));
    }
    return {};
}

QString DeviceOptions::checkRemotePath(const QString &remote) const
{
    QString wirePath = remote;
    // Checked in the form sent to the exchange: "lib_a\tp.csv" becomes "lib_a/tp.csv". Messages
    // quote the path as the user typed it.
    wirePath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (wirePath.isEmpty())
        return CliTexts::text(m_languageId, "no remote file named");
    if (wirePath.endsWith(QLatin1Char('/')))
        return CliTexts::text(m_languageId, "remote path %1 names a folder; name the file").arg(remote);
    bool ok = true;
    // ok turns false when a character has no encoding in the code page.
    const QByteArray bytes = TextCodec(m_codePage).fromUnicode(wirePath, &ok);
    if (!ok)
        return CliTexts::text(m_languageId, "remote path %2 has characters that code page %1 cannot hold")
            .arg(QString::fromLatin1(m_codePage), remote);
    // The limit counts encoded bytes, not characters; in GBK a Chinese character takes two bytes.
    if (bytes.size() > RemotePathBytes)
        // The user's text goes in last, so that a '%' in it is taken as it stands.
        return CliTexts::text(m_languageId, "remote path %4 is %1 bytes in code page %2; the exchange takes at most %3")
            .arg(bytes.size())
            .arg(QString::fromLatin1(m_codePage))
            .arg(RemotePathBytes)
            .arg(remote);
    return {};
}

} // namespace taroba::cli
