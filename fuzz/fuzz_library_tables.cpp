// Every table of a library set fed the same bytes as its file, as an open does. A load may stop
// (its message is shown); it must not crash, hang or trip a sanitizer, and a table that loaded can
// be saved. The set is whatever LibrarySet holds, so each table added to it is fuzzed too.

#include "FuzzSplit.h"
#include "core/base/ProgramFolder.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"
#include "support/RecordingPrompter.h"

#include <QBuffer>

#include <memory>

using namespace taroba;

namespace {

struct Fixture {
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<LibrarySet> set;

    Fixture()
    {
        const ProgramFolder programFiles(QStringLiteral(TAROBA_FUZZ_PROGRAM_DIR));
        pack.LoadLanguagePack(TLanguage_Pack::packPath(programFiles, 1));
        set = std::make_unique<LibrarySet>(pack, prompter, programFiles);
        set->tables().setUpAll();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Fixture fixture;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (LibraryTable *table : fixture.set->tables().tables()) {
        fixture.prompter.messages.clear();
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        if (!table->load(in, table->fileName())) {
            table->reset();
            continue;
        }
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString why;
        (void)table->save(out, &why);
    }
    return 0;
}
