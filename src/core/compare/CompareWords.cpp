/*
 * Supplies the pack texts that changes are told in and fills their "%s" placeholders. When no port
 * name tables are given, it builds its own from the pack and owns them.
 */
#include "core/compare/CompareWords.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/ports/PortNameTables.h"

namespace taroba {

CompareWords::CompareWords(const TLanguage_Pack &pack, const PortNameTables *names)
    : m_pack(pack)
    , m_names(names)
{
    // m_ownNames stays null when tables are given, so the destructor deletes only tables built
    // here.
    if (!m_names) {
        m_ownNames = new PortNameTables;
        m_ownNames->FillNameTables(pack);
        m_ownNames->FillValueLists(pack);
        m_names = m_ownNames;
    }
}

CompareWords::~CompareWords()
{
    delete m_ownNames;
}

QString CompareWords::text(int number) const
{
    return m_pack.text(number);
}

QString CompareWords::place(int number, const QString &first, const QString &second) const
{
    const QString format = m_pack.text(number);
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // The first "%s" takes first and every later one takes second, so "class %s item %s" with
        // 3 and 2 gives "class 3 item 2".
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size() && format.at(i + 1) == QLatin1Char('s')) {
            out += used++ == 0 ? first : second;
            ++i;
            continue;
        }
        out += format.at(i);
    }
    return out;
}

} // namespace taroba
