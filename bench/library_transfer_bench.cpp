// A whole library of the largest size (a port table of all 1024 ports) downloaded from and
// uploaded to slot A of the simulated exchange through the transfer chain, as the window does it:
// ten files one after the other, the download ending by opening the slot folder, the upload
// starting by writing it. Beside it the floor: the same round trips with frames of the same sizes
// between two bare blocking sockets. Run both in one process and compare.

#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/LibraryTransfer.h"
#include "core/library/TManage_DataLib.h"
#include "devicelink/mtc.h"
#include "devicelink/wire/Wire.h"
#include "exchange-sim/ExchangeSim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace taroba;

const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");
const QString kPassword = QStringLiteral("bench");
// Order matters: exchangeSizes treats indices 0 to 4 and 7 as per-slot files.
const char *const kFiles[] = {"TP.csv",  "Fun.csv",  "Rtn.csv", "Srv.csv",  "OFC.csv",
                              "sys.cfg", "hivr.cfg", "Pwd.csv", "RADR.csv", "Skip.csv"};

// Answers every prompt with Ok and keeps the last text for error messages. It serves both as
// prompter and as progress surface, and ignores all progress calls.
class Silent : public Prompter, public ProgressSurface
{
public:
    int ask(Icon, int, const QString &text, const QString &) override
    {
        last = text;
        return Ok;
    }
    void ShowProgress(const QString &, const QString &) override {}
    void StepProgress(int) override {}
    void CloseProgress() override {}
    void SetStatusLine(const QString &) override {}
    QString last;
};

// The sample library with its port table grown to every port of the exchange.
bool writeLargestLibrary(const QString &folder)
{
    QDir().mkpath(folder);
    for (const char *name : kFiles)
        if (!QFile::copy(kSamples + QLatin1String(name), folder + QLatin1String(name)))
            return false;
    QFile sample(kSamples + QStringLiteral("TP.csv"));
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = sample.readAll().split('\n');
    // The header line is kept as it is. The second line's fields from the name on are reused for
    // every port.
    QByteArray ports = lines.at(0) + '\n';
    const QByteArray pattern = lines.at(1).trimmed();
    // mid starts at the second comma, so rest begins with ",". "1,8001,name,…" gives ",name,…",
    // and port 5 becomes "5,10005,name,…".
    const QByteArray rest = pattern.mid(pattern.indexOf(',', pattern.indexOf(',') + 1)); // from the name on
    for (int port = 1; port <= 1024; ++port)
        ports += QByteArray::number(port) + ',' + QByteArray::number(10000 + port) + rest + "\r\n";
    QFile out(folder + QStringLiteral("TP.csv"));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(ports) == ports.size();
}

// One exchange in its own thread (a real one is another machine), a program folder, the library
// tables and the chain, logged in once for the whole run.
struct Chain {
    QTemporaryDir dir;
    QThread thread;
    exchangesim::ExchangeSim *sim = nullptr;
    TLanguage_Pack pack;
    Silent silent;
    std::unique_ptr<LibrarySet> set;
    std::unique_ptr<TManage_DataLib> manager;
    mtc control;
    std::unique_ptr<LibraryTransfer> transfer;
    QEventLoop loop;
    bool ok = false;

