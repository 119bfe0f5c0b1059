/*
 * Times a load followed by a save, through the fixture's loadBytes and savedBytes, for two full
 * dial-plan tables: wireless route segments and prefix codes. Both use the synthetic language
 * pack. Each input is also written into the working directory for a comparison run of Python's csv
 * module.
 */
#include "support/DialPlanFixture.h"

#include "core/tables/dialplan/PrefixCodeTable.h"
#include "core/tables/dialplan/WirelessRouteTable.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace taroba;

namespace {

// 128 segments, every cell filled, as a fully used table has them.
QByteArray fullWirelessRoutes()
{
    QByteArray bytes;
    for (int r = 1; r <= WirelessRouteTable::MaxSegments; ++r)
        bytes += "9," + QByteArray::number(1352200 + r * 100) + ',' + QByteArray::number(1352299 + r * 100) + "\r\n";
    return bytes;
}

// 32 prefix codes, every attribute filled, Chinese names and remarks.
QByteArray fullPrefixCodes(const TLanguage_Pack &pack)
{
    // The file is produced by filling a separate table and saving it, so it has exactly the format
    // the table writes. The kind cycles through r mod 3 + 1, that is 1, 2 and 3.
    RecordingPrompter prompter;
    PrefixCodeTable table(pack, prompter);
    table.setUp();
    for (int r = 1; r <= PrefixCodeTable::RowCount; ++r) {
        table.grid().setCell(r, 1, QString::fromUtf8("北京%1").arg(r));
        table.grid().setCell(r, 2, QStringLiteral("11"));
        table.grid().setCell(r, 3, QStringLiteral("0%1").arg(10 + r));
        table.grid().setCell(r, 4, table.kindText(r % 3 + 1));
        table.grid().setCell(r, 5, QString::fromUtf8("国内长途"));
    }
    return savedBytes(table);
}

// Writes the file beside the benchmark for the comparison run of Python's csv module.
void keep(const char *name, const QByteArray &bytes)
{
    QFile file(QString::fromLatin1(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void BM_WirelessRoutesLoadSave(benchmark::State &state)
{
    TLanguage_Pack pack = syntheticPack();
    RecordingPrompter prompter;
    WirelessRouteTable table(pack, prompter);
    table.setUp();
    const QByteArray bytes = fullWirelessRoutes();
    keep("bench_RADR.csv", bytes);
    for (auto _ : state) {
        loadBytes(table, bytes);
        benchmark::DoNotOptimize(savedBytes(table));
    }
    // Counted twice because each iteration reads the bytes and writes them again.
    state.SetBytesProcessed(state.iterations() * bytes.size() * 2);
}
BENCHMARK(BM_WirelessRoutesLoadSave)->Unit(benchmark::kMicrosecond);

void BM_PrefixCodesLoadSave(benchmark::State &state)
{
    TLanguage_Pack pack = syntheticPack();
    RecordingPrompter prompter;
    PrefixCodeTable table(pack, prompter);
    table.setUp();
    const QByteArray bytes = fullPrefixCodes(pack);
    keep("bench_OFC.csv", bytes);
    for (auto _ : state) {
        loadBytes(table, bytes);
        benchmark::DoNotOptimize(savedBytes(table));
    }
    // The same double count as above: one load and one save per iteration.
    state.SetBytesProcessed(state.iterations() * bytes.size() * 2);
}
BENCHMARK(BM_PrefixCodesLoadSave)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
