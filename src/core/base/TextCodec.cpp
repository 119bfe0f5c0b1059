/*
 * Wraps a code page name in Qt's string converters. Each call opens a fresh stateless decoder or
 * encoder, so one call's errors never carry into the next. The process-wide page lives in a
 * function-local static that setAnsi overwrites.
 */
#include "core/base/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace taroba {

namespace {
TextCodec &ansiInstance()
{
    static TextCodec codec(QByteArrayLiteral("GBK"));
    return codec;
}
} // namespace

TextCodec::TextCodec(const QByteArray &name)
    : m_name(name)
{
    // Qt's ICU backend knows many more names through the constructor than through encodingForName.
    QStringDecoder probe(name.constData(), QStringDecoder::Flag::Stateless);
    // The probe's verdict is kept, and later conversions use it to choose between the page and a
    // Latin-1 fallback.
    m_valid = probe.isValid();
}

QString TextCodec::toUnicode(QByteArrayView bytes, bool *ok) const
{
    // An unknown page still gives text, one character per byte, but reports failure.
    if (!m_valid) {
        if (ok)
            *ok = false;
        return QString::fromLatin1(bytes);
    }
    QStringDecoder decoder(m_name.constData(), QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (ok)
        *ok = !decoder.hasError();
    return text;
}

QByteArray TextCodec::fromUnicode(QStringView text, bool *ok) const
{
    if (!m_valid) {
        if (ok)
            *ok = false;
        return text.toLatin1();
    }
    QStringEncoder encoder(m_name.constData(), QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (ok)
        *ok = !encoder.hasError();
    return bytes;
}

const TextCodec &TextCodec::ansi()
{
    return ansiInstance();
}

bool TextCodec::setAnsi(const QByteArray &name)
{
    TextCodec candidate(name.trimmed());
    // An empty or unknown name puts GBK back rather than keeping whatever page was set before.
    if (name.trimmed().isEmpty() || !candidate.isValid()) {
        ansiInstance() = TextCodec(QByteArrayLiteral("GBK"));
        return false;
    }
    ansiInstance() = candidate;
    return true;
}

QString decodeUtf8OrAnsi(QByteArrayView bytes)
{
    // A UTF-8 byte order mark settles the question at once; its three bytes are dropped.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // A single invalid UTF-8 sequence sends the whole buffer through the code page.
    return TextCodec::ansi().toUnicode(bytes);
}

} // namespace taroba
