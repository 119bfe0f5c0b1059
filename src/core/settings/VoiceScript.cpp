/*
 * Holds a voice script as raw lines of bytes in the code page, filled from a file or from the text
 * field and written back to the file. load splits the file's bytes into lines and setText splits
 * the field's text into lines. Both hand their lines to setLines, which signals textChanged only
 * when the lines really differ, and that signal marks the script modified. A save writes every
 * line followed by CR LF, and writes EmptyScript as the only line when the script holds none.
 */
#include "core/settings/VoiceScript.h"

#include "core/base/AtomicSave.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QFile>

namespace taroba {

namespace {

constexpr int kCannotReadText = 931;

// The lines of a text: a line ends at CR LF, CR or LF; a last line without an end counts.
QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    int start = 0;
    // Example: "a\r\nb\rc" gives "a", "b", "c", and "a\n\n" gives "a" and "": a final line end
    // closes its line without adding an empty one after it.
    while (start < bytes.size()) {
        int end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        lines.append(bytes.mid(start, end - start));
        // CR LF is one line end, so the LF is skipped here; without this it would count as an
        // empty line.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

VoiceScript::VoiceScript(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
{
    connect(this, &VoiceScript::textChanged, this, [this] { m_modified = true; });
}

void VoiceScript::setLines(const QList<QByteArray> &lines)
{
    // Equal lines return early, so reloading the same file neither signals nor marks the script
    // modified.
    if (lines == m_lines)
        return;
    m_lines = lines;
    Q_EMIT textChanged();
}

bool VoiceScript::LoadScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompter.error(m_pack.text(kCannotReadText).replace(QLatin1String("%1"), path).replace(QLatin1String("%2"),
                                                                                                file.errorString()));
        return false;
    }
    return load(file, path);
}

bool VoiceScript::load(QIODevice &device, const QString &path)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        m_prompter.error(m_pack.text(kCannotReadText).replace(QLatin1String("%1"), path).replace(QLatin1String("%2"),
                                                                                                device.errorString()));
        return false;
    }
    setLines(splitLines(device.readAll()));
    return true;
}

void VoiceScript::ClearScript()
{
    setLines({});
}

bool VoiceScript::save(QIODevice &device, QString *error) const
{
    QByteArray bytes;
    // A script without lines is written as the single EmptyScript line, never as an empty file.
    for (const QByteArray &line : m_lines.isEmpty() ? QList<QByteArray>{QByteArray(EmptyScript)} : m_lines)
        bytes += line + "\r\n";
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

void VoiceScript::saved()
{
    // The field shows what the file now holds.
    if (m_lines.isEmpty())
        setLines({QByteArray(EmptyScript)});
}

bool VoiceScript::SaveScript(const QString &path, QString *error)
{
    saved(); // an empty script is first set to eight spaces, which the field then shows
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return save(device, why); }, error);
}

QString VoiceScript::text() const
{
    QStringList out;
    for (const QByteArray &line : m_lines)
        out << TextCodec::ansi().toUnicode(line);
    return out.join(QLatin1Char('\n'));
}

bool VoiceScript::setText(const QString &text)
{
    // An unchanged field returns here before re-encoding, so the held lines are left exactly as
    // they are.
    if (text == this->text())
        return true;
    bool ok = false;
    const QByteArray bytes = TextCodec::ansi().fromUnicode(text, &ok);
    // Text the code page cannot encode is refused, and nothing changes.
    if (!ok)
        return false;
    // The field's lines as they stand, a last empty one included; an empty field has no line.
    QList<QByteArray> lines;
    if (!bytes.isEmpty()) {
        QByteArray normal = bytes;
        normal.replace("\r\n", "\n").replace('\r', '\n');
        // Unlike splitLines, a trailing break is kept: "a\n" gives "a" and "", which text() joins
        // back to "a\n".
        lines = normal.split('\n');
    }
    setLines(lines);
    return true;
}

} // namespace taroba
