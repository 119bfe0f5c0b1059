/*
 * Times a load followed by a save, through in-memory buffers, for two tables: the password table
 * filled to its entry count, and the function table with 20 or 2048 entries. Both inputs are built
 * as Unicode text and encoded with the ANSI codec, so each load decodes them as it would a file on
 * disk. When TAROBA_BENCH_WRITE names a path, the password input is also written there.
 */
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/AuthPasswordTable.h"
#include "core/tables/dialplan/FunctionTable.h"

#include <QBuffer>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace taroba;

namespace {

class SilentPrompter : public Prompter
{
public:
    int ask(Icon, int, const QString &, const QString &) override { return Ok; }
};

// Every entry used, with a Chinese name: the largest file the table writes. The same bytes as
// bench/dialplan_csv.py builds for the comparison with Python's csv module.
QByteArray fullPasswordFile()
{
    QString text = QString::fromUtf8("编号_001,名称_002,密码_003,充值话费_004,服务等级_005\r\n");
    for (int n = 1; n <= AuthPasswordTable::EntryCount; ++n)
        text += QString::asprintf("%06d,", n) + QString::fromUtf8("用户") + QString::number(n)
                + QStringLiteral(",%1,%2,%3\r\n").arg(100000 + n).arg(n % 500).arg(n % 32 + 1);
    return TextCodec::ansi().fromUnicode(text);
}

QByteArray largeFunctionFile(int functions)
{
    QString text = QString::fromUtf8("功能,接入码,参数\r\n");
    for (int n = 1; n <= functions; ++n)
        text += QString::fromUtf8("功能") + QString::number(n) + QStringLiteral(",*%1#,\"\"\r\n").arg(n);
    return TextCodec::ansi().fromUnicode(text);
}

template<typename Table>
void loadAndSave(benchmark::State &state, Table &table, const QByteArray &bytes)
{
    // Each iteration uses fresh buffers. A failed load or save marks the run as failed, but the
    // loop goes on. Passing the output size to DoNotOptimize keeps the save from being dropped.
    for (auto _ : state) {
        QBuffer in;
        in.setData(bytes);
        if (!table.load(in, QStringLiteral("x.csv")))
            state.SkipWithError("load failed");
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        if (!table.save(out, nullptr))
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(out.data().size());
    }
}

void BM_PasswordsLoadSave2048(benchmark::State &state)
{
    TLanguage_Pack pack;
    SilentPrompter prompter;
    AuthPasswordTable table(pack, prompter);
    const QByteArray bytes = fullPasswordFile();
    if (qEnvironmentVariableIsSet("TAROBA_BENCH_WRITE")) {
        QFile file(qEnvironmentVariable("TAROBA_BENCH_WRITE"));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    loadAndSave(state, table, bytes);
    // Counts the input size once per iteration.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PasswordsLoadSave2048)->Unit(benchmark::kMillisecond);

void BM_FunctionsLoadSave(benchmark::State &state)
{
    TLanguage_Pack pack;
    SilentPrompter prompter;
    FunctionTable table(pack, prompter);
    const QByteArray bytes = largeFunctionFile(static_cast<int>(state.range(0)));
    loadAndSave(state, table, bytes);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
// The two sizes: 20 functions and 2048 functions.
BENCHMARK(BM_FunctionsLoadSave)->Arg(20)->Arg(2048)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
