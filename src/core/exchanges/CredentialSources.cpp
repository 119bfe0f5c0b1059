/*
 * Looks up an exchange's password first in systemd's credentials folder, then in the user's
 * credentials file. Both sources read through readSmallFile, capped at 64 KiB, and overwrite their
 * byte buffers with zeros once the password is taken. NotFound means the source has nothing for
 * the exchange, so find() moves on; Refused means a source exists but may not be used, and carries
 * a reason. find() stops at the first result that is not NotFound, so a refused systemd credential
 * never falls back to the file.
 */
#include "core/exchanges/CredentialSources.h"

#include "fileio/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace taroba::CredentialSources {

namespace {

constexpr std::int64_t MaxBytes = 64 * 1024;

bool readSmallFile(const QString &path, QByteArray *bytes, QString *reason)
{
    std::string data;
    std::string why;
    fileio::ReadFailure failure = fileio::ReadFailure::None;
    if (!fileio::readRegularFile(QFile::encodeName(path).toStdString(), MaxBytes, &data, &failure, &why)) {
        *reason = QDir::toNativeSeparators(path) + QStringLiteral(": ") + QString::fromStdString(why);
        return false;
    }
    *bytes = QByteArray::fromStdString(data);
    // The bytes now live in *bytes; the std::string copy is zeroed so the password does not linger
    // in it.
    std::fill(data.begin(), data.end(), '\0');
    return true;
}

} // namespace

QString defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/taroba/credentials");
}

Result fromSystemd(const QString &exchange, QString *password, QString *reason)
{
    const QString folder = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    // A name that is no plain file name never reaches the folder.
    if (folder.isEmpty() || exchange.isEmpty() || exchange.contains(QLatin1Char('/')) || exchange.startsWith(QLatin1Char('.')))
        return Result::NotFound;
    const QString path = QDir(folder).filePath(exchange);
    // A missing credential is NotFound, which lets find() go on to the credentials file.
    if (!QFileInfo::exists(path))
        return Result::NotFound;
    QByteArray bytes;
    if (!readSmallFile(path, &bytes, reason))
        return Result::Refused;
    // One "\n" and then one "\r" are removed: "pw\r\n" gives "pw", but "pw\n\n" keeps "pw\n".
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    *password = QString::fromUtf8(bytes);
    bytes.fill('\0');
    return Result::Ok;
}

Result fromFile(const QString &exchange, QString *password, QString *reason, const QString &given)
{
    const QString path = given.isEmpty() ? defaultFilePath() : given;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // Any stat failure counts as no file, not as a refusal.
    if (::stat(native.constData(), &st) != 0)
        return Result::NotFound;
    const QString shown = QDir::toNativeSeparators(path);
    if (st.st_uid != ::getuid()) {
        *reason = QStringLiteral("%1 is not yours; it is not used").arg(shown);
        return Result::Refused;
    }
    // 077 keeps the group and other bits: mode 0640 is refused and shown as "0640", while 0600
    // passes.
    if ((st.st_mode & 077) != 0) {
        *reason = QStringLiteral("%1 may be read by others (mode %2); it is not used until 'chmod 600 %1'")
                      .arg(shown, QString::number(st.st_mode & 0777, 8).rightJustified(4, QLatin1Char('0')));
        return Result::Refused;
    }
    QByteArray bytes;
    if (!readSmallFile(path, &bytes, reason))
        return Result::Refused;
    Result result = Result::NotFound;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        qsizetype blank = 0;
        // The name ends at the first blank: "box1 pass word" gives the name "box1" and the
        // password "pass word". A line holding only the name gives an empty password with Ok.
        while (blank < line.size() && !line.at(blank).isSpace())
            ++blank;
        // Names match exactly, letter case included; the first matching line wins.
        if (line.left(blank) != exchange)
            continue;
        *password = line.mid(blank).trimmed();
        result = Result::Ok;
        break;
    }
    // The whole file's bytes are zeroed, whether or not a line matched.
    bytes.fill('\0');
    return result;
}

Result find(const QString &exchange, QString *password, QString *reason)
{
    const Result systemd = fromSystemd(exchange, password, reason);
    if (systemd != Result::NotFound)
        return systemd;
    return fromFile(exchange, password, reason);
}

} // namespace taroba::CredentialSources
