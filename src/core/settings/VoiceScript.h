#pragma once

#include "core/tables/common/LibraryTable.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QIODevice;

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The voice-navigation script, file "hivr.cfg": plain 8-bit text that the program shows and edits
// line by line without reading it. The lines are kept as the file holds them, so that bytes the code
// page cannot show travel through unchanged until the user edits the script.
class VoiceScript : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    VoiceScript(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);

    // --- LibraryTable ---
    QString fileName() const override { return QStringLiteral("hivr.cfg"); }
    bool load(QIODevice &device, const QString &path) override;
    void reset() override { ClearScript(); }
    // An empty script is written as one line of eight spaces: the link control refuses to send an
    // empty file. The script itself changes only once the library is saved (saved()).
    bool save(QIODevice &device, QString *error) const override;
    void saved() override;
    QList<StringGrid *> grids() override { return {}; }

    // Replaces the script with the lines of the file at path. False when it cannot be read (shown).
    bool LoadScript(const QString &path);
    // Empties the script (a library without a script).
    void ClearScript();
    // Writes the script to path atomically.
    bool SaveScript(const QString &path, QString *error = nullptr);

    // The script as the page shows it: the lines joined by "\n".
    QString text() const;
    // Sets the script from the page's text. False (nothing changed) when a character has no code in
    // the code page, as it could not be written.
    bool setText(const QString &text);
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QList<QByteArray> &lines() const { return m_lines; }

    static constexpr const char EmptyScript[] = "        ";

    // Changed since the last open or save (it has no grid to ask).
    bool isModified() override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }

Q_SIGNALS:
    void textChanged();

private:
    void setLines(const QList<QByteArray> &lines);

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    // The script field's lines. A library save of an empty script changes them to eight spaces,
    // which the field then shows.
    QList<QByteArray> m_lines;
    bool m_modified = false;
};

} // namespace taroba
