#pragma once

#include <QString>

namespace taroba {

class PortNameTables;
class TLanguage_Pack;

// The words a change is told in, from the pack of the run: the key words that place a change in its
// table ("port 12", "class 3 item 2") and the words of a file that one side lacks. The window, the
// history and the command line all tell a change with these, so a change reads the same everywhere.
class CompareWords
{
public:
    enum Text {
        Port = 1350,         // "port %s"
        Function = 1351,     // "function %s"
        Entry = 1352,        // "entry %s"
        Group = 1353,        // "group %s"
        GroupPattern = 1354, // "group %s pattern %s"
        ServiceClass = 1355, // "class %s"
        ClassItem = 1356,    // "class %s item %s"
        Row = 1357,          // "row %s"
        Line = 1358,         // "line %s" (of a text file)
        PrefixCode = 1359,   // "prefix code %s"
        Removed = 1360,      // a file or library one side lacks
        Added = 1361,
        Changed = 1362,      // a file whose bytes differ
    };

    // names: the value lists of the port table in the pack's language (the compare builds them when
    // none is given).
    explicit CompareWords(const TLanguage_Pack &pack, const PortNameTables *names = nullptr);
    ~CompareWords();
    CompareWords(const CompareWords &) = delete;
    CompareWords &operator=(const CompareWords &) = delete;

    const TLanguage_Pack &pack() const { return m_pack; }
    const PortNameTables &names() const { return *m_names; }
    QString text(int number) const;
    // The text with its "%s" placeholders filled in one pass: a value holding "%s" stays as it is.
    QString place(int number, const QString &first, const QString &second = QString()) const;

private:
    const TLanguage_Pack &m_pack;
    const PortNameTables *m_names;
    PortNameTables *m_ownNames = nullptr;
};

} // namespace taroba
