/*
 * Sets the editing rules of the port grid: which cells may be edited, which editor each field
 * gets, how typed values are checked, what happens after a commit, a restore or a move, and each
 * cell's colour. Each method turns the grid column into a field id with idOfColumn and reads the
 * row's port type with typeIndexOfRow, so the same column can get a different editor or check per
 * type. validate calls editorFor to tell a pick from the cell's own list apart from free text. The
 * one piece of own state, m_gainWarningPending, is cleared by the first gain edit.
 */
#include "core/tables/ports/PortGridRules.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/ports/PortNameTables.h"
#include "core/tables/ports/PortTable.h"

namespace taroba {

using namespace PortCatalogue;
using namespace CellChecks;

namespace {

// "Changing the type of port %s replaces ..." (Yes/No).
constexpr int kTypeChangeQuestionText = 975;

// Decimal texts of from to to inclusive, e.g. (1, 32) gives "1" to "32", 32 entries; from above to
// gives an empty list.
QStringList numberTexts(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

PortGridRules::PortGridRules(PortTable &table)
    : m_table(table)
{
}

bool PortGridRules::mayEdit(int row, int column) const
{
    // Row 0 holds the titles and column 0 the port number, so neither is editable; the lock is
    // then looked up by the port number read from column 0, not by the row index.
    if (row < 1 || row >= RowCount || column < 1 || column >= ColumnCount)
        return false;
    return !m_table.isLocked(m_table.grid().cell(row, 0).toInt(), column);
}

void PortGridRules::editStarting(int row, int column)
{
    Q_UNUSED(row)
    const int id = m_table.idOfColumn(column);
    // Ids 28 and 29 are the input and output gain fields; the flag is cleared before the message
    // is shown, so only the first gain edit of this object shows it.
    if ((id == 28 || id == 29) && m_gainWarningPending) {
        m_gainWarningPending = false;
        m_table.prompter().plain(m_table.pack().text(410));
    }
}

CellEditor PortGridRules::editorFor(int row, int column) const
{
    const int type = m_table.typeIndexOfRow(row);
    // The row's type picks the list for the service class and the kind of list for fields 18 and
    // 23.
    const bool radiom = type == TypeRADIOM;
    switch (m_table.idOfColumn(column)) {
    case 4:
        return CellEditor::list(m_table.names().typeNames);
    case 6:
        // A RADIOM port picks from entries 1 to 4 of its service types, skipping the empty entry
        // 0; every other type picks a number from 1 to 32.
        return radiom ? CellEditor::list(m_table.names().radiomServiceTypes.mid(1, 4)) : CellEditor::list(numberTexts(1, 32));
    case 11:
        return CellEditor::list({m_table.pack().text(411), m_table.pack().text(412), m_table.pack().text(865)});
    case 13: {
        const QStringList &modes = m_table.names().modeList(modeListFor(type));
        const int first = firstOfferedMode(type);
        // Only the modes the type offers: with first 1 and last 4 this is mid(1, 4), entries 1 to
        // 4 inclusive.
        return CellEditor::list(modes.mid(first, lastOfferedMode(type) - first + 1));
    }
    case 17:
        return CellEditor::list({m_table.pack().text(413), m_table.pack().text(414)});
    case 18:
        // Only ALU and DTEL ports type field 18 as text (digits and '-', checked in validate);
        // other types get a spin box of 1 to 256.
        if (type == TypeALU || type == TypeDTEL)
            return CellEditor::text(kMaxCellBytes);
        return CellEditor::spin(1, 256);
    case 19:
    case 21:
        return CellEditor::spin(1, 256);
    case 20:
        return CellEditor::list({m_table.pack().text(415), m_table.pack().text(416)});
    case 22:
        // Entries 1 and 2, leaving out the empty entry 0.
        return CellEditor::list(m_table.names().chargingModes.mid(1, 2));
    case 23:
        if (radiom)
            return CellEditor::list({m_table.pack().text(832), m_table.pack().text(833), m_table.pack().text(834), m_table.pack().text(835)});
        return CellEditor::list({m_table.pack().text(417), m_table.pack().text(418), m_table.pack().text(419)});
    case 24:
        return CellEditor::list({m_table.pack().text(420), m_table.pack().text(421)});
    case 25:
        return CellEditor::list({m_table.pack().text(422), m_table.pack().text(423)});
    case 26:
        return CellEditor::list({m_table.pack().text(813), m_table.pack().text(814)});
    case 28:
    case 29:
        return CellEditor::list(gainList());
    case 30:
        return CellEditor::list({m_table.pack().text(424), m_table.pack().text(425), m_table.pack().text(426)});
    case 35:
    case 41:
    case 42:
        return CellEditor::list({m_table.pack().text(427), m_table.pack().text(428)});
    case 38:
        return CellEditor::list(m_table.names().forceInserts);
    case 39:
        return CellEditor::list(m_table.names().forceBreaks);
    case 43:
        return CellEditor::list({m_table.pack().text(411), m_table.pack().text(412)});
    default:
        // Every field not listed above is free text of at most kMaxCellBytes bytes.
        return CellEditor::text(kMaxCellBytes);
    }
}

CellVerdict PortGridRules::validate(int row, int column, const QString &value)
{
    const int id = m_table.idOfColumn(column);
    const int type = m_table.typeIndexOfRow(row);
    bool accepted = true;
    // Shows the message and marks the value refused; checks after it still run, so one value can
    // show more than one message.
    auto refuse = [&](const QString &message) {
        m_table.prompter().plain(message);
        accepted = false;
    };

    // The checks of typed text: an entry that the cell's own list offers is stored as its code and
    // is never refused for its wording.
    const CellEditor editor = editorFor(row, column);
    // The character, code-page and length checks apply unless the editor is a list that contains
    // this exact value.
    if (editor.kind != CellEditor::Kind::List || !editor.items.contains(value)) {
        // A character that cannot be quoted or text that cannot be encoded stops validation at
        // once; text that is too long only marks the value refused and goes on to the field
        // checks.
        if (const QChar c = unquotableCharacter(value); !c.isNull()) {
            refuse(formatPackText(m_table.pack().text(870), characterName(c)));
            return CellVerdict::refuse();
        }
        if (!encodable(value)) {
            refuse(formatPackText(m_table.pack().text(871), value));
            return CellVerdict::refuse();
        }
        if (!fitsBytes(value, kMaxCellBytes))
            refuse(m_table.pack().text(471));
    }

    switch (id) {
    case 2:
        if (value.isEmpty())
            break;
        // An empty telephone number is allowed; otherwise it must begin with a digit and hold only
        // digits, '*' and '#', and no other port (conflictingPort returns its number, 0 for none)
        // may hold it.
        if (!isAsciiDigit(value.at(0)) || !onlyDigits(value, QStringLiteral("*#"))) {
            refuse(m_table.pack().text(472));
        } else if (const int other = m_table.conflictingPort(value, row)) {
            refuse(formatPackText(m_table.pack().text(473), QString::number(other)));
        }
        break;
    case 4: {
        // A type entry already refused by the text checks is not asked about.
        if (!accepted)
            break;
        // The entry "no type" leaves the port without a type.
        const QString name = value == m_table.pack().text(474) ? QString() : value;
        // The question is asked only when the type really changes and typeChangeLosesData says
        // data would be lost; any answer but Yes leaves the cell as it was.
        if (name != m_table.grid().cell(row, column) && m_table.typeChangeLosesData(row, name)) {
            // A type change replaces every field of the port, its number included: asked first.
            const int answer = m_table.prompter().ask(
                Prompter::Icon::Question, Prompter::Yes | Prompter::No,
                formatPackText(m_table.pack().text(kTypeChangeQuestionText), m_table.grid().cell(row, 0)));
            if (answer != Prompter::Yes)
                return CellVerdict::refuse();
        }
        // Only the "no type" entry differs from its stored form, so only it is replaced, by an
        // empty string.
        if (name != value)
            return CellVerdict::replace(name);
        break;
    }
    case 8:
        if (!onlyDigits(value))
            refuse(m_table.pack().text(475));
        break;
    case 15:
        if (!onlyDigits(value))
            refuse(m_table.pack().text(476));
        break;
    case 18:
        if ((type == TypeALU || type == TypeDTEL) && !onlyDigits(value, QStringLiteral("-")))
            refuse(m_table.pack().text(477));
        break;
    case 19:
        // The same range as the spin box, so typed text cannot go beyond it.
        if (!wholeNumberIn(value, 1, 256))
            refuse(m_table.pack().text(478));
        break;
    case 21:
        if (!wholeNumberIn(value, 1, 256))
            refuse(m_table.pack().text(479));
        break;
    default:
        break;
    }
    // Any earlier refusal, even one that did not return at once, refuses the value here.
    return accepted ? CellVerdict::accept() : CellVerdict::refuse();
}

void PortGridRules::committed(int row, int column)
{
    // Only a commit in column 1 is passed on, with the cell's new text.
    if (column == 1) // the type column
        m_table.AdvStringGrid1ComboChange(row, m_table.grid().cell(row, column));
}

void PortGridRules::restored(int row)
{
    // The locks follow the type the row holds again; the titles and the current-port box too.
    m_table.restoreTypeLocks(row);
    if (row == m_table.grid().currentRow())
        m_table.AdvStringGrid1CellChanging(row);
    m_table.refreshPortInfo();
}

void PortGridRules::currentCellChanged(int row, int column)
{
    Q_UNUSED(column)
    m_table.AdvStringGrid1CellChanging(row);
    m_table.refreshPortInfo();
}

CellColour PortGridRules::colour(int row, int column) const
{
    // Rows outside 1 to RowCount - 1 are never locked-coloured; otherwise the colour follows the
    // same lock lookup as mayEdit, by the port number in column 0.
    if (row < 1 || row >= RowCount)
        return CellColour::Normal;
    return m_table.isLocked(m_table.grid().cell(row, 0).toInt(), column) ? CellColour::Locked : CellColour::Normal;
}

} // namespace taroba
