#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/dialplan/AuthPasswordGridRules.h"
#include "core/tables/grid/StringGrid.h"

#include <QObject>

class QIODevice;

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The authentication passwords "Pwd.csv": 2048 numbered entries, each a name, a password, a
// recharged call credit and a service class. Only entries with a password are stored in the file,
// which has no quoting. Passwords are shown masked; the file keeps them as the exchange reads them.
class AuthPasswordTable : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    static constexpr int EntryCount = 2048;
    enum Column { NumberColumn = 0, NameColumn = 1, PasswordColumn = 2, CreditColumn = 3, ClassColumn = 4,
                  ColumnCount = 5 };

    AuthPasswordTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);

    StringGrid &grid() { return m_grid; }
    const StringGrid &grid() const { return m_grid; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }

    // Titles and 2048 empty entries numbered "000001" to "002048".
    void ResetAuthPasswords();
    // Loads a password file into a fresh table. An empty or unreadable file, or an entry number that
    // is not a number, is reported and leaves the table as it was (false). Lines of entries outside
    // 1 to 2048 are skipped and reported once; values the file cannot hold again are reported.
    bool LoadAuthPasswords(const QString &path);
    bool LoadAuthPasswords(QIODevice &device, const QString &path);
    // The fixed header and one line per entry with a password. Stops (false, *error naming the
    // entry and column) at a value the file cannot hold.
    bool SaveAuthPasswords(const QString &path, QString *error = nullptr) const;
    bool SaveAuthPasswords(QIODevice &device, QString *error = nullptr) const;
    QByteArray fileBytes(QString *error = nullptr) const; // empty with *error when it cannot be written

    // Judges a typed value: a password no other entry uses, a service class 1 to 32 without leading
    // zero (trimmed; a refusal names the limits), names and passwords the file can hold.
    CellVerdict ValidateAuthPasswordCell(int column, int row, const QString &text);
    static bool isClassNumber(const QString &text);

    static QString entryNumber(int entry) { return QString::asprintf("%.6d", entry); }
    void applyTitles();

    // What keeps entry row (1 to 2048) out of the file although it holds a name, credit or service
    // class: the title of the password column. Empty when the entry is written or holds nothing.
    QString entryLeftOut(int row) const;
    QStringList rowsDroppedAtSave() const override;

    // As one table of a library.
    QString fileName() const override { return QStringLiteral("Pwd.csv"); }
    bool setUp() override;
    void retitle() override { applyTitles(); }
    bool load(QIODevice &device, const QString &path) override { return LoadAuthPasswords(device, path); }
    void reset() override { ResetAuthPasswords(); }
    bool save(QIODevice &device, QString *error) const override { return SaveAuthPasswords(device, error); }
    QList<StringGrid *> grids() override { return {&m_grid}; }

private:
    QStringList titles() const;
    QList<QStringList> emptyRows() const;
    // encodedWhole: characters without a code are looked for in the whole text at the end only.
    QByteArray fileBytes(QString *error, bool encodedWhole) const;
    void setRows(QList<QStringList> rows);

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    StringGrid m_grid;
    AuthPasswordGridRules m_rules;
    mutable QList<QStringList> m_emptyRows; // entry numbers, every other cell empty
};

} // namespace taroba
