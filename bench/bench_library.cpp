// The largest library the exchange holds, opened from a folder and saved back as the window and
// `taroba resave` do it (every file read, decoded and checked; every file written durably). Beside it,
// in the same run, Python's csv module reading and writing the same ten files in one process, timed
// by bench/max_library.py, which also writes the library.

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/common/LibraryTableList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace taroba;

const QString kSource = QStringLiteral(TAROBA_SOURCE_DIR);

class Silent : public Prompter
{
public:
    int ask(Icon, int, const QString &text, const QString &) override
    {
        last = text;
        return Ok;
    }
    QString last;
};

// Runs bench/max_library.py: its standard output in *output; false, with the reason on stderr, when it failed.
bool runScript(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{kSource + QStringLiteral("/bench/max_library.py")} + arguments);
    if (!python.waitForFinished(300000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        std::fprintf(stderr, "bench/max_library.py %s did not run: %s %s\n", qPrintable(arguments.join(' ')),
                     qPrintable(python.errorString()), python.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = python.readAllStandardOutput();
    return true;
}

// A program folder of its own (the reference tables come from the source tree), the language pack
// and every table of a library; the largest library written by the script.
struct Library
{
    QTemporaryDir dir;
    Silent silent;
    TLanguage_Pack pack;
    std::unique_ptr<LibrarySet> set;
    std::unique_ptr<TManage_DataLib> manager;
    QString folder;
    double pythonSeconds = -1;
    bool ok = false;

    Library()
    {
        const QString home = dir.filePath(QStringLiteral("home"));
        folder = dir.filePath(QStringLiteral("largest"));
        if (!QDir().mkpath(home + QStringLiteral("/data")))
            return;
        if (!runScript({QStringLiteral("write"), kSource + QStringLiteral("/data/samples"), folder}))
            return;
        QByteArray baseline;
        runScript({QStringLiteral("baseline"), folder}, &baseline);
        const QList<QByteArray> fields = baseline.trimmed().split('\t');
        if (fields.size() == 2)
            pythonSeconds = fields.at(1).toDouble() / 1000.0;
        const ProgramFolder programFolder(home, kSource + QStringLiteral("/data/"));
        pack.LoadLanguagePack(TLanguage_Pack::packPath(programFolder, 0));
        set = std::make_unique<LibrarySet>(pack, silent, programFolder);
        if (!set->tables().setUpAll())
            return;
        manager = std::make_unique<TManage_DataLib>(programFolder.path(), set->tables(), pack, silent);
        ok = manager->OpenFolderLibrary(folder);
        if (!ok)
            std::fprintf(stderr, "the largest library does not open: %s\n", qPrintable(silent.last));
    }
};

Library *g_library = nullptr;

bool ready(benchmark::State &state)
{
    if (g_library && g_library->ok)
        return true;
    state.SkipWithError("the largest library could not be made or opened");
    return false;
}

void BM_OpenLibrary(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        if (!g_library->manager->OpenFolderLibrary(g_library->folder))
            return state.SkipWithError(qPrintable(g_library->silent.last));
}

void BM_SaveLibrary(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        if (!g_library->manager->SaveFolderLibrary(g_library->folder))
            return state.SkipWithError(qPrintable(g_library->silent.last));
}

// What an administrator waits for: the library opened and saved again.
void BM_OpenAndSaveLibrary(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        if (!g_library->manager->OpenFolderLibrary(g_library->folder)
            || !g_library->manager->SaveFolderLibrary(g_library->folder))
            return state.SkipWithError(qPrintable(g_library->silent.last));
}

// Python's csv module over the same ten files, timed by the script before the benchmarks run.
void BM_PythonCsvReadWrite(benchmark::State &state)
{
    if (!g_library || g_library->pythonSeconds <= 0)
        return state.SkipWithError("python3 baseline did not run");
    for (auto _ : state)
        state.SetIterationTime(g_library->pythonSeconds);
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string ours = "BM_OpenAndSaveLibrary/real_time";
        const std::string python = "BM_PythonCsvReadWrite/manual_time";
        if (m_seconds.count(ours) && m_seconds.count(python))
            std::printf("largest library open + save %.3f ms, Python csv read + write %.3f ms: ratio %.2f\n",
                        m_seconds[ours] * 1e3, m_seconds[python] * 1e3, m_seconds[ours] / m_seconds[python]);
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

BENCHMARK(BM_OpenLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndSaveLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonCsvReadWrite)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Library library;
        g_library = &library;
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_library = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
