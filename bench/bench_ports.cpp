#include "ports/PortFixture.h"

#include "core/tables/ports/PortRecordCopy.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

using namespace taroba;

namespace {

// Every port an analog extension with a number, as a fully used exchange has them.
void fillAllPorts(PortFixture &f)
{
    for (int port = 1; port <= PortCatalogue::PortCount; ++port) {
        f.pickType(port, port % 7 == 0 ? 5 : 1);
        f.setCell(port, 2, QString::number(10000 + port));
        f.setCell(port, 3, QStringLiteral("user %1").arg(port));
    }
}

QByteArray exportBytes(PortFixture &f)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    f.table->writePortTable(buffer);
    return buffer.data();
}

void BM_ExportFullTable(benchmark::State &state)
{
    PortFixture f(PortFixture::Pack::Consistent);
    fillAllPorts(f);
    for (auto _ : state)
        benchmark::DoNotOptimize(exportBytes(f));
}
BENCHMARK(BM_ExportFullTable)->Unit(benchmark::kMillisecond);

void BM_LoadFullTable(benchmark::State &state)
{
    PortFixture source(PortFixture::Pack::Consistent);
    fillAllPorts(source);
    const QByteArray bytes = exportBytes(source);
    PortFixture f(PortFixture::Pack::Consistent);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        benchmark::DoNotOptimize(f.table->LoadPortTable(buffer, QStringLiteral("TP.csv")));
    }
}
BENCHMARK(BM_LoadFullTable)->Unit(benchmark::kMillisecond);

void BM_BatchFillAllPorts(benchmark::State &state)
{
    PortFixture f(PortFixture::Pack::Consistent);
    PortRecordCopy copy(*f.table);
    f.pickType(1, 1);
    copy.TP_RecCopy_N1Click(1);
    BatchFillParameters p;
    p.firstPort = 1;
    p.lastPort = PortCatalogue::PortCount;
    p.firstNumber = 8000;
    for (auto _ : state) {
        state.PauseTiming();
        for (int port = 1; port <= PortCatalogue::PortCount; ++port)
            f.setCell(port, 2, QString());
        f.setCell(512, 2, QStringLiteral("8700")); // one number to skip over
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.Confirm_TeButtonClick(p));
    }
}
BENCHMARK(BM_BatchFillAllPorts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
