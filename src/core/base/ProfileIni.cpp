#include "core/base/ProfileIni.h"

#include "core/base/AtomicSave.h"
#include "core/base/TextCodec.h"
#include "core/base/TextConverter.h"

#include <QFile>
#include <QFileInfo>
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
    m_parsed.clear();
    rebuildIndex();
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
            const QString decoded = utf8.decode(bytes); // the decoder works only when its result is taken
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
    parseAll();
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

QByteArray ProfileIni::encode(const QString &text) const
{
    return m_utf8 ? text.toUtf8() : TextCodec::ansi().fromUnicode(text);
}

ProfileIni::Line ProfileIni::parseLine(const QString &decoded) const
{
    Line line;
    const QString t = decoded.trimmed();
    line.content = !t.isEmpty();
    if (isSectionLine(t)) {
        line.kind = Line::Section;
        line.name = sectionName(t);
        return line;
    }
    if (t.startsWith(QLatin1Char(';')))
        return line;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq > 0) {
        line.kind = Line::Key;
        line.name = t.left(eq).trimmed();
        line.value = unquote(t.mid(eq + 1));
    }
    return line;
}

void ProfileIni::parseAll()
{
    m_parsed.clear();
    m_parsed.reserve(m_lines.size());
    // One converter for the whole text: opening one costs more than converting a line.
    TextConverter converter(TextCodec::ansi());
    QString decoded;
    for (const QByteArray &raw : m_lines) {
        const QByteArray b = body(raw);
        if (m_utf8) {
            decoded = QString::fromUtf8(b);
        } else {
            decoded.clear();
            converter.appendToUnicode(decoded, b);
        }
        m_parsed.append(parseLine(decoded));
    }
    rebuildIndex();
}

void ProfileIni::rebuildIndex()
{
    m_sections.clear();
    m_sectionIndex.clear();
    Section *current = nullptr; // the section the lines belong to, when it is the first of its name
    bool inSection = false;
    for (int i = 0; i < m_parsed.size(); ++i) {
        const Line &line = m_parsed.at(i);
        if (line.kind == Line::Section) {
            inSection = true;
            const QString folded = line.name.toCaseFolded();
            if (m_sectionIndex.contains(folded)) {
                current = nullptr; // a later section of the same name is never read
                continue;
            }
            m_sectionIndex.insert(folded, static_cast<int>(m_sections.size()));
            m_sections.append(Section{i, i, {}});
            current = &m_sections.last();
            continue;
        }
        if (!inSection || !current)
            continue;
        if (line.content)
            current->lastContent = i;
        if (line.kind == Line::Key) {
            const QString folded = line.name.toCaseFolded();
            if (!current->keys.contains(folded))
                current->keys.insert(folded, i);
        }
    }
}

const ProfileIni::Section *ProfileIni::sectionEntry(const QString &section) const
{
    const auto it = m_sectionIndex.constFind(section.trimmed().toCaseFolded());
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(*it);
}

int ProfileIni::findSection(const QString &section) const
{
    const Section *s = sectionEntry(section);
    return s ? s->line : -1;
}

int ProfileIni::findKey(int sectionLine, const QString &key, int *endOfSection) const
{
    const Section *s = nullptr;
    for (const Section &candidate : m_sections)
        if (candidate.line == sectionLine)
            s = &candidate;
    if (!s)
        return -1;
    if (endOfSection)
        *endOfSection = s->lastContent;
    return s->keys.value(key.trimmed().toCaseFolded(), -1);
}

QString ProfileIni::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = sectionEntry(section);
    if (!s)
        return defaultValue;
    const int k = s->keys.value(key.trimmed().toCaseFolded(), -1);
    return k < 0 ? defaultValue : m_parsed.at(k).value;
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
    return lineOf(section, key) > 0;
}

int ProfileIni::lineOf(const QString &section, const QString &key) const
{
    const Section *s = sectionEntry(section);
    return s ? s->keys.value(key.trimmed().toCaseFolded(), -1) + 1 : 0;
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
    for (const Line &line : m_parsed)
        if (line.kind == Line::Section)
            out << line.name;
    return out;
}

QStringList ProfileIni::keys(const QString &section) const
{
    QStringList out;
    const Section *s = sectionEntry(section);
    if (!s)
        return out;
    for (int i = s->line + 1; i < m_parsed.size() && m_parsed.at(i).kind != Line::Section; ++i)
        if (m_parsed.at(i).kind == Line::Key)
            out << m_parsed.at(i).name;
    return out;
}

bool ProfileIni::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break would end the line early and make whatever follows it a line of its own, a key
    // or a section nobody wrote: such a value is refused, never written in part.
    for (const QString *text : {&section, &key, &value}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n'))) {
            m_error = QStringLiteral("[%1] %2: a line break cannot be stored in a settings file")
                          .arg(QString(section).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                               QString(key).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            return false;
        }
    }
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
        m_parsed = current.m_parsed;
        m_sections = current.m_sections;
        m_sectionIndex = current.m_sectionIndex;
        m_utf8 = current.m_utf8;
        m_bom = current.m_bom;
    }
    const QString &v = value;
    auto ensureTerminated = [this](int i) {
        if (i >= 0 && i < m_lines.size() && !m_lines[i].endsWith('\n') && !m_lines[i].endsWith('\r'))
            m_lines[i] += "\r\n";
    };
    // Only the lines written are decoded; the index is rebuilt from what is already parsed.
    auto setLine = [this](int i, const QByteArray &raw) {
        m_lines[i] = raw;
        m_parsed[i] = parseLine(m_utf8 ? QString::fromUtf8(body(raw)) : TextCodec::ansi().toUnicode(body(raw)));
    };
    auto insertLine = [this, &setLine](int i, const QByteArray &raw) {
        m_lines.insert(i, QByteArray());
        m_parsed.insert(i, Line());
        setLine(i, raw);
    };
    // A file of either encoding that is still empty is begun in UTF-8, every line of it.
    if (m_lines.isEmpty() && m_encoding == Encoding::Utf8OrAnsi)
        m_utf8 = true;
    const int s = findSection(section);
    if (s < 0) {
        ensureTerminated(static_cast<int>(m_lines.size()) - 1);
        insertLine(static_cast<int>(m_lines.size()), encode(QLatin1Char('[') + section + QLatin1Char(']')) + "\r\n");
        insertLine(static_cast<int>(m_lines.size()), encode(key + QLatin1Char('=') + v) + "\r\n");
    } else {
        int end = s;
        const int k = findKey(s, key, &end);
        if (k >= 0) {
            const QString existingKey = m_parsed.at(k).name;
            const QByteArray terminator = m_lines[k].mid(body(m_lines[k]).size());
            setLine(k, encode(existingKey + QLatin1Char('=') + v) + (terminator.isEmpty() ? "\r\n" : terminator));
            // The key keeps its name and its line: the index stands (unless the name did not
            // convert back as it was).
            if (m_parsed.at(k).kind != Line::Key || m_parsed.at(k).name != existingKey)
                rebuildIndex();
            return m_path.isEmpty() ? true : save();
        }
        ensureTerminated(end);
        insertLine(end + 1, encode(key + QLatin1Char('=') + v) + "\r\n");
    }
    rebuildIndex();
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
