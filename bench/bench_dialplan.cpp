/*
 * Times loading and saving a full route table and a full service-class table through
 * DialPlanFixture; both inputs are built in memory and also kept in the temporary folder. The
 * service-class benchmark loads the full routes first, outside timing, since its items grant route
 * groups. After the timed loop each benchmark checks its result and marks itself failed otherwise.
 */
#include "support/DialPlanFixture.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace taroba;

namespace {

// A full route table: 1024 items spread over the 64 groups, every field filled.
QByteArray fullRouteFile()
{
    QByteArray file("n_001,g_002,m_003,p_004,t_005,r_006\r\n");
    for (int n = 1; n <= RouteTable::MaxItems; ++n) {
        // Sixteen items per group: items 1 to 16 go to group 1 and item 1024 to group 64. Only the
        // first item of each group carries the group's name.
        const int group = (n - 1) / 16 + 1;
        file += QByteArray::number(n) + ',' + QByteArray::number(group) + ','
                + (n % 16 == 1 ? "group " + QByteArray::number(group) : QByteArray()) + ",9"
                + QByteArray::number(100000 + n) + "XXXX,1,remark " + QByteArray::number(n) + "\r\n";
    }
    return file;
}

// Every item of every class grants a group.
QByteArray fullServiceClassFile()
{
    QByteArray file("c_001,n_002,i_005,g_003,f_004,k_006\r\n");
    // Item i of each class grants group i. Items whose number is a multiple of three get 0 in the
    // fifth field; all others get 1.
    for (int c = 1; c <= ServiceClassTable::ClassCount; ++c)
        for (int i = 1; i <= ServiceClassTable::ItemsPerClass; ++i)
            file += QByteArray::number(c) + ',' + (i == 1 ? "class " + QByteArray::number(c) : QByteArray()) + ','
                    + QByteArray::number(i) + ',' + QByteArray::number(i) + ',' + (i % 3 ? "1" : "0") + ",1\r\n";
    return file;
}

// The files also go to the temporary folder, for a comparison with other readers of the same bytes.
void keep(const QString &name, const QByteArray &bytes)
{
    QFile file(QDir::temp().filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void BM_RouteLoadSave(benchmark::State &state)
{
    DialPlanFixture f;
    const QByteArray bytes = fullRouteFile();
    keep(QStringLiteral("bench_Rtn.csv"), bytes);
    for (auto _ : state) {
        f.loadRoutes(bytes);
        benchmark::DoNotOptimize(f.savedRoutes());
    }
    // The check runs once after timing, so it adds nothing to the measured loop. The grid must
    // hold one row more than the item count.
    if (f.routes->itemGrid().allRowCount() != RouteTable::MaxItems + 1)
        state.SkipWithError("not every item loaded");
}
BENCHMARK(BM_RouteLoadSave)->Unit(benchmark::kMillisecond);

void BM_ServiceClassLoadSave(benchmark::State &state)
{
    DialPlanFixture f;
    f.loadRoutes(fullRouteFile());
    const QByteArray bytes = fullServiceClassFile();
    keep(QStringLiteral("bench_Srv.csv"), bytes);
    for (auto _ : state) {
        f.loadClasses(bytes);
        benchmark::DoNotOptimize(f.savedClasses());
    }
    if (!f.prompter.messages.isEmpty())
        state.SkipWithError("the load reported a problem");
}
BENCHMARK(BM_ServiceClassLoadSave)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
