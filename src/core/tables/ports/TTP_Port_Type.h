#pragma once

#include "core/tables/ports/PortCatalogue.h"

#include <QString>

#include <array>

namespace taroba {

// One port record: 35 texts, one per slot of the field catalogue. Empty text means "not set".
// A record is a value; copying it copies every text.
struct TTP_Port_Type
{
    std::array<QString, PortCatalogue::SlotCount> values;

    // The text of a field by its id; ids that name no field read as empty and ignore writes.
    QString field(int id) const
    {
        const int s = PortCatalogue::slotOf(id);
        return s < 0 ? QString() : values[static_cast<size_t>(s)];
    }
    void setField(int id, const QString &text)
    {
        const int s = PortCatalogue::slotOf(id);
        if (s >= 0)
            values[static_cast<size_t>(s)] = text;
    }

    QString portNumber() const { return values[0]; }
    QString typeName() const { return values[1]; }
    QString telephoneNumber() const { return values[2]; }

    bool operator==(const TTP_Port_Type &other) const { return values == other.values; }
    bool operator!=(const TTP_Port_Type &other) const { return !(*this == other); }
};

} // namespace taroba
