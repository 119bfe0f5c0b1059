#include "core/base/ProfileIni.h"

#include "core/base/AtomicSave.h"
#include "core/base/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace taroba {

namespace {

// A line without its terminator.
QByteArray body(const QByteArray &line)
{
    int n = line.size();
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        --n;
    return line.left(n);
}

bool isSectionLine(const QString &trimmed) { return trimmed.startsWith(QLatin1Char('[')); }

QString sectionName(const QString &trimmed)
{
    const int close = trimmed.indexOf(QLatin1Char(']'));
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

QString unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value.left(ProfileIni::MaxValueLength);
}

} // namespace

ProfileIni::ProfileIni(const QString &path, Encoding encoding)
    : m_path(path)
    , m_encoding(encoding)
{
    reload();
}

bool ProfileIni::reload()
{
    m_lines.clear();
    m_error.clear();
    if (m_path.isEmpty())
        return true;
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    setBytes(file.readAll());
    return true;
}

void ProfileIni::setBytes(const QByteArray &bytesIn)
{
    QByteArray bytes = bytesIn;
    m_bom = false;
    m_utf8 = false;
    if (m_encoding == Encoding::Utf8OrAnsi) {
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            m_bom = true;
            m_utf8 = true;
            bytes.remove(0, 3);
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(bytes);
            m_utf8 = !utf8.hasError();
        }
    }
    m_lines.clear();
    int start = 0;
    while (start < bytes.size()) {
        int end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (end < bytes.size()) {
            if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
                end += 2;
            else
                end += 1;
        }
        m_lines.append(bytes.mid(start, end - start));
        start = end;
    }
}

QByteArray ProfileIni::bytes() const
{
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    for (const QByteArray &line : m_lines)
        out += line;
    return out;
}

QString ProfileIni::decode(const QByteArray &bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : TextCodec::ansi().toUnicode(bytes);
}

QByteArray ProfileIni::encode(const QString &text) const
{
    return m_utf8 || (m_encoding == Encoding::Utf8OrAnsi && m_lines.isEmpty()) ? text.toUtf8()
                                                                               : TextCodec::ansi().fromUnicode(text);
}

int ProfileIni::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = decode(body(m_lines[i])).trimmed();
        if (isSectionLine(t) && sectionName(t).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ProfileIni::findKey(int sectionLine, const QString &key, int *endOfSection) const
{
    const QString wanted = key.trimmed();
    int lastContent = sectionLine;
    int found = -1;
    int i = sectionLine + 1;
    for (; i < m_lines.size(); ++i) {
        const QString t = decode(body(m_lines[i])).trimmed();
        if (isSectionLine(t))
            break;
        if (!t.isEmpty())
            lastContent = i;
        if (found >= 0 || t.startsWith(QLatin1Char(';')))
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq > 0 && t.left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (endOfSection)
        *endOfSection = lastContent;
    return found;
}

QString ProfileIni::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int s = findSection(section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(s, key, nullptr);
    if (k < 0)
        return defaultValue;
    const QString t = decode(body(m_lines[k]));
    return unquote(t.mid(t.indexOf(QLatin1Char('=')) + 1));
}

int ProfileIni::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    if (!hasKey(section, key))
        return defaultValue;
    const QString v = readString(section, key).trimmed();
    int i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) {
        negative = v[i] == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    for (; i < v.size() && v[i].isDigit() && v[i].unicode() < 128; ++i) {
        n = n * 10 + (v[i].unicode() - '0');
        if (n > 0x7fffffffLL)
            break;
    }
    if (n > 0x7fffffffLL)
        n = 0x7fffffffLL;
    return static_cast<int>(negative ? -n : n);
}

bool ProfileIni::hasKey(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key, nullptr) >= 0;
}

int ProfileIni::lineOf(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key, nullptr);
    return k + 1;
}

QList<QByteArray> ProfileIni::lineBodies() const
{
    QList<QByteArray> out;
    out.reserve(m_lines.size());
    for (const QByteArray &line : m_lines)
        out.append(body(line));
    return out;
}

QStringList ProfileIni::sections() const
{
    QStringList out;
    for (const QByteArray &line : m_lines) {
        const QString t = decode(body(line)).trimmed();
        if (isSectionLine(t))
            out << sectionName(t);
    }
    return out;
}

QStringList ProfileIni::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    for (int i = s + 1; i < m_lines.size(); ++i) {
        const QString t = decode(body(m_lines[i])).trimmed();
        if (isSectionLine(t))
            break;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq > 0 && !t.startsWith(QLatin1Char(';')))
            out << t.left(eq).trimmed();
    }
    return out;
}

bool ProfileIni::writeString(const QString &section, const QString &key, const QString &value)
{
    // A write changes the file as it is now, so that what another holder of the file wrote since
    // this one read it survives; a file that exists but cannot be read is left alone, and so is
    // the text read before.
    if (!m_path.isEmpty()) {
        const ProfileIni current(m_path, m_encoding);
        if (!current.m_error.isEmpty()) {
            m_error = current.m_error;
            return false;
        }
        m_lines = current.m_lines;
        m_utf8 = current.m_utf8;
        m_bom = current.m_bom;
    }
    // A value that would not read back whole (line breaks) is cut at the first one.
    QString v = value;
    const int brk = v.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (brk >= 0)
        v.truncate(brk);
    auto ensureTerminated = [this](int i) {
        if (i >= 0 && i < m_lines.size() && !m_lines[i].endsWith('\n') && !m_lines[i].endsWith('\r'))
            m_lines[i] += "\r\n";
    };
    const int s = findSection(section);
    if (s < 0) {
        ensureTerminated(static_cast<int>(m_lines.size()) - 1);
        m_lines.append(encode(QLatin1Char('[') + section + QLatin1Char(']')) + "\r\n");
        m_lines.append(encode(key + QLatin1Char('=') + v) + "\r\n");
    } else {
        int end = s;
        const int k = findKey(s, key, &end);
        if (k >= 0) {
            const QString t = decode(body(m_lines[k]));
            const QString existingKey = t.left(t.indexOf(QLatin1Char('='))).trimmed();
            const QByteArray terminator = m_lines[k].mid(body(m_lines[k]).size());
            m_lines[k] = encode(existingKey + QLatin1Char('=') + v) + (terminator.isEmpty() ? "\r\n" : terminator);
        } else {
            ensureTerminated(end);
            m_lines.insert(end + 1, encode(key + QLatin1Char('=') + v) + "\r\n");
        }
    }
    return m_path.isEmpty() ? true : save();
}

bool ProfileIni::save() const
{
    // A settings file the user keeps elsewhere behind a link is updated where it lies; the write
    // itself is whole or not at all, its failure reported with the system's reason.
    const QFileInfo info(m_path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : m_path;
    QString why;
    if (!writeBytesDurably(target, bytes(), &why)) {
        m_error = why;
        return false;
    }
    return true;
}

} // namespace taroba
