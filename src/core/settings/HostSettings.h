#pragma once

#include "core/settings/HostSettingKeys.h"
#include "core/tables/common/LibraryTable.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

namespace taroba {

class HostSettingList;
class Prompter;
class TLanguage_Pack;

// The exchange's system parameters, file "sys.cfg": the text of the file last loaded (kept whole, so
// that keys the program does not know travel through unchanged) and the value of every key of the key
// table. The settings page, the VPN table and the wireless route table read and change the values
// here; every setter checks the value against the key table and refuses what the file cannot hold.
class HostSettings : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    // adminPasswordDefault: the administrator password of a file without one
    // (HostSettingKeys::defaultAdminPassword reads it from the program's settings file).
    HostSettings(const TLanguage_Pack &pack, Prompter &prompter, const QString &adminPasswordDefault,
                 QObject *parent = nullptr);

    // --- LibraryTable ---
    QString fileName() const override { return QStringLiteral("sys.cfg"); }
    void retitle() override;
    bool load(QIODevice &device, const QString &path) override;
    void reset() override;
    // False with *error naming the cell when an attached list holds a value the file cannot take.
    bool save(QIODevice &device, QString *error) const override;
    QList<StringGrid *> grids() override { return {}; }
    // The file as it stands (every byte an attached list holds, writable or not) and the rows of
    // the attached lists, so that a failed open puts back exactly what was there.
    std::unique_ptr<Snapshot> snapshot() override;
    void restore(const Snapshot &snapshot) override;

    // Hands the value of a list key (VPN_CAPS, RADIO_LONG_DISTANCE_SRVCLS) to the grid that edits
    // it: from now on the grid holds the value, a load fills it and every save writes what it gives.
    // Not owned; it must outlive these settings.
    void attachList(const QString &key, HostSettingList *list);
    // Why the file cannot be saved as it stands (a value of an attached list); empty when it can.
    QString saveProblem() const;

    // Reads the file at path: the raw text, then every key in read order. False when the file could
    // not be read or a flag value stopped the load (the message has been shown); the keys read
    // before the failing one hold their new values, the others keep theirs.
    bool LoadHostSettings(const QString &path);
    // Writes the raw text and then every key of the table into path, atomically.
    bool SaveHostSettings(const QString &path, QString *error = nullptr) const;
    // The file as a save writes it (values of attached lists as they stand, unchecked: see saveProblem).
    QByteArray saveBytes() const;

    // The raw text: the lines of the file last loaded, without line ends.
    QStringList rawText() const;
    const QList<QByteArray> &rawLines() const { return m_raw; }

    // --- values, by key name (case-blind) ---
    // The text a save writes for the key: numbers and texts as held, choices as their index
    // ("-1" with none selected, or the loaded text that selected none).
    QString value(const QString &key) const;
    // Sets a number, text or list key from text; a choice key from its index as decimal text.
    // False (nothing changed) for an unknown key or a value the key does not take.
    bool setValue(const QString &key, const QString &text);
    // Number keys: the value as a whole number; ok false when the held text is not one.
    int number(const QString &key, bool *ok = nullptr) const;
    bool setNumber(const QString &key, int value);
    // Choice keys: the selected index, -1 for none.
    int choice(const QString &key) const;
    bool setChoice(const QString &key, int index);
    // The texts of a choice key's entries in the current language.
    QStringList choiceTexts(const QString &key) const;
    // Would text be taken as the value of a text key? (Limits of the file, not of the key.)
    static bool fitsFile(const QString &text);

    // The hint of the operator-mode field: the whole text of the selected mode.
    QString operatorModeHint() const;

    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }

    // Changed since the last open or save (it has no grid to ask).
    bool isModified() override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }

Q_SIGNALS:
    // A value changed (a load, a reset, a setter). key is the name of the key table.
    void valueChanged(const QString &key);
    // The choice texts were rebuilt (language change).
    void retitled();

private:
    struct Value {
        QString text;      // Number, Text, lists
        int choice = -1;   // choice kinds
        QString keptText;  // a loaded choice value that selects no entry, written back as it was
        // Choices: keptText is written back. Other kinds: the loaded line holds bytes the code page
        // cannot read, and a save leaves that line as it is.
        bool kept = false;
    };

    int find(const QString &key) const;
    QString defaultOf(int index) const;
    // Converts text into the key's value; false (with the message shown) when a flag cannot be read.
    bool readInto(int index, const QString &text, int line, const QString &path);
    void store(int index, const Value &value);
    QString savedText(int index) const;

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QString m_adminPasswordDefault;
    QList<QByteArray> m_raw;
    QList<Value> m_values;
    QList<HostSettingList *> m_lists; // per key: the grid that holds its value, or none
    bool m_modified = false;
};

} // namespace taroba
