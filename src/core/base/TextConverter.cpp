/*
 * Converts many pieces of text in one code page through one long-lived decoder and one encoder,
 * each built on first use. On first use each direction probes the page with every ASCII character
 * a table holds. If the page maps them to themselves, pure-ASCII pieces are copied straight across
 * without touching the converter. An error discards the converter and the probe result, so the
 * next piece starts afresh.
 */
#include "core/base/TextConverter.h"

#include "core/base/TextCodec.h"

namespace taroba {

namespace {

// Every ASCII character a table file holds: TAB, CR, LF, VT and the printable ones.
QByteArray asciiProbe()
{
    QByteArray probe("\t\n\v\r");
    for (char c = 0x20; c < 0x7f; ++c)
        probe.append(c);
    return probe;
}

} // namespace

TextConverter::TextConverter(const TextCodec &codec)
    : m_name(codec.name())
    , m_valid(codec.isValid())
{
}

bool TextConverter::isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool TextConverter::isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool TextConverter::asciiKeptByDecoder()
{
    if (m_decoderAscii < 0) {
        m_decoder.emplace(m_name.constData(), QStringDecoder::Flag::Stateless);
        const QByteArray probe = asciiProbe();
        m_decoderAscii = QString(m_decoder->decode(probe)) == QLatin1StringView(probe) ? 1 : 0;
        // If the page cannot decode some probe byte, probing leaves an error behind; a fresh
        // decoder stops that error from failing the first real piece.
        if (m_decoder->hasError())
            m_decoder.emplace(m_name.constData(), QStringDecoder::Flag::Stateless);
    }
    return m_decoderAscii == 1;
}

bool TextConverter::asciiKeptByEncoder()
{
    if (m_encoderAscii < 0) {
        m_encoder.emplace(m_name.constData(), QStringEncoder::Flag::Stateless);
        const QByteArray probe = asciiProbe();
        m_encoderAscii = QByteArray(m_encoder->encode(QString::fromLatin1(probe))) == probe ? 1 : 0;
        if (m_encoder->hasError())
            m_encoder.emplace(m_name.constData(), QStringEncoder::Flag::Stateless);
    }
    return m_encoderAscii == 1;
}

bool TextConverter::appendToUnicode(QString &out, QByteArrayView bytes)
{
    if (!m_valid) {
        // Without a usable page, each byte becomes the character of the same value and the piece
        // counts as failed.
        out.append(QLatin1StringView(bytes));
        return false;
    }
    if (asciiKeptByDecoder() && isAscii(bytes)) {
        out.append(QLatin1StringView(bytes));
        return true;
    }
    out.append(m_decoder->decode(bytes));
    if (!m_decoder->hasError())
        return true;
    // A converter keeps its error for good: the next piece gets a fresh one.
    m_decoder.reset();
    // Clearing the flag makes the next call build a new decoder and probe again.
    m_decoderAscii = -1;
    return false;
}

bool TextConverter::appendFromUnicode(QByteArray &out, QStringView text)
{
    if (!m_valid) {
        out.append(text.toLatin1());
        return false;
    }
    if (asciiKeptByEncoder() && isAscii(text)) {
        // Grows out once and stores each character's value as one byte, which holds it whole
        // because the piece is ASCII.
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char *p = out.data() + at;
        for (const QChar c : text)
            *p++ = static_cast<char>(c.unicode());
        return true;
    }
    out.append(m_encoder->encode(text));
    if (!m_encoder->hasError())
        return true;
    m_encoder.reset();
    m_encoderAscii = -1;
    return false;
}

} // namespace taroba
