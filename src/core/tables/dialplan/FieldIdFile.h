#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace taroba {

class Prompter;
class TLanguage_Pack;

// A table file whose header names every column by a field id: a title, "_" and the id as three
// digits. Only the last three characters of a header cell count, so the titles may be in any
// language and the columns in any order. A first line whose first cell begins with "#" is a comment.
// The route and service class files are read this way; this is their file image, parsed once.
class FieldIdFile
{
public:
    static constexpr int MaxFieldId = 10; // ids 0 to 10 are looked up

    enum class Problem {
        None,
        Empty,        // no line at all
        BadHeader,    // a header cell that does not end in a number
        WideLine,     // a data line with more fields than the header names
        MissingField, // a field id the table needs is not in the header
    };

    // Splits bytes in the table-file dialect and applies the header rules; required lists the
    // field ids that must be present. On a problem, problemValue and problemLine say where.
    static FieldIdFile parse(const QByteArray &bytes, const QList<int> &required);

    Problem problem() const { return m_problem; }
    QString problemValue() const { return m_problemValue; }
    int problemLine() const { return m_problemLine; }

    int lineCount() const { return static_cast<int>(m_lines.size()); }
    // Line number in the file (1-based) of data line index.
    int fileLineOf(int index) const { return m_firstDataLine + index; }
    const QStringList &line(int index) const { return m_lines.at(index); }
    bool hasField(int id) const { return columnOf(id) >= 0; }
    int columnOf(int id) const;
    // The value of field id on data line index; empty when the file has no such column.
    QString field(int index, int id) const;

private:
    QList<QStringList> m_lines;
    int m_firstDataLine = 2;
    std::array<int, MaxFieldId + 1> m_columnOfId{};
    Problem m_problem = Problem::None;
    QString m_problemValue;
    int m_problemLine = 0;
};

// Whole numbers as the table files hold them: blanks around and leading zeros are allowed,
// nothing else ("07" and " 7" read 7; "7a", "" and "0x7" do not read).
bool readWholeNumber(const QString &text, qint64 *value);
// A line of empty cells (an empty line of the file).
bool isBlankLine(const QStringList &cells);

// Free text that a table file holds without quotes: no comma, double quote, line break or vertical
// tab, and nothing the code page lacks. When it refuses, prompter says why in the pack's words.
bool acceptUnquotedText(const QString &text, Prompter &prompter, const TLanguage_Pack &pack);

} // namespace taroba
