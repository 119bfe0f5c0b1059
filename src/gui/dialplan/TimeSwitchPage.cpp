/*
 * Builds the time-switch page: one grid that views the grid model owned by the time-switch table,
 * with the five format-note labels stacked under it in a vertical layout and kept in m_labels in
 * the order of the note array.
 */
#include "gui/dialplan/TimeSwitchPage.h"

#include "core/tables/dialplan/TimeSwitchTable.h"
#include "gui/table/TableGridView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace taroba {

TimeSwitchPage::TimeSwitchPage(TimeSwitchTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("TimeSwitchPage"));
    m_grid = new TableGridView(this);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid_Skip"));
    m_grid->setGrid(&m_table.grid());

    // The format note; the language pack replaces these design texts.
    const struct {
        const char *name;
        const char *text;
    } note[] = {
        {"TeLabel55", "格式提示:"},
        {"Label1", "时间范围格式（24小时制，减号分隔）:"},
        {"Label2", "    示例:01:00-02:59或1:00-2:59"},
        {"Label3", "星期范围格式（1到7,减号分隔）:"},
        {"Label4", "    示例:1-5"},
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    for (const auto &line : note) {
        auto *label = new QLabel(QString::fromUtf8(line.text), this);
        label->setObjectName(QLatin1String(line.name));
        // Every label's buddy is the grid, so a mnemonic that a replacing text carries moves the
        // focus to the grid.
        label->setBuddy(m_grid);
        layout->addWidget(label);
        m_labels << label;
    }
}

} // namespace taroba
