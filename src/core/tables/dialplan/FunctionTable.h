#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/dialplan/FunctionGridRules.h"
#include "core/tables/grid/StringGrid.h"

#include <QHash>
#include <QObject>
#include <QPair>

class QIODevice;

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The function table "Fun.csv": the exchange's functions with the access code that reaches each and
// a second value. The functions themselves come from the file; the program changes only the code and
// the value. The file as last loaded (its header, its lines, three fields each) is kept as the
// template of the next save, which writes it with the two edited columns put back in.
class FunctionTable : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    enum Column { KeyColumn = 0, CodeColumn = 1, ValueColumn = 2, ColumnCount = 3 };
    // The data row whose access code may begin with a digit (the outside-line code).
    static constexpr int DigitCodeRow = 11;

    FunctionTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent = nullptr);

    StringGrid &grid() { return m_grid; }
    const StringGrid &grid() const { return m_grid; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }
    // The file image: every line of the last loaded file, three fields each, the header first.
    const QList<QStringList> &fileImage() const { return m_image; }

    // Loads a function file. False when it cannot be read or is empty (reported); the table and its
    // image then stay as they were. Cells holding bytes the code page cannot read are kept as their
    // bytes and written back unchanged (a code or value until it is edited); the load says which.
    // Should the file split differently byte for byte, such a cell in the header or the function
    // keys, which cannot be edited, stops the load rather than be lost.
    bool LoadFunctionTable(const QString &path);
    bool LoadFunctionTable(QIODevice &device, const QString &path);
    // Writes the file image with the codes and values of the grid (atomically for a path).
    bool SaveFunctionTable(const QString &path, QString *error = nullptr) const;
    bool SaveFunctionTable(QIODevice &device, QString *error = nullptr) const;
    QByteArray fileBytes(QString *error = nullptr) const; // empty with *error when it cannot be written

    // Whether text may be the access code of data row row: required, digits, "#" and "*" only,
    // beginning with "#" or "*" except on row 11, and no other row's code beginning with it or
    // being its beginning. A refusal is told through the prompter.
    bool ValidateAccessCode(int row, const QString &text);

    // Column titles in the pack's language.
    void applyTitles();

    // As one table of a library.
    QString fileName() const override { return QStringLiteral("Fun.csv"); }
    bool setUp() override;
    void retitle() override { applyTitles(); }
    bool load(QIODevice &device, const QString &path) override { return LoadFunctionTable(device, path); }
    // A library without the file leaves the functions of the previous one in place.
    void reset() override {}
    bool save(QIODevice &device, QString *error) const override { return SaveFunctionTable(device, error); }
    QList<StringGrid *> grids() override { return {&m_grid}; }
    // The file image is part of the contents: it is the template of the next save.
    std::unique_ptr<Snapshot> snapshot() override;
    void restore(const Snapshot &snapshot) override;

    // Fields the code page cannot read, kept as they came: (image row, column) -> the field's
    // bytes, one char a byte.
    using RawCells = QHash<QPair<int, int>, QString>;

private:
    QString unwritableError(const QList<QStringList> &image, int row, int column) const;

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    StringGrid m_grid;
    FunctionGridRules m_rules;
    QList<QStringList> m_image;
    RawCells m_rawCells;
};

} // namespace taroba
