// The CSV dialect of the table files: any bytes as a table file. Whatever is read writes back to a
// file that reads to the same cells, each row filled out to the widest one, as long as every cell
// has a code in the code page.

#include "FuzzSplit.h"
#include "core/base/TextCodec.h"
#include "core/tables/grid/CsvDialect.h"

using namespace taroba;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const CsvDialect::Rows rows = CsvDialect::read(bytes, TextCodec::ansi());
    FUZZ_CHECK(rows.size() == CsvDialect::splitLines(bytes).size());

    bool converted = false;
    const QByteArray written = CsvDialect::write(rows, TextCodec::ansi(), &converted);
    if (!converted)
        return 0;
    qsizetype columns = 0;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    const CsvDialect::Rows again = CsvDialect::read(written, TextCodec::ansi());
    FUZZ_CHECK(again.size() == rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList expected = rows.at(r);
        while (expected.size() < columns)
            expected << QString();
        FUZZ_CHECK(again.at(r) == expected);
    }
    return 0;
}
