/*
 * Keeps the named exchanges in memory and moves them to and from a small INI-style text file, one
 * bracketed section per exchange with host, port and user keys. load() parses the file into
 * m_entries and then checks every entry with entryProblem(); save() runs the same check before it
 * writes anything. The static helpers check names and values, and turn addresses to and from text,
 * for both the file and the rest of the program.
 */
#include "core/exchanges/ExchangeList.h"

#include "core/history/HistoryRepository.h"
#include "fileio/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace taroba {

ExchangeList::ExchangeList(const QString &path)
    : m_path(path.isEmpty() ? defaultPath() : path)
{
}

QString ExchangeList::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/taroba/exchanges.ini");
}

bool ExchangeList::load(QString *error)
{
    // The list is emptied first, so a missing file or a failed read leaves it empty, never
    // half-loaded.
    m_entries.clear();
    if (!QFileInfo::exists(m_path))
        return true;
    std::string bytes;
    std::string reason;
    fileio::ReadFailure failure = fileio::ReadFailure::None;
    // The file is read through fileio with a bound of 1024 * 1024 bytes; any failure becomes the
    // path plus the reason fileio gives.
    if (!fileio::readRegularFile(QFile::encodeName(m_path).toStdString(), 1024 * 1024, &bytes, &failure, &reason)) {
        *error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + QString::fromStdString(reason);
        return false;
    }
    // Points at the section being filled; it is set again after each append, since appending may
    // move the list's elements.
    ExchangeEntry *current = nullptr;
    // Holds the line number of each section header, in the same order as m_entries, so an error
    // can name the line where the bad entry starts.
    QList<int> firstLines;
    int lineNumber = 0;
    for (QString line : QString::fromUtf8(QByteArray::fromStdString(bytes)).split(QLatin1Char('\n'))) {
        ++lineNumber;
        line = line.trimmed();
        // Lines starting with ';' (as save() writes its header) or '#' are comments.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A new section starts with port 5003 and an empty host and user; a section without
            // host= fails the check below ("host of pbx: an empty value").
            m_entries.append(ExchangeEntry{line.mid(1, line.size() - 2).trimmed(), {}, 5003, {}});
            firstLines << lineNumber;
            current = &m_entries.last();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Keys before the first section and lines without '=' are skipped.
        if (!current || equals < 0)
            continue;
        // Keys are matched without regard to case (HOST= and host= are the same), and unknown keys
        // are ignored.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("host"))
            current->host = value;
        else if (key == QLatin1String("port"))
            current->port = value.toInt() > 0 && value.toInt() < 65536 ? value.toInt() : 5003;
        else if (key == QLatin1String("user"))
            current->user = value;
    }
    // The file may have been edited or carried from elsewhere: an entry our own writer would not
    // write is refused, never used.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // The first bad entry fails the whole load, with an error such as "exchanges.ini:7: host
        // of pbx: an empty value".
        if (const QString why = entryProblem(m_entries.at(i)); !why.isEmpty()) {
            *error = QStringLiteral("%1:%2: %3").arg(QDir::toNativeSeparators(m_path)).arg(firstLines.at(i)).arg(why);
            m_entries.clear();
            return false;
        }
    }
    return true;
}

bool ExchangeList::save(QString *error) const
{
    QString text = QStringLiteral("; The exchanges of this site. Passwords are kept in the desktop's keyring, never here.\n");
    for (const ExchangeEntry &entry : m_entries) {
        // Every entry is checked before anything is written, so a bad one leaves the file on disk
        // untouched.
        if (const QString why = entryProblem(entry); !why.isEmpty()) {
            *error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + why;
            return false;
        }
    }
    for (const ExchangeEntry &entry : m_entries)
        text += QStringLiteral("\n[%1]\nhost=%2\nport=%3\nuser=%4\n").arg(entry.name, entry.host).arg(entry.port).arg(entry.user);
    const QString folder = QFileInfo(m_path).absolutePath();
    // The taroba folder may not exist yet on a first save.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1: cannot make the folder").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    std::string reason;
    if (!fileio::writeFileDurably(QFile::encodeName(m_path).toStdString(), bytes.constData(), size_t(bytes.size()), &reason)) {
        *error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + QString::fromStdString(reason);
        return false;
    }
    return true;
}

const ExchangeEntry *ExchangeList::find(const QString &name) const
{
    // Names are compared with case, and the first match wins.
    for (const ExchangeEntry &entry : m_entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

const ExchangeEntry *ExchangeList::findAddress(const QString &host, int port) const
{
    for (const ExchangeEntry &entry : m_entries)
        if (entry.host.compare(host, Qt::CaseInsensitive) == 0 && entry.port == port)
            return &entry;
    return nullptr;
}

void ExchangeList::put(const ExchangeEntry &entry)
{
    for (ExchangeEntry &existing : m_entries) {
        // An entry with the same name is replaced where it stands; a new one goes at the end, so
        // the order of the file is kept.
        if (existing.name == entry.name) {
            existing = entry;
            return;
        }
    }
    m_entries.append(entry);
}

bool ExchangeList::remove(const QString &name)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).name == name) {
            m_entries.removeAt(i);
            return true;
        }
    }
    return false;
}

bool ExchangeList::validName(const QString &name)
{
    // The name has to come back unchanged from HistoryRepository::folderName, and the name local
    // is refused.
    return !name.isEmpty() && name.size() <= 64 && HistoryRepository::folderName(name) == name
           && name != QLatin1String("local");
}

QString ExchangeList::labelFor(const QString &host, int port, const ExchangeList &list)
{
    if (const ExchangeEntry *entry = list.findAddress(host, port))
        return entry->name;
    return HistoryRepository::folderName(port == 5003 ? host : host + QLatin1Char('_') + QString::number(port));
}

QString ExchangeList::valueProblem(const QString &value)
{
    if (value.trimmed().isEmpty())
        return QStringLiteral("an empty value");
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("a control character in %1").arg(QString(value).replace(c, QLatin1Char('?')));
    return {};
}

QString ExchangeList::entryProblem(const ExchangeEntry &entry)
{
    if (!validName(entry.name))
        return QStringLiteral("%1 cannot name an exchange").arg(QString(entry.name).replace(QLatin1Char('\n'), QLatin1Char('?')));
    if (const QString why = valueProblem(entry.host); !why.isEmpty())
        return QStringLiteral("host of %1: %2").arg(entry.name, why);
    if (const QString why = valueProblem(entry.user); !why.isEmpty())
        return QStringLiteral("user of %1: %2").arg(entry.name, why);
    if (entry.port < 1 || entry.port > 65535)
        return QStringLiteral("port of %1: %2").arg(entry.name).arg(entry.port);
    return {};
}

bool ExchangeList::parseAddress(const QString &text, QString *host, int *port)
{
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        *host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return false;
        portText = rest.mid(1);
        // With no port written, *port is left as the caller set it.
        if (rest.isEmpty())
            return true;
    } else if (text.count(QLatin1Char(':')) > 1) {
        *host = text; // an IPv6 address without brackets has no port
        return true;
    } else {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        *host = colon < 0 ? text : text.left(colon);
        if (colon < 0)
            return true;
        portText = text.mid(colon + 1);
    }
    bool ok = false;
    *port = portText.toInt(&ok);
    return ok && *port >= 1 && *port <= 65535;
}

QString ExchangeList::hostText(const QString &host)
{
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

QString ExchangeList::addressText(const QString &host, int port)
{
    return hostText(host) + QLatin1Char(':') + QString::number(port);
}

} // namespace taroba
