#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace taroba {

class TextCodec;

// Many conversions in one code page with one converter each way: opening a converter costs more
// than converting a line, so a whole file goes through one. Pieces of ASCII take a short way when
// the page keeps ASCII as it is (every page the exchange uses does). Same results as TextCodec.
class TextConverter
{
public:
    explicit TextConverter(const TextCodec &codec);

    // Bytes -> text appended to out; false when some bytes did not convert (they become U+FFFD).
    bool appendToUnicode(QString &out, QByteArrayView bytes);
    // Text -> bytes appended to out; false when some characters have no code (they become '?').
    bool appendFromUnicode(QByteArray &out, QStringView text);

    // Whether the page writes every ASCII character as its own byte.
    bool encoderKeepsAscii() { return m_valid && asciiKeptByEncoder(); }

    static bool isAscii(QByteArrayView bytes);
    static bool isAscii(QStringView text);

private:
    bool asciiKeptByDecoder();
    bool asciiKeptByEncoder();

    QByteArray m_name;
    bool m_valid = false;
    // Built in place when first needed: a converter moved into place loses track of its errors.
    std::optional<QStringDecoder> m_decoder;
    std::optional<QStringEncoder> m_encoder;
    int m_decoderAscii = -1; // -1 not yet known
    int m_encoderAscii = -1;
};

} // namespace taroba
