#pragma once

#include "core/tables/ports/TTP_Port_Type.h"

#include <QList>
#include <QString>

namespace taroba {

class PortTable;

// What the batch dialog hands to a batch fill.
struct BatchFillParameters
{
    enum class DuplicatePolicy { Skip = 0, Pause = 1 };

    int firstPort = 1;
    int lastPort = 1;
    qint64 firstNumber = 0;
    int increment = 1;
    DuplicatePolicy policy = DuplicatePolicy::Skip;
    bool autoNumber = true;
    // One flag per grid column; the fields of columns 3 on are copied only where set.
    QList<bool> copyColumn = QList<bool>(PortCatalogue::ColumnCount, true);

    // The dialog's number texts read as whole decimal numbers. On failure *badText names the
    // text that did not convert and nothing should be started.
    static bool readNumber(const QString &text, qint64 *value);
};

struct BatchFillResult
{
    enum class Outcome {
        Done,        // every port of the range filled
        NothingToDo, // last port before first port
        Paused,      // a number conflicted under the pause policy; ports before it keep their values
        Refused,     // a port outside 1 to 1024, an increment below 1, or the numbers ran out of range
    };
    Outcome outcome = Outcome::Done;
    int portsFilled = 0;
    // Paused, or Refused because no free number was left: the port holding a conflicting number
    // and the number that conflicted.
    int conflictPort = 0;
    QString conflictNumber;
};

// The batch dialog's settings as the user typed them.
struct BatchDialogTexts
{
    QString firstPort;
    QString lastPort;
    QString firstNumber;
    QString increment;
};

// Which setting of the batch dialog a check refused, and the message that says why.
struct BatchTextsCheck
{
    enum class Field { None, FirstPort, LastPort, FirstNumber, Increment };
    Field field = Field::None;
    QString message; // the pack's text, empty when nothing was refused

    bool ok() const { return field == Field::None; }
};

// Presets of the batch dialog for the current port.
struct BatchDialogPresets
{
    int firstPort = 0;
    int lastPort = 0;
    QString firstNumber;
};

// One entry of the batch dialog's field list: a grid column from 3 on and its title.
struct BatchFieldEntry
{
    int column = 0;
    QString caption;
};

// Copy, paste and delete of port records, and the batch fill that pastes the copied record over a
// range of ports while numbering their telephone numbers. Rows are all-rows indexes.
class PortRecordCopy
{
public:
    explicit PortRecordCopy(PortTable &table) : m_table(table) {}

    // The copied record becomes the record of row; paste is possible from now on.
    void TP_RecCopy_N1Click(int row);
    bool hasCopy() const { return m_hasCopy; }
    const TTP_Port_Type &copiedRecord() const { return m_copied; }

    // Pastes the copied record (without its telephone number) onto each row, top to bottom.
    void TP_RecV_N2Click(const QList<int> &rows);
    // Asks first; unless the answer is No every row keeps only its port number. Returns whether
    // the rows were cleared.
    bool N4Click(const QList<int> &rows);

    BatchDialogPresets TP_RecVAutoNum_N9Click(int row) const;
    // Reads the dialog's texts into the ports, the first number and the increment of *parameters.
    // Ports and increment are whole numbers from 1 to 1024, the first number a whole number of
    // digits; an empty or other text is refused with the pack's message and *parameters is left
    // as it was. Nothing is shown: the dialog shows the message.
    BatchTextsCheck readBatchTexts(const BatchDialogTexts &texts, BatchFillParameters *parameters) const;
    QList<BatchFieldEntry> batchFieldEntries() const;
    BatchFillResult Confirm_TeButtonClick(const BatchFillParameters &parameters);

private:
    PortTable &m_table;
    TTP_Port_Type m_copied;
    bool m_hasCopy = false;
};

} // namespace taroba
