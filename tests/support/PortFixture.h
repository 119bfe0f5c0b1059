#pragma once

#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/ports/PortNameTables.h"
#include "core/tables/ports/PortTable.h"

#include <QFileInfo>

#include <memory>

namespace taroba {

// A port table set up over a language pack. The synthetic pack gives every text a distinct value
// ("s130" for text 130) except where the table needs equal texts: field titles equal to column
// titles (the open fields bound in an order of their own), and - for a consistent pack - the texts
// one field uses in its editor, its writer and its loader.
struct PortFixture
{
    TLanguage_Pack pack;
    PortNameTables names;
    RecordingPrompter prompter;
    std::unique_ptr<PortTable> table;

    enum class Pack { Distinct, Consistent, Chinese, English, Big5 };

    explicit PortFixture(Pack kind = Pack::Distinct) { load(kind); }

    // False when a shipped pack is not in the source tree.
    bool load(Pack kind)
    {
        if (kind == Pack::Distinct || kind == Pack::Consistent) {
            fillSynthetic(kind == Pack::Consistent);
        } else {
            const int id = kind == Pack::Chinese ? 0 : kind == Pack::English ? 1 : 2;
            const QString path = QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(id);
            if (!QFileInfo::exists(path))
                return false;
            pack.LoadLanguagePack(path);
        }
        names.FillNameTables(pack);
        names.FillValueLists(pack);
        table = std::make_unique<PortTable>(pack, names, prompter);
        table->TPinit_ButtonClick();
        return true;
    }

    void fillSynthetic(bool consistent)
    {
        for (int n = 0; n < TLanguage_Pack::TextCount; ++n)
            pack.texts[n] = QStringLiteral("s%1").arg(n);
        auto same = [this](std::initializer_list<int> keys) {
            for (int k : keys)
                pack.texts[k] = pack.texts[*keys.begin()];
        };
        // Fields bound to the columns the program fixes.
        same({139, 301});
        same({140, 302});
        same({141, 303});
        same({144, 306});
        same({145, 311});
        same({154, 319});
        same({147, 320});
        same({160, 323});
        same({161, 324});
        // Open fields.
        same({142, 304});
        same({143, 308});
        same({146, 307});
        same({148, 310});
        same({149, 312});
        same({150, 314});
        same({151, 316});
        same({152, 317});
        same({153, 315});
        same({155, 313});
        same({156, 321});
        same({157, 318});
        same({158, 309});
        same({159, 322});
        same({162, 326});
        pack.texts[325] = QStringLiteral("Terminal");
        same({130, 474}); // the type entry that means "no type"
        if (!consistent)
            return;
        same({411, 440, 450});
        same({412, 451, 445});
        same({413, 442, 452});
        same({414, 453, 454});
        same({415, 438, 455});
        same({416, 456});
        same({417, 508, 516});
        same({418, 509, 517});
        same({419, 510, 518});
        same({420, 444, 458});
        same({421, 459});
        same({422, 446, 460});
        same({423, 461});
        same({424, 519, 522, 480});
        same({425, 520, 523});
        same({426, 521, 524});
        same({427, 525, 449, 481});
        same({428, 526, 448});
    }

    int col(int id) const { return table->columnOf(id); }
    StringGrid &grid() { return table->grid(); }
    QString cell(int port, int id) const { return table->grid().cell(port, table->columnOf(id)); }
    void setCell(int port, int id, const QString &text) { table->grid().setCell(port, table->columnOf(id), text); }
    QString typeName(int typeIndex) const { return names.typeNames.value(typeIndex); }
    // A type picked in the grid's type list.
    void pickType(int port, int typeIndex)
    {
        table->grid().setCell(port, 1, typeName(typeIndex));
        table->AdvStringGrid1ComboChange(port, typeName(typeIndex));
    }
};

} // namespace taroba
