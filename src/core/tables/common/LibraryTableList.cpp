/*
 * Walks the unowned table list for each library-wide step: lookup by file name, set-up, retitling,
 * the modified mark, the saved notice and the question about dropped rows. Each step delegates to
 * the tables in file-set order.
 */
#include "core/tables/common/LibraryTableList.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/common/LibraryTable.h"

namespace taroba {

LibraryTable *LibraryTableList::byFileName(const QString &name) const
{
    // The first table in list order whose name matches wins.
    for (LibraryTable *table : m_tables)
        if (table->fileName().compare(name, Qt::CaseInsensitive) == 0)
            return table;
    return nullptr;
}

bool LibraryTableList::setUpAll()
{
    // Tables after the first failure are not set up at all.
    for (LibraryTable *table : m_tables)
        if (!table->setUp())
            return false;
    return true;
}

void LibraryTableList::retitleAll()
{
    for (LibraryTable *table : m_tables)
        table->retitle();
}

bool LibraryTableList::isModified() const
{
    // Stops at the first modified table.
    for (LibraryTable *table : m_tables)
        if (table->isModified())
            return true;
    return false;
}

void LibraryTableList::saved()
{
    for (LibraryTable *table : m_tables)
        table->saved();
}

void LibraryTableList::setModified(bool modified)
{
    for (LibraryTable *table : m_tables)
        table->setModified(modified);
}

QStringList LibraryTableList::rowsDroppedAtSave() const
{
    QStringList rows;
    for (const LibraryTable *table : m_tables)
        rows << table->rowsDroppedAtSave();
    return rows;
}

bool LibraryTableList::confirmRowsDroppedAtSave(const TLanguage_Pack &pack, Prompter &prompter) const
{
    constexpr int kShown = 20; // a longer list ends with "..."
    const QStringList rows = rowsDroppedAtSave();
    if (rows.isEmpty())
        return true;
    // With 25 dropped rows, the first 20 are listed and a 21st line "..." follows. With exactly
    // 20, there is no ellipsis.
    QStringList shown = rows.mid(0, kShown);
    if (rows.size() > kShown)
        shown << QStringLiteral("...");
    // Two pack texts frame the list: the first ends in a colon, the rows follow one per line, and
    // a blank line comes before the second.
    const QString text = pack.text(925) + QStringLiteral(":\n") + shown.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
                         + pack.text(927);
    // Any answer other than Yes stops the save.
    return prompter.ask(Prompter::Icon::Question, Prompter::Yes | Prompter::Cancel, text) == Prompter::Yes;
}

} // namespace taroba
