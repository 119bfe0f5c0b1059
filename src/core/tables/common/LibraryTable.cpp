#include "core/tables/common/LibraryTable.h"

#include "core/tables/grid/StringGrid.h"

namespace taroba {

std::unique_ptr<LibraryTable::Snapshot> LibraryTable::snapshot()
{
    auto s = std::make_unique<Snapshot>();
    for (StringGrid *grid : grids())
        s->rows.append(grid->allRows());
    return s;
}

void LibraryTable::restore(const Snapshot &snapshot)
{
    const QList<StringGrid *> all = grids();
    for (int i = 0; i < all.size() && i < snapshot.rows.size(); ++i) {
        // Titles follow the language, not the library: the grid keeps its own title row.
        QList<QStringList> rows = snapshot.rows.at(i);
        if (!rows.isEmpty())
            rows[0] = all.at(i)->titles();
        all.at(i)->setAllRows(std::move(rows));
    }
}

} // namespace taroba
