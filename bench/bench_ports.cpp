/*
 * Measures the port table on two samples: loading a file with every port filled, exporting it,
 * both together, the CSV reader alone, and batch filling numbers over all ports. main first writes
 * each sample's full file to a temporary folder and has bench/csv_baseline.py time Python's parse
 * of those files. It then registers the per-sample benchmarks by name and runs them with a
 * reporter that prints our load plus export against Python's parse. A sample whose language pack
 * does not load yields no file and skips its benchmarks.
 */
#include "support/PortFixture.h"

#include "core/base/TextCodec.h"
#include "core/tables/grid/CsvDialect.h"
#include "core/tables/ports/PortRecordCopy.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace taroba;

namespace {

// The two files measured: titles of the synthetic pack with plain names, and the shipped Chinese
// pack with Chinese names (titles and names then go through the code page's converter).
struct Sample
{
    // Used as the suffix of each benchmark name and as the prefix of the temporary file name; the
    // reporter rebuilds names from it.
    const char *name;
    PortFixture::Pack pack;
    bool chineseNames;
};
const Sample kSamples[] = {
    {"plain", PortFixture::Pack::Consistent, false},
    {"chinese", PortFixture::Pack::Chinese, true},
};

// Every port an analog extension (every seventh a loop trunk) with a number and a name, as a fully
// used exchange has them.
void fillAllPorts(PortFixture &f, bool chineseNames)
{
    for (int port = 1; port <= PortCatalogue::PortCount; ++port) {
        // Type 5 goes to ports 7, 14, 21 and so on, type 1 to all others. Column 2 gets
        // 10000+port, so port 1024 gets 11024.
        f.pickType(port, port % 7 == 0 ? 5 : 1);
        f.setCell(port, 2, QString::number(10000 + port));
        f.setCell(port, 3, (chineseNames ? QStringLiteral("用户 %1") : QStringLiteral("user %1")).arg(port));
    }
}

QByteArray exportBytes(PortFixture &f)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    f.table->writePortTable(buffer);
    return buffer.data();
}

bool load(PortFixture &f, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return f.table->LoadPortTable(buffer, QStringLiteral("TP.csv"));
}

std::unique_ptr<PortFixture> fixture(const Sample &sample)
{
    // Every fixture starts from the Distinct pack and then loads the sample's pack. The result is
    // nullptr when that load fails, which the benchmarks report as a skip.
    auto f = std::make_unique<PortFixture>(PortFixture::Pack::Distinct);
    if (!f->load(sample.pack))
        return nullptr;
    return f;
}

// Empty when the sample's pack does not load; main then writes no file for it.
QByteArray fullFile(const Sample &sample)
{
    const auto f = fixture(sample);
    if (!f)
        return {};
    fillAllPorts(*f, sample.chineseNames);
    return exportBytes(*f);
}

void BM_ExportFullTable(benchmark::State &state, const Sample &sample)
{
    const auto f = fixture(sample);
    if (!f)
        return state.SkipWithError("language pack not in the source tree");
    fillAllPorts(*f, sample.chineseNames);
    for (auto _ : state)
        benchmark::DoNotOptimize(exportBytes(*f));
}

void BM_LoadFullTable(benchmark::State &state, const Sample &sample)
{
    // The file is built on one fixture and loaded into a second one, so the first load starts from
    // a table that never held those values.
    const QByteArray bytes = fullFile(sample);
    const auto f = fixture(sample);
    if (!f)
        return state.SkipWithError("language pack not in the source tree");
    for (auto _ : state)
        benchmark::DoNotOptimize(load(*f, bytes));
}

// What an administrator waits for when a library is opened and saved again.
void BM_LoadAndExportFullTable(benchmark::State &state, const Sample &sample)
{
    const QByteArray bytes = fullFile(sample);
    const auto f = fixture(sample);
    if (!f)
        return state.SkipWithError("language pack not in the source tree");
    for (auto _ : state) {
        benchmark::DoNotOptimize(load(*f, bytes));
        benchmark::DoNotOptimize(exportBytes(*f));
    }
}

// The CSV reader alone, as every table uses it.
void BM_CsvReadFullTable(benchmark::State &state, const Sample &sample)
{
    const QByteArray bytes = fullFile(sample);
    // No table is involved: only the reader and the ANSI codec.
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvDialect::read(bytes, TextCodec::ansi()));
}

