#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

// An INI file with the Windows private-profile rules: sections and keys match case-blind, the first
// match wins, a value is trimmed and loses one pair of enclosing quotes, and reads stop at 2047
// characters. A write replaces the value in place, adds a missing key at the end of its section and a
// missing section at the end of the file, and keeps every other line byte for byte; lines end CR LF.
// Reads use the text loaded last; a write to a file first reads it again, as the profile functions do.
// The text is decoded once when loaded into lines and a case-blind index of sections and keys, so a
// read is a lookup; a write changes its line and the index with it.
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
    // Returns false when the file could not be read or saved, and refuses (changing nothing) a
    // section, key or value that holds a line break.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool save() const;
    QString lastError() const { return m_error; }

private:
    // What one line is, decoded and trimmed once.
    struct Line
    {
        enum Kind : quint8 { Other, Section, Key };
        Kind kind = Other;
        bool content = false; // not blank
        QString name;         // section or key name as written, trimmed
        QString value;        // a key's value as read (unquoted, capped)
    };
    // A section as found first in the text: its line, its last non-blank line, its keys (first wins).
    struct Section
    {
        int line = -1;
        int lastContent = -1;
        QHash<QString, int> keys; // case-folded name -> line
    };

    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key, int *endOfSection) const;
    const Section *sectionEntry(const QString &section) const;
    QByteArray encode(const QString &text) const;
    Line parseLine(const QString &decoded) const;
    void parseAll();
    void rebuildIndex();

    QString m_path;
    Encoding m_encoding = Encoding::Ansi;
    bool m_utf8 = false;
    bool m_bom = false;
    QList<QByteArray> m_lines; // with their line ends, byte for byte
    QList<Line> m_parsed;      // one per line
    QList<Section> m_sections; // first occurrence of each name, in text order
    QHash<QString, int> m_sectionIndex; // case-folded name -> index in m_sections
    mutable QString m_error;
};

} // namespace taroba
