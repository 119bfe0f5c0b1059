#include "core/tables/common/LibraryTableList.h"

#include "core/tables/common/LibraryTable.h"

namespace taroba {

LibraryTable *LibraryTableList::byFileName(const QString &name) const
{
    for (LibraryTable *table : m_tables)
        if (table->fileName().compare(name, Qt::CaseInsensitive) == 0)
            return table;
    return nullptr;
}

bool LibraryTableList::setUpAll()
{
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
    for (LibraryTable *table : m_tables)
        if (table->isModified())
            return true;
    return false;
}

void LibraryTableList::setModified(bool modified)
{
    for (LibraryTable *table : m_tables)
        table->setModified(modified);
}

} // namespace taroba