// Python's csv module on the same bytes, timed by bench/csv_baseline.py before the benchmarks run;
// reported here so that both stand side by side.
void BM_PythonCsvParse(benchmark::State &state, double seconds)
{
    for (auto _ : state)
        state.SetIterationTime(seconds);
}

void BM_BatchFillAllPorts(benchmark::State &state)
{
    // Port 1 is made type 1 and passed to TP_RecCopy_N1Click as the record to copy. p then spans
    // every port, numbering from 8000.
    PortFixture f(PortFixture::Pack::Consistent);
    PortRecordCopy copy(*f.table);
    f.pickType(1, 1);
    copy.TP_RecCopy_N1Click(1);
    BatchFillParameters p;
    p.firstPort = 1;
    p.lastPort = PortCatalogue::PortCount;
    p.firstNumber = 8000;
    for (auto _ : state) {
        // Numbers are cleared outside timing, so each timed fill starts from empty cells. Port 512
        // keeps 8700 for the fill to step over.
        state.PauseTiming();
        for (int port = 1; port <= PortCatalogue::PortCount; ++port)
            f.setCell(port, 2, QString());
        f.setCell(512, 2, QStringLiteral("8700")); // one number to skip over
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.Confirm_TeButtonClick(p));
    }
}
BENCHMARK(BM_BatchFillAllPorts)->Unit(benchmark::kMillisecond);

// Mean parse time in seconds per file, by the Python script; empty when Python is not there.
QMap<QString, double> pythonBaseline(const QStringList &files)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(TAROBA_SOURCE_DIR "/bench/csv_baseline.py")} + files);
    QMap<QString, double> means;
    // A run that does not finish within 300 s, or that exits with a nonzero code, leaves the map
    // empty. main then registers no Python benchmark.
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3 csv baseline did not run: %s\n", qPrintable(python.errorString()));
        return means;
    }
    // Each line is "path\tmilliseconds" and is stored in seconds under the path:
    // "…/plain_TP.csv\t12.5" gives 0.0125.
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            means.insert(QString::fromLocal8Bit(parts[0]), parts[1].toDouble() / 1000.0);
    }
    return means;
}

// Prints, after the table, load + export of each file against Python's parse of it.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Sample &sample : kSamples) {
            const std::string ours = std::string("BM_LoadAndExportFullTable/") + sample.name;
            // Names must match the registrations in main. The library appends "/manual_time" to
            // manual-time benchmarks, while the load-plus-export benchmark keeps its bare name.
            const std::string python = std::string("BM_PythonCsvParse/") + sample.name + "/manual_time";
            if (!m_seconds.count(ours) || !m_seconds.count(python))
                continue;
            std::printf("%-8s load + export %.3f ms, Python csv parse %.3f ms: ratio %.2f\n", sample.name,
                        m_seconds[ours] * 1e3, m_seconds[python] * 1e3, m_seconds[ours] / m_seconds[python]);
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    QStringList files;
    for (const Sample &sample : kSamples) {
        const QByteArray bytes = fullFile(sample);
        if (bytes.isEmpty())
            continue;
        QFile file(dir.filePath(QString::fromLatin1(sample.name) + QStringLiteral("_TP.csv")));
        // A file goes to Python only when every byte was written.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            files << file.fileName();
    }
    const QMap<QString, double> python = pythonBaseline(files);
    // Registration happens at run time because each Python benchmark needs the measured seconds as
    // its argument.
    for (const Sample &sample : kSamples) {
        const std::string name = sample.name;
        benchmark::RegisterBenchmark(("BM_LoadFullTable/" + name).c_str(), BM_LoadFullTable, sample)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ExportFullTable/" + name).c_str(), BM_ExportFullTable, sample)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_LoadAndExportFullTable/" + name).c_str(), BM_LoadAndExportFullTable, sample)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_CsvReadFullTable/" + name).c_str(), BM_CsvReadFullTable, sample)
            ->Unit(benchmark::kMillisecond);
        // The path is rebuilt exactly as it was written above, because it is the key of the Python
        // map.
        const QString file = dir.filePath(QString::fromLatin1(sample.name) + QStringLiteral("_TP.csv"));
        if (python.contains(file))
            benchmark::RegisterBenchmark(("BM_PythonCsvParse/" + name).c_str(), BM_PythonCsvParse, python.value(file))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
