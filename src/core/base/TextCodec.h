#pragma once

#include <QByteArray>
#include <QString>

namespace taroba {

// The 8-bit code page of every file the exchange and the older tools write (tables, sys.cfg, sys.ini).
// GBK unless [Sys] "codePage" of ini/sys.ini names another. Conversions report text that does not
// convert instead of failing.
class TextCodec
{
public:
    explicit TextCodec(const QByteArray &name = QByteArrayLiteral("GBK"));

    bool isValid() const { return m_valid; }
    QByteArray name() const { return m_name; }

    // Bytes -> text. *ok is false when some bytes did not convert (they become U+FFFD).
    QString toUnicode(QByteArrayView bytes, bool *ok = nullptr) const;
    // Text -> bytes. *ok is false when some characters have no code in this page (they become '?').
    QByteArray fromUnicode(QStringView text, bool *ok = nullptr) const;

    // The process-wide code page, set once at start-up (tests may set it too).
    static const TextCodec &ansi();
    // Selects the process-wide code page; an unknown name keeps GBK and returns false.
    static bool setAnsi(const QByteArray &name);

private:
    QByteArray m_name;
    bool m_valid = false;
};

// Decodes a file that may be UTF-8 (with or without BOM) and falls back to the code page.
QString decodeUtf8OrAnsi(QByteArrayView bytes);

} // namespace taroba
