#include "core/tables/ports/PortRecordCopy.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/ports/PortTable.h"

#include <limits>

namespace taroba {

using namespace PortCatalogue;

namespace {

// Where the progression number, number + increment, ... goes after number conflicted with a port
// holding taken. When number begins with taken, every number of the same length beginning with it
// conflicts with that port too, so the progression steps past that whole run at once: it ends where
// stepping one increment at a time would, without trying millions of numbers in between.
enum class Step { Next, OutOfRange };

Step stepPast(qint64 *number, qint64 increment, const QString &taken)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    const QString text = QString::number(*number);
    qint64 prefix = 0;
    qint64 runEnd = *number;
    if (*number >= 0 && text.startsWith(taken) && readDecimal(taken, &prefix) && prefix >= 0) {
        qint64 scale = 1;
        for (qsizetype i = taken.size(); i < text.size(); ++i)
            scale *= 10; // at most 10^18: text has at most 19 digits, taken at least one
        if (prefix > max / scale - 1)
            return Step::OutOfRange; // the run reaches the largest number
        runEnd = (prefix + 1) * scale - 1;
    }
    const qint64 steps = (runEnd - *number) / increment + 1;
    if (*number >= 0 && steps > (max - *number) / increment)
        return Step::OutOfRange;
    *number += steps * increment;
    return Step::Next;
}

} // namespace

bool BatchFillParameters::readNumber(const QString &text, qint64 *value)
{
    return readDecimal(text, value);
}

void PortRecordCopy::TP_RecCopy_N1Click(int row)
{
    m_copied = m_table.ReadPortRecord(row);
    m_hasCopy = true;
}

void PortRecordCopy::TP_RecV_N2Click(const QList<int> &rows)
{
    const GridCommandScope command(m_table.grid());
    for (int row : rows) {
        m_copied.values[2].clear();
        m_table.WritePortRecord(m_copied, row);
        m_table.ApplyPortType(row, m_copied.typeName());
    }
}

bool PortRecordCopy::N4Click(const QList<int> &rows)
{
    const GridCommandScope command(m_table.grid());
    const int answer = m_table.prompter().ask(Prompter::Icon::Information, Prompter::Yes | Prompter::No,
                                              m_table.pack().text(630));
    if (answer == Prompter::No)
        return false;
    for (int row : rows) {
        m_table.WritePortRecord(TTP_Port_Type(), row);
        m_table.ApplyPortType(row, QString());
    }
    return true;
}

BatchDialogPresets PortRecordCopy::TP_RecVAutoNum_N9Click(int row) const
{
    const TTP_Port_Type record = m_table.ReadPortRecord(row);
    BatchDialogPresets presets;
    presets.firstPort = record.portNumber().toInt();
    presets.lastPort = presets.firstPort;
    presets.firstNumber = record.telephoneNumber();
    return presets;
}

BatchTextsCheck PortRecordCopy::readBatchTexts(const BatchDialogTexts &texts, BatchFillParameters *parameters) const
{
    using Field = BatchTextsCheck::Field;
    BatchTextsCheck check;
    auto refuse = [&](Field field, int text) {
        check.field = field;
        check.message = m_table.pack().text(text);
        return check;
    };
    qint64 firstPort = 0;
    qint64 lastPort = 0;
    qint64 increment = 0;
    qint64 firstNumber = 0;
    // A spin control holds only 1 to 1024, but a typed text reaches here whole: a port beyond the
    // table must not silently become another range.
    auto readPort = [](const QString &text, qint64 *port) {
        return readDecimal(text.trimmed(), port) && *port >= 1 && *port <= PortCount;
    };
    if (!readPort(texts.firstPort, &firstPort))
        return refuse(Field::FirstPort, 887);
    if (!readPort(texts.lastPort, &lastPort))
        return refuse(Field::LastPort, 887);
    // Numbers are written as telephone numbers, which begin with a digit: no sign.
    const QString number = texts.firstNumber.trimmed();
    if (number.isEmpty() || !CellChecks::onlyDigits(number) || !readDecimal(number, &firstNumber))
        return refuse(Field::FirstNumber, 886);
    if (!readDecimal(texts.increment.trimmed(), &increment) || increment < 1 || increment > PortCount)
        return refuse(Field::Increment, 888);
    parameters->firstPort = static_cast<int>(firstPort);
    parameters->lastPort = static_cast<int>(lastPort);
    parameters->firstNumber = firstNumber;
    parameters->increment = static_cast<int>(increment);
    return check;
}

