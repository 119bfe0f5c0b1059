#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace taroba {

class PortTable;
struct TTP_Port_Type;

// The port table file "TP.csv": one header line naming every column by title and field id, then one
// line per port holding codes (type codes, list positions, "0"/"1"), never display texts. Reads and
// writes bytes through a QIODevice in the process code page, CR LF after every line, no quoting.
class PortFileCodec
{
public:
    explicit PortFileCodec(PortTable &table) : m_table(table) {}

    // Fills the port grid from a file. Reports through the table's prompter; false when the file
    // could not be read or a bad value stopped the load (rows loaded before it stay).
    bool loadFile(const QString &path);
    bool load(QIODevice &device, const QString &path);
    bool loadBytes(const QByteArray &bytes, const QString &path);

    QString headerLine() const;
    QStringList exportLines() const; // header first
    bool write(QIODevice &device, QString *error = nullptr) const;

    // One field of a record (as ReadPortRecord gives it) as the file stores it.
    QString encodeField(int id, const TTP_Port_Type &record) const;
    // One code of the file as the grid shows it, under the port's type index. present says whether
    // the file has a column for the id. *ok becomes false for a code that stops the load.
    QString decodeField(int id, const QString &code, int typeIndex, bool present, bool *ok) const;

private:
    void stop(const QString &path, const QString &value, int line) const;

    PortTable &m_table;
};

} // namespace taroba
