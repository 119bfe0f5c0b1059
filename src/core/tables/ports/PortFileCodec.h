#pragma once

#include "core/tables/ports/TTP_Port_Type.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace taroba {

class PortNameTables;
class Prompter;
class TLanguage_Pack;

// The port table file "TP.csv": one header line naming every column by title and field id, then one
// line per port holding codes (type codes, list positions, "0"/"1"), never display texts. Bytes in
// the process code page, CR LF after every line, no quoting. The codec turns bytes into port
// records and records into bytes; where the records come from and go to is the table's business.
// Coded values load as the very texts of the pack and the name tables (shared, not copied).
class PortFileCodec
{
public:
    PortFileCodec(const TLanguage_Pack &pack, const PortNameTables &names, Prompter &prompter);

    // Reads a whole file and hands each port line's record to place with the index of its type
    // (port 1..1024, file order: a later line for the same port comes later). Reports through the prompter: false when the
    // bytes hold no line or a bad value stopped the reading; records handed over before then are
    // the caller's to throw away.
    using Place = std::function<void(int port, TTP_Port_Type &record, int typeIndex)>;
    bool read(const QByteArray &bytes, const QString &path, const Place &place) const;
    // The message of a file that cannot be read at all.
    void reportUnreadable(const QString &path) const;

    QString headerLine() const;
    // The lines of the file for these records (as ReadPortRecord gives them), header first.
    QStringList exportLines(const QList<TTP_Port_Type> &records) const;
    // The file's bytes in one buffer. False, with *error naming the port and the column, when a
    // value holds a character the code page cannot store or one the unquoted file cannot carry
    // (comma, double quote, line break, vertical tab): such a file would not read back as written.
    bool write(const QList<TTP_Port_Type> &records, QByteArray *bytes, QString *error = nullptr) const;

    // One field of a record (as ReadPortRecord gives it) as the file stores it.
    QString encodeField(int id, const TTP_Port_Type &record) const;
    // One code of the file as the grid shows it, under the port's type index. present says whether
    // the file has a column for the id. *ok becomes false for a code that stops the load.
    QString decodeField(int id, QStringView code, int typeIndex, bool present, bool *ok) const;

private:
    const QString &text(int n) const;
    int typeIndexOfName(const QString &name) const;
    // The code as a text that lives at least until the next call (a value of the record, a shared
    // text or the scratch text).
    const QString &encodeField(int id, const TTP_Port_Type &record, int typeIndex) const;
    void stop(const QString &path, QStringView value, int line) const;
    QString refusal(const QString &where, QStringView value) const;

    const TLanguage_Pack &m_pack;
    const PortNameTables &m_names;
    Prompter &m_prompter;
    QStringList m_texts; // the pack's texts, shared
    QString m_null;      // what the pack gives for a text it does not have
    mutable QString m_scratch;
    // Type index of the display name at each code's index (the first equal name wins, as a look-up
    // of the name gives it), and of a port without type.
    int m_typeOfCode[PortCatalogue::TypeCount] = {};
    int m_typeOfNone = -1;
};

} // namespace taroba
