/*
 * Reads a password from an environment variable when that is set, otherwise from the terminal with
 * echo turned off.
 */
#include "cli/PasswordReader.h"

#include "cli/CliTexts.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace taroba::cli {

bool PasswordReader::read(const QString &prompt, QString *password, QString *error, int languageId)
{
    // A set but empty variable still counts, so an empty password can be given this way.
    if (qEnvironmentVariableIsSet(EnvironmentVariable)) {
        *password = qEnvironmentVariable(EnvironmentVariable);
        return true;
    }
    return readFromTerminal(prompt, password, error, languageId);
}

bool PasswordReader::readFromTerminal(const QString &prompt, QString *password, QString *error, int languageId)
{
    // /dev/tty is opened directly, so prompting and typing reach the terminal even when the
    // standard streams are redirected.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = CliTexts::text(languageId, "no terminal to ask for the password; set %1").arg(QLatin1String(EnvironmentVariable));
        return false;
    }
    const QByteArray promptBytes = prompt.toLocal8Bit();
    if (::write(fd, promptBytes.constData(), size_t(promptBytes.size())) < 0) {
        // The prompt is a courtesy; the password can still be typed.
    }

    termios saved{};
    const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        // Echo is cleared but ECHONL is set, so the typed Enter still ends the line on screen; the
        // saved settings are restored after reading.
        quiet.c_lflag &= tcflag_t(~ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    bool ended = false;
    char c = 0;
    for (;;) {
        // Bytes are read one at a time up to the newline. An interrupted read is retried, while
        // end of input or an error stops the loop.
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (c == '\n') {
            ended = true;
            break;
        }
        line.append(c);
    }
    if (isTerminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    if (line.endsWith('\r'))
        line.chop(1);
    // End of input with nothing typed fails, but Enter alone gives an empty password.
    if (!ended && line.isEmpty()) {
        *error = CliTexts::text(languageId, "no password given");
        return false;
    }
    *password = QString::fromLocal8Bit(line);
    // Do not leave the typed password lying in freed memory longer than needed.
    line.fill('\0');
    return true;
}

} // namespace taroba::cli