QList<BatchFieldEntry> PortRecordCopy::batchFieldEntries() const
{
    QList<BatchFieldEntry> entries;
    const StringGrid &grid = m_table.grid();
    for (int column = 3; column < grid.columnCountAll(); ++column)
        entries.append({column, grid.cell(0, column)});
    return entries;
}

BatchFillResult PortRecordCopy::Confirm_TeButtonClick(const BatchFillParameters &p)
{
    const GridCommandScope command(m_table.grid());
    BatchFillResult result;
    if (p.lastPort < p.firstPort) {
        result.outcome = BatchFillResult::Outcome::NothingToDo;
        return result;
    }
    // The table holds ports 1 to 1024 only; a range reaching beyond it is refused as a whole.
    for (int port : {p.firstPort, p.lastPort}) {
        if (!isPortRange(port)) {
            m_table.prompter().warn(m_table.pack().text(139) + QStringLiteral(": ") + QString::number(port));
            result.outcome = BatchFillResult::Outcome::Refused;
            return result;
        }
    }
    // The numbers only climb: the dialog's increment is 1 to 1024. A step of zero would never get
    // past a taken number, a negative one could run below the smallest 64-bit number.
    if (p.increment < 1) {
        m_table.prompter().warn(QStringLiteral("递增值:") + QString::number(p.increment));
        result.outcome = BatchFillResult::Outcome::Refused;
        return result;
    }
    const int increment = p.increment;
    const int telColumn = m_table.columnOf(2);
    qint64 number = p.firstNumber;
    auto advance = [&]() {
        if (increment > 0 && number > std::numeric_limits<qint64>::max() - increment)
            return false;
        number += increment;
        return true;
    };

    for (int port = p.firstPort; port <= p.lastPort; ++port) {
        TTP_Port_Type work = m_copied;
        work.values[2] = QString::number(number);
        if (p.autoNumber) {
            while (const int other = m_table.conflictingPort(work.telephoneNumber())) {
                const bool pause = p.policy == BatchFillParameters::DuplicatePolicy::Pause;
                const QString taken = m_table.grid().cell(other, telColumn);
                const bool skipped =
                    !pause && increment > 0 && stepPast(&number, increment, taken) == Step::Next;
                if (!skipped) {
                    // Paused, or no free number is left: the fill ends here and says where.
                    m_table.prompter().plain(QStringLiteral("自动编号时号码重复！端口号:%1,号码:%2")
                                                 .arg(QString::number(other), work.telephoneNumber()));
                    result.outcome = pause ? BatchFillResult::Outcome::Paused : BatchFillResult::Outcome::Refused;
                    result.conflictPort = other;
                    result.conflictNumber = work.telephoneNumber();
                    return result;
                }
                work.values[2] = QString::number(number);
            }
        }

        const int row = port;
        QStringList cells = m_table.grid().rowCells(row);
        while (cells.size() < ColumnCount)
            cells << QString();
        cells[1] = work.typeName();
        if (p.autoNumber && telColumn >= 0)
            cells[telColumn] = work.telephoneNumber();
        for (int id : fieldIds()) {
            const int column = m_table.columnOf(id);
            if (column >= 3 && p.copyColumn.value(column, false))
                cells[column] = work.field(id);
        }
        m_table.grid().setRowCells(row, cells);
        m_table.ApplyPortType(row, work.typeName());
        ++result.portsFilled;
        if (!advance() && port < p.lastPort) {
            result.outcome = BatchFillResult::Outcome::Refused;
            return result;
        }
    }
    return result;
}

} // namespace taroba
