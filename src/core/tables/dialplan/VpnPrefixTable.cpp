/*
 * Keeps the sixteen VPN group prefixes in a two-column grid and converts them to and from one
 * comma-delimited setting value. InitVpnPrefixes rebuilds the grid from the prefixes already in
 * it. VpnPrefixesFromText splits an incoming value with splitDelimited and gives each item to its
 * group's prefix cell, and VpnPrefixesToText joins the cells back with commas. survivesSplit
 * writes a prefix between commas and splits it again; the read path and settingProblem both use it
 * to find prefixes that would not read back unchanged.
 */
#include "core/tables/dialplan/VpnPrefixTable.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/FreeTextCheck.h"
#include "core/tables/grid/CellChecks.h"

namespace taroba {

namespace {

bool isBlank(QChar c)
{
    // NUL is left out because splitDelimited cuts the text at its first NUL before any blank is
    // tested.
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

} // namespace

VpnPrefixTable::VpnPrefixTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_grid(GroupCount + 1, 2)
    , m_rules(*this)
{
    // The rules object is built from *this in the initializer list and only attached once the
    // table exists.
    m_grid.setRules(&m_rules);
}

void VpnPrefixTable::InitVpnPrefixes()
{
    QList<QStringList> rows;
    rows << QStringList{m_pack.text(760), m_pack.text(761)};
    for (int group = 1; group <= GroupCount; ++group)
        rows << QStringList{QStringLiteral("%1").arg(group, 2, 10, QLatin1Char('0')), prefix(group)};
    m_grid.setAllRows(std::move(rows));
    m_grid.setColumnWidth(1, 200);
    // Filling the grid at set-up is not a user edit, so the modified flag is cleared afterwards.
    m_grid.setModified(false);
}

void VpnPrefixTable::retitle()
{
    m_grid.setTitles({m_pack.text(760), m_pack.text(761)});
}

QStringList VpnPrefixTable::splitDelimited(const QString &value)
{
    QStringList items;
    // The text ends at its first NUL, as the platform's parser of delimited text reads it; a NUL
    // inside would otherwise stop the scan without moving on.
    const qsizetype nul = value.indexOf(QChar(0));
    const QChar *p = value.constData();
    const QChar *const end = p + (nul < 0 ? value.size() : nul);
    const QChar comma = QLatin1Char(',');
    const QChar quote = QLatin1Char('"');
    while (p < end && isBlank(*p))
        ++p;
    while (p < end) {
        QString item;
        if (*p == quote) {
            // Quoted: to the closing quote, a doubled quote standing for one. An unclosed quote runs
            // to the end of the value.
            ++p;
            while (p < end) {
                if (*p == quote) {
                    if (p + 1 < end && p[1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += *p++;
            }
        } else {
            const QChar *from = p;
            // An unquoted item stops at a blank as well as at a comma, so "9 1" gives two items; a
            // quote mark inside it, as in 9"1, is kept as a plain character.
            while (p < end && p->unicode() > 0x20 && *p != comma)
                ++p;
            item = QString(from, static_cast<int>(p - from));
        }
        items << item;
        while (p < end && isBlank(*p))
            ++p;
        // A non-comma after the blanks starts the next item with no comma in between. Example: ` a
        // , "b,""c" ,` gives a, b,"c and a final empty item.
        if (p < end && *p == comma) {
            // The final empty item appears only when the comma is the very last character; "a, "
            // gives just "a".
            if (p + 1 == end)
                items << QString();
            do
                ++p;
            while (p < end && isBlank(*p));
        }
    }
    return items;
}

void VpnPrefixTable::VpnPrefixesFromText(const QString &value)
{
    const QStringList items = splitDelimited(value);
    QList<QStringList> rows = m_grid.allRows();
    QList<int> unwritable;
    // The row count also bounds the loop, so a grid with fewer rows is never indexed past its end.
    for (int group = 1; group <= GroupCount && group < rows.size(); ++group) {
        rows[group].resize(2);
        // items.value gives an empty string past the list's end, which clears the groups the value
        // does not reach.
        rows[group][1] = items.value(group - 1);
        // An unwritable prefix is still stored; only its group number is collected, so that one
        // warning covers them all.
        if (!survivesSplit(rows[group][1]))
            unwritable << group;
    }
    m_grid.setAllRows(std::move(rows));
    if (!unwritable.isEmpty())
        m_prompter.warn(FreeTextCheck::unwritableRowsMessage(unwritable, m_pack), QLatin1String(SettingKey));
}

QString VpnPrefixTable::VpnPrefixesToText() const
{
    QStringList prefixes;
    for (int group = 1; group <= GroupCount; ++group)
        prefixes << prefix(group);
    return prefixes.join(QLatin1Char(','));
}

bool VpnPrefixTable::survivesSplit(const QString &prefix) const
{
    // Written between commas, the prefix must read back as the one item it was.
    const QString probe = prefix + QStringLiteral(",x");
    return splitDelimited(probe) == QStringList{prefix, QStringLiteral("x")} && CellChecks::encodable(prefix);
}

QString VpnPrefixTable::settingProblem() const
{
    // Only the first failing group is reported.
    for (int group = 1; group <= GroupCount; ++group) {
        const QString text = prefix(group);
        if (survivesSplit(text))
            continue;
        // The second argument is the title cell of the prefix column.
        QString why = FreeTextCheck::saveProblem(QStringLiteral("VPN"), group, m_grid.cell(0, 1), text, m_pack, true);
        if (why.isEmpty()) // cannot happen: what the split changes is a blank, comma or quote
            why = QStringLiteral("VPN: ") + text;
        return why;
    }
    // An empty string means every prefix can be written.
    return {};
}

} // namespace taroba