    Chain()
    {
        const QString library = dir.filePath(QStringLiteral("largest/"));
        if (!writeLargestLibrary(library))
            return;
        // The sim has no parent. It is moved to its own thread and deleted there in the
        // destructor.
        sim = new exchangesim::ExchangeSim;
        sim->store().setRoot(dir.filePath(QStringLiteral("exchange")));
        QString error;
        // seed fills the exchange's store from the library folder; a negative result means
        // failure.
        if (!sim->store().prepare(&error) || sim->store().seed(library, &error) < 0)
            return;
        sim->setUser(QStringLiteral("admin"), kPassword);
        // The largest block size makes the exchange send its largest frames.
        sim->setBlockSize(exchangesim::ExchangeSim::maxBlockSize());
        sim->moveToThread(&thread);
        thread.start();
        bool listening = false;
        // listen has to run in the sim's thread; the blocking queued call waits for the result.
        // Port 0 lets the system choose, and serverPort reads it back.
        QMetaObject::invokeMethod(
            sim, [&] { listening = sim->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
        if (!listening)
            return;

        const QString home = dir.filePath(QStringLiteral("home"));
        QDir(home).mkpath(QStringLiteral("data"));
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(0));
        // The reference tables come from the source tree, never from whatever the build folder holds.
        set = std::make_unique<LibrarySet>(pack, silent,
                                           ProgramFolder(home, QStringLiteral(TAROBA_SOURCE_DIR "/data/")));
        // setUpAll's result is not checked here.
        set->tables().setUpAll();
        manager = std::make_unique<TManage_DataLib>(home, set->tables(), pack, silent);
        control.setLogFolder(dir.path());
        control.setRemoteHostIP(QStringLiteral("127.0.0.1"));
        control.setRemotePort(sim->serverPort());
        transfer = std::make_unique<LibraryTransfer>(*manager, control, pack, silent, silent);
        // One loop serves both the login and every chain run: exit code 0 means completed or
        // logged in, 1 means failed.
        QObject::connect(transfer.get(), &LibraryTransfer::chainEnded, &loop,
                         [this](bool completed) { loop.exit(completed ? 0 : 1); });
        QObject::connect(&control, &mtc::loginOK, &loop, [this] { loop.exit(0); });
        QObject::connect(&control, &mtc::loginErr, &loop, [this] { loop.exit(1); });
        control.login(QStringLiteral("admin"), kPassword);
        // ok becomes true only after the login succeeded; every benchmark that needs the link
        // checks this flag.
        ok = loop.exec() == 0;
    }

    ~Chain()
    {
        // transfer goes first because it refers to manager and control. The sim is deleted inside
        // its own thread, waiting, before that thread is stopped.
        transfer.reset();
        control.logout();
        if (sim)
            QMetaObject::invokeMethod(sim, [this] { delete sim; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    // Sizes of the ten files as the exchange holds them for slot A.
    std::vector<std::size_t> exchangeSizes() const
    {
        std::vector<std::size_t> sizes;
        for (int i = 0; i < 10; ++i) {
            // TP, Fun, Rtn, Srv, OFC and Pwd sit in exchange/lib_a/; the other four sit at the
            // store's root. A missing file counts as size 0.
            const bool perSlot = i <= 4 || i == 7;
            sizes.push_back(std::size_t(QFileInfo(dir.filePath(QStringLiteral("exchange/")
                                                               + (perSlot ? QStringLiteral("lib_a/") : QString())
                                                               + QLatin1String(kFiles[i])))
                                            .size()));
        }
        return sizes;
    }
    // Sizes of the ten files an upload of slot A sends: the slot folder as the upload wrote it.
    std::vector<std::size_t> slotSizes() const
    {
        std::vector<std::size_t> sizes;
        const QString folder = manager->slotFolder(QStringLiteral("lib_a"));
        for (const char *name : kFiles)
            sizes.push_back(std::size_t(QFileInfo(findCaseBlind(folder, QLatin1String(name))).size()));
        return sizes;
    }
};

Chain *g_chain = nullptr;

// Starts a download or upload of slot 0 and runs the shared loop until chainEnded exits it. A
// refused command or an incomplete chain marks the run as failed with the last prompt text.
bool runChain(benchmark::State &state, bool upload)
{
    Chain &c = *g_chain;
    const bool started = upload ? c.transfer->uploadCommand(0) : c.transfer->downloadCommand(0);
    if (!started || c.loop.exec() != 0) {
        state.SkipWithError(qPrintable(QStringLiteral("the chain did not complete: ") + c.silent.last));
        return false;
    }
    return true;
}

std::int64_t totalBytes(const std::vector<std::size_t> &sizes)
{
    std::int64_t total = 0;
    for (std::size_t s : sizes)
        total += std::int64_t(s);
    return total;
}

void BM_LibraryDownload(benchmark::State &state)
{
    if (!g_chain || !g_chain->ok) {
        state.SkipWithError("no link to the simulated exchange");
        return;
    }
    for (auto _ : state)
        if (!runChain(state, false))
            return;
    // Sizes are read after the run, from the exchange's copy of the files.
    state.SetBytesProcessed(int64_t(state.iterations()) * totalBytes(g_chain->exchangeSizes()));
}

void BM_LibraryUpload(benchmark::State &state)
{
    if (!g_chain || !g_chain->ok) {
        state.SkipWithError("no link to the simulated exchange");
        return;
    }
    // An upload sends the library that is open: the one downloaded.
    if (g_chain->manager->openSlot.isEmpty() && !runChain(state, false))
        return;
    for (auto _ : state)
        if (!runChain(state, true))
            return;
    state.SetBytesProcessed(int64_t(state.iterations()) * totalBytes(g_chain->slotSizes()));
}

// The local share of the chains: opening the slot folder after a download, writing it before an upload.
void BM_OpenSlotFolder(benchmark::State &state)
{
    // A failed download here has already marked the run through runChain.
    if (!g_chain || !g_chain->ok || (g_chain->manager->openSlot.isEmpty() && !runChain(state, false)))
        return;
    // OpenSlotLibrary's result is ignored, so a failing open still counts as an iteration.
    for (auto _ : state)
        g_chain->manager->OpenSlotLibrary(QStringLiteral("lib_a"));
}

void BM_WriteSlotFolder(benchmark::State &state)
{
    if (!g_chain || !g_chain->ok || (g_chain->manager->openSlot.isEmpty() && !runChain(state, false)))
        return;
    for (auto _ : state)
        g_chain->manager->SaveSlotLibrary(QStringLiteral("lib_a"));
}

// --- the floor ---

// Request bytes, reply bytes, and whether the reply ends a file (the floor then keeps it durably).
struct Step
{
    std::size_t request;
    std::size_t reply;
    bool endsFile = false;
};
using Script = std::vector<Step>;

// For each file there is an open step with a 26-byte reply, then one data step per block of at
// most kMaxDataBlockBytes, replying kDataOffset plus the block. A final 26-byte step ends the
// file. A file of two and a half blocks gets three data steps; an empty file gets none.
Script downloadScript(const std::vector<std::size_t> &sizes)
{
    using namespace taroba::wire;
    Script s;
    for (std::size_t size : sizes) {
        s.push_back({kPathRequestSize, 26});
        for (std::size_t left = size; left > 0;) {
            const std::size_t n = std::min(left, kMaxDataBlockBytes);
            s.push_back({kPathRequestSize, kDataOffset + n});
            left -= n;
        }
        s.push_back({kPathRequestSize, 26, true});
    }
    return s;
}

// For an upload the data travels in the request and every reply is 26 bytes. No step ends a file,
// so runFloor keeps nothing.
Script uploadScript(const std::vector<std::size_t> &sizes)
{
    using namespace taroba::wire;
    Script s;
    for (std::size_t size : sizes) {
        s.push_back({kPathRequestSize, 26});
        for (std::size_t left = size; left > 0;) {
            const std::size_t n = std::min(left, kMaxBlockSize);
            s.push_back({kPathRequestSize + n, 26});
            left -= n;
        }
        s.push_back({kPathRequestSize, 26});
    }
    return s;
}

// Loops over short reads. An error or the end of the stream (0) returns false; a peer that closed
// its socket ends the loop this way.
bool readAll(int fd, char *buffer, std::size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, buffer, n);
        if (got <= 0)
            return false;
        buffer += got;
        n -= std::size_t(got);
    }
    return true;
}

bool writeAll(int fd, const char *buffer, std::size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(fd, buffer, n);
        if (put <= 0)
            return false;
        buffer += put;
        n -= std::size_t(put);
    }
    return true;
}

void runFloor(benchmark::State &state, const Script &script, std::int64_t bytes, bool keep = false)
{
    // The socket is bound to loopback port 0, and getsockname then writes the chosen port into
    // address for the client's connect.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    // The server replays the script forever, sending filler bytes, until a read or write fails.
    // The client closing its socket after timing makes the read fail, so the thread closes its end
    // and join returns.
    std::thread server([listener, &script] {
        const int fd = ::accept(listener, nullptr, nullptr);
        // TCP_NODELAY on both ends sends small frames at once, without Nagle's delay.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::vector<char> buffer(2048, 0x11);
        for (;;) {
            for (const Step &step : script)
                if (!readAll(fd, buffer.data(), step.request) || !writeAll(fd, buffer.data(), step.reply)) {
                    ::close(fd);
                    return;
                }
        }
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), length) != 0)
        state.SkipWithError("no connection");
    std::vector<char> buffer(2048, 0x22);
    // A download's floor keeps every file as the chain does: written beside its name, synced,
    // renamed, the folder synced.
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string temp = folder + "/.floor.tmp";
    int file = -1;
    // Syncs and closes the temporary file, renames it to floor.csv, then syncs the folder so the
    // rename is durable. Each step is tried even after an earlier one failed, and file returns to
    // -1 so the next file opens a fresh temporary.
    auto keepFile = [&]() {
        bool ok = ::fsync(file) == 0;
        ok = ::close(file) == 0 && ok;
        file = -1;
        ok = ok && ::rename(temp.c_str(), (folder + "/floor.csv").c_str()) == 0;
        const int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && d >= 0 && ::fsync(d) == 0;
        if (d >= 0)
            ::close(d);
        return ok;
    };
    for (auto _ : state) {
        for (const Step &step : script) {
            if (!writeAll(fd, buffer.data(), step.request) || !readAll(fd, buffer.data(), step.reply)) {
                state.SkipWithError("floor link broke");
                break;
            }
            if (!keep)
                continue;
            // Opened on the first step of each file and truncated, so each file starts empty.
            if (file < 0)
                file = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const std::size_t offset = taroba::wire::kDataOffset;
            // Only the bytes after kDataOffset are written, that is each reply's payload.
            if (file < 0 || (step.reply > offset && !writeAll(file, buffer.data() + offset, step.reply - offset))
                || (step.endsFile && !keepFile())) {
                state.SkipWithError("floor file cannot be kept");
                break;
            }
        }
    }
    // Closes a file left half-kept by a break.
    if (file >= 0)
        ::close(file);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    ::close(fd);
    server.join();
    ::close(listener);
}

void BM_FloorLibraryDownload(benchmark::State &state)
{
    const auto sizes = g_chain->exchangeSizes();
    // Moves the same file sizes as the exchange holds, and keeps every file like the chain does.
    runFloor(state, downloadScript(sizes), totalBytes(sizes), true);
}

void BM_FloorLibraryUpload(benchmark::State &state)
{
    const auto sizes = g_chain->slotSizes();
    // Uses the sizes of the slot folder the upload wrote.
    runFloor(state, uploadScript(sizes), totalBytes(sizes));
}

} // namespace

// In the default order each chain benchmark runs before its floor. The upload floor therefore
// reads a slot folder the upload has just written.
BENCHMARK(BM_LibraryDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorLibraryDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorLibraryUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenSlotFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteSlotFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        // The Chain lives in this scope, so it is destroyed before Shutdown: sim deleted, thread
        // stopped. g_chain is reset so it never points to a destroyed object.
        Chain chain;
        g_chain = &chain;
        benchmark::RunSpecifiedBenchmarks();
        g_chain = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
