/*
 * Default bookkeeping for a library table, built on the grids the table reports. The unsaved mark
 * is true when any grid is marked. A snapshot keeps every grid's rows, or, for a table with no
 * grids, the bytes its own save() writes. restore() puts these back through setAllRows() or
 * load().
 */
#include "core/tables/common/LibraryTable.h"

#include "core/tables/grid/StringGrid.h"

#include <QBuffer>

namespace taroba {

bool LibraryTable::isModified()
{
    for (StringGrid *grid : grids())
        if (grid->isModified())
            return true;
    return false;
}

void LibraryTable::setModified(bool modified)
{
    for (StringGrid *grid : grids())
        grid->setModified(modified);
}

std::unique_ptr<LibraryTable::Snapshot> LibraryTable::snapshot()
{
    auto s = std::make_unique<Snapshot>();
    const QList<StringGrid *> all = grids();
    for (StringGrid *grid : all)
        s->rows.append(grid->allRows());
    // Only a gridless table is captured through save(). hasFile stays false when save() fails, and
    // restore() then walks the rows instead.
    if (all.isEmpty()) {
        QBuffer buffer(&s->file);
        buffer.open(QIODevice::WriteOnly);
        s->hasFile = save(buffer, nullptr);
    }
    return s;
}

void LibraryTable::restore(const Snapshot &snapshot)
{
    if (snapshot.hasFile) {
        // load() needs a device over bytes it may read, so it gets a buffer over a copy of the
        // const snapshot; its messages name the file by fileName().
        QByteArray bytes = snapshot.file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        load(buffer, fileName());
        return;
    }
    const QList<StringGrid *> all = grids();
    // Grids and saved row lists are paired by position, and extra items on either side are left
    // untouched.
    for (int i = 0; i < all.size() && i < snapshot.rows.size(); ++i) {
        // Titles follow the language, not the library: the grid keeps its own title row.
        QList<QStringList> rows = snapshot.rows.at(i);
        if (!rows.isEmpty())
            rows[0] = all.at(i)->titles();
        all.at(i)->setAllRows(std::move(rows));
    }
}

} // namespace taroba
