#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

// An INI file with the Windows private-profile rules: sections and keys match case-blind, the first
// match wins, a value is trimmed and loses one pair of enclosing quotes, and reads stop at 2047
// characters. A write replaces the value in place, adds a missing key at the end of its section and a
// missing section at the end of the file, and keeps every other line byte for byte; lines end CR LF.
// Reads use the text loaded last; a write to a file first reads it again, as the profile functions do.
class ProfileIni
{
public:
    enum class Encoding {
        Ansi,        // the process code page (sys.ini, sys.cfg)
        Utf8OrAnsi,  // UTF-8 with or without BOM, else the code page (language packs)
    };

    static constexpr int MaxValueLength = 2047;

    ProfileIni() = default;
    explicit ProfileIni(const QString &path, Encoding encoding = Encoding::Ansi);

    // Re-reads the file. A missing file is an empty INI (returns true); an unreadable one returns false.
    bool reload();
    void setBytes(const QByteArray &bytes);
    QByteArray bytes() const;
    QString path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // GetPrivateProfileInt: optional sign and leading digits; anything else reads as 0; missing -> default.
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    bool hasKey(const QString &section, const QString &key) const;
    // Line number (1 for the first line) of the key that readString uses; 0 when it is missing.
    int lineOf(const QString &section, const QString &key) const;
    // The lines of the text as held, without their line ends.
    QList<QByteArray> lineBodies() const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Changes the text and, when a path is set, re-reads the file, changes it and saves it atomically.
    // Returns false when the file could not be read or saved.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool save() const;
    QString lastError() const { return m_error; }

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key, int *endOfSection) const;
    QString decode(const QByteArray &bytes) const;
    QByteArray encode(const QString &text) const;

    QString m_path;
    Encoding m_encoding = Encoding::Ansi;
    bool m_utf8 = false;
    bool m_bom = false;
    QList<QByteArray> m_lines; // without line ends
    mutable QString m_error;
};

} // namespace taroba
