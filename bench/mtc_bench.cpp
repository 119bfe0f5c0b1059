// 1 MiB download and upload through the mtc control against the simulated exchange (in its own
// thread, as a real exchange is another machine), and the floor: the same round trips with
// frames of the same sizes between two bare blocking sockets.

#include "devicelink/mtc.h"
#include "devicelink/wire/Wire.h"
#include "exchange-sim/ExchangeSim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One mebibyte (1 << 20 = 1048576 bytes); every transfer moves this many bytes, and every
// benchmark reports iterations times this value as bytes processed.
constexpr int kFileSize = 1 << 20;
// The same password is given to the simulated exchange's user and to the login, so the login can
// succeed.
const QString kPassword = QStringLiteral("bench");

// Lets every final event of the control end the loop (0 on success) and logs in; true on loginOK.
bool connectAndLogin(mtc &control, QEventLoop &loop, quint16 port, const QString &logFolder)
{
    control.setLogFolder(logFolder);
    control.setRemoteHostIP(QStringLiteral("127.0.0.1"));
    control.setRemotePort(port);
    // These connections stay for the control's whole life, so each later getFile or putFile ends
    // the same shared loop: 0 on the matching OK signal, 1 on any error.
    for (auto signal : {&mtc::getFileOK, &mtc::putFileOK})
        QObject::connect(&control, signal, &loop, [&loop] { loop.exit(0); });
    QObject::connect(&control, &mtc::loginOK, &loop, [&loop] { loop.exit(0); });
    QObject::connect(&control, &mtc::loginErr, &loop, [&loop] { loop.exit(1); });
    QObject::connect(&control, &mtc::getFileErr, &loop, [&loop] { loop.exit(1); });
    QObject::connect(&control, &mtc::putFileErr, &loop, [&loop] { loop.exit(1); });
    // A notice also ends the loop with 1, so a transfer that raises a notice counts as failed and
    // its benchmark is skipped.
    QObject::connect(&control, &mtc::notice, &loop, [&loop] { loop.exit(1); });
    control.login(QStringLiteral("admin"), kPassword);
    // Blocks until the first final signal; only loginOK makes this true.
    return loop.exec() == 0;
}

// One exchange and one logged-in control for the whole run.
struct Link {
    // The temporary folder is the exchange's store root, the control's log folder and the place
    // for local files. It is built first and destroyed last.
    QTemporaryDir dir;
    QThread thread;
    exchangesim::ExchangeSim *sim = nullptr;
    mtc control;
    QEventLoop loop;
    bool ok = false;

    Link()
    {
        // Byte i holds i * 31 truncated to 8 bits: byte 1 is 31, byte 9 is 279 - 256 = 23.
        // BarePeer builds the same pattern.
        QByteArray data(kFileSize, '\0');
        for (int i = 0; i < kFileSize; ++i)
            data[i] = char(i * 31);
        QFile big(dir.filePath(QStringLiteral("big.pcm")));
        // Leaving early keeps ok false, and both Mtc benchmarks then skip.
        if (!big.open(QIODevice::WriteOnly) || big.write(data) != kFileSize)
            return;
        big.close();
        // up.pcm is the local source for uploads, a copy of big.pcm.
        QFile::copy(big.fileName(), dir.filePath(QStringLiteral("up.pcm")));

        // The exchange has no parent so it can move to its own thread. The destructor deletes it
        // on that thread.
        sim = new exchangesim::ExchangeSim;
        sim->store().setRoot(dir.path());
        QString error;
        sim->store().prepare(&error);
        sim->setUser(QStringLiteral("admin"), kPassword);
        // The exchange is set to its largest block size, so transfers take the fewest round trips
        // it allows.
        sim->setBlockSize(exchangesim::ExchangeSim::maxBlockSize());
        // The move happens before the thread starts, so all of the exchange's slots and sockets
        // run on that thread.
        sim->moveToThread(&thread);
        thread.start();
        bool listening = false;
        // BlockingQueuedConnection runs listen on the exchange thread and waits for it to finish,
        // which is why capturing by reference is fine. Port 0 lets the system pick a free port,
        // read back by serverPort.
        QMetaObject::invokeMethod(
            sim, [&] { listening = sim->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
        if (!listening)
            return;

        ok = connectAndLogin(control, loop, sim->serverPort(), dir.path());
    }

    ~Link()
    {
        // The control logs out while the exchange still exists.
        control.logout();
        if (sim)
            QMetaObject::invokeMethod(sim, [this] { delete sim; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

// main sets this after the application object exists. link() dereferences it unchecked, so it is
// valid only while benchmarks run.
Link *g_link = nullptr; // lives inside main, while the application object does

Link &link()
{
    return *g_link;
}

void BM_MtcDownload1MiB(benchmark::State &state)
{
    Link &l = link();
    if (!l.ok) {
        state.SkipWithError("no link to the simulated exchange");
        return;
    }
    const QString local = l.dir.filePath(QStringLiteral("got.pcm"));
    // Each iteration is one full download: getFile, then the shared loop runs until getFileOK or a
    // failure. The local file is written over each time.
    for (auto _ : state) {
        l.control.getFile(QStringLiteral("big.pcm"), local);
        if (l.loop.exec() != 0) {
            state.SkipWithError("download failed");
            return;
        }
    }
    // For example, 10 iterations report 10 * 1048576 = 10485760 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

void BM_MtcUpload1MiB(benchmark::State &state)
{
    Link &l = link();
    if (!l.ok) {
        state.SkipWithError("no link to the simulated exchange");
        return;
    }
    const QString local = l.dir.filePath(QStringLiteral("up.pcm"));
    for (auto _ : state) {
        // Every iteration stores to the same remote name.
        l.control.putFile(local, QStringLiteral("stored.pcm"));
        if (l.loop.exec() != 0) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

// --- an exchange on bare blocking sockets, to see the control's own share ---

int listenLoopback(sockaddr_in &address, socklen_t &length)
{
    // Binds loopback port 0, and getsockname writes the chosen port back into address. Returns -1
    // if any step fails. The backlog of 1 is enough for the single client.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return -1;
    return listener;
}

// Declared ahead because BarePeer's serve uses it before its definition.
bool writeAll(int fd, const char *buffer, std::size_t n);

// A minimal peer on its own std::thread. It takes one connection, splits the request stream into
// frames and gives each known request a canned wire reply. Downloads are served from an in-memory
// 1 MiB file, and uploaded data is dropped.
class BarePeer
{
public:
    BarePeer()
    {
        for (int i = 0; i < kFileSize; ++i)
            m_file.push_back(std::uint8_t(i * 31));
        sockaddr_in address{};
        socklen_t length = 0;
        m_listener = listenLoopback(address, length);
        if (m_listener < 0)
            return;
        m_port = ntohs(address.sin_port);
        // The thread starts only when listening works; serve then blocks in accept until the
        // control connects.
        m_thread = std::thread([this] { serve(); });
    }
    ~BarePeer()
    {
        // Shutting down the listener is meant to let a serve thread still blocked in accept, with
        // no client ever connected, return so the join below can finish.
        if (m_listener >= 0)
            ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        // The listener is closed only after the join, so serve never uses a closed descriptor.
        if (m_listener >= 0)
            ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    void serve()
    {
        using namespace taroba::wire;
        // Only one connection is accepted; serve ends when that connection reads end of stream or
        // an error.
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            return;
        // TCP_NODELAY sends each small reply frame at once instead of holding it back to join
        // later bytes.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The scanner keeps partial bytes between reads and calls the handler once per complete
        // request frame, so frames that span two reads still arrive whole.
        FrameScanner scanner(FrameScanner::Framing::RequestLayout);
        std::size_t served = 0;
        auto send = [fd](const Bytes &f) { writeAll(fd, reinterpret_cast<const char *>(f.data()), f.size()); };
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            scanner.feed(reinterpret_cast<const std::uint8_t *>(buffer), std::size_t(got), [&](const Bytes &frame) {
                Request r;
                parseRequest(frame, r);
                // The reply is chosen by frame type, then by request code. A request matching none
                // of these gets no reply.
                if (r.frameType == LoginFrame)
                    send(buildLoginReply(1000));
                else if (r.requestCode == code::SessionStart)
                    send(buildCommandReply(1000, 1110));
                else if (r.requestCode == code::DownloadStart) {
                    // Each download start resets the position, so every benchmark iteration
                    // downloads from byte 0.
                    served = 0;
                    send(buildCommandReply(6000, 6008));
                } else if (r.requestCode == code::DownloadNext) {
                    // Data blocks go out in order, each at most kMaxDataBlockBytes and the last
                    // one possibly shorter. The DownloadNext after the last byte gets the end
                    // reply instead of data.
                    if (served == m_file.size()) {
                        send(buildCommandReply(6010, 6018));
                    } else {
                        const std::size_t n = std::min(kMaxDataBlockBytes, m_file.size() - served);
                        send(buildDataBlockReply(m_file.data() + served, n));
                        served += n;
                    }
                } else if (r.requestCode == code::UploadStart)
                    send(buildCommandReply(4000, 4010));
                else if (r.requestCode == code::UploadBlock)
                    send(buildCommandReply(4100, 4110));
                else if (r.requestCode == code::UploadEnd)
                    send(buildCommandReply(4200, 4210));
                // Returning true lets the scanner go on to further frames in the same read.
                return true;
            });
        }
        ::close(fd);
    }

    std::vector<std::uint8_t> m_file;
    // -1 means no listener, and the port stays 0, so the control's login fails and ok stays false.
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

struct BareLink {
    // The peer is declared first, so it listens before the control logs in and is destroyed after
    // the control.
    BarePeer peer;
    QTemporaryDir dir;
    mtc control;
    QEventLoop loop;
    bool ok = false;

    BareLink()
    {
        QFile up(dir.filePath(QStringLiteral("up.pcm")));
        // Only the upload source's size matters; the peer never looks at uploaded bytes.
        if (!up.open(QIODevice::WriteOnly) || up.write(QByteArray(kFileSize, 'u')) != kFileSize)
            return;
        up.close();
        ok = connectAndLogin(control, loop, peer.port(), dir.path());
    }
    // After logout, destroying the control ends its connection, which ends serve's read loop
    // before the peer joins its thread.
    ~BareLink() { control.logout(); }
};

BareLink *g_bare = nullptr;

void BM_MtcDownload1MiB_BarePeer(benchmark::State &state)
{
    if (!g_bare || !g_bare->ok) {
        state.SkipWithError("no link to the bare peer");
        return;
    }
    const QString local = g_bare->dir.filePath(QStringLiteral("got.pcm"));
    for (auto _ : state) {
        // The peer ignores the requested name and always serves its own file.
        g_bare->control.getFile(QStringLiteral("big.pcm"), local);
        if (g_bare->loop.exec() != 0) {
            state.SkipWithError("download failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

void BM_MtcUpload1MiB_BarePeer(benchmark::State &state)
{
    if (!g_bare || !g_bare->ok) {
        state.SkipWithError("no link to the bare peer");
        return;
    }
    const QString local = g_bare->dir.filePath(QStringLiteral("up.pcm"));
    for (auto _ : state) {
        g_bare->control.putFile(local, QStringLiteral("up.pcm"));
        if (g_bare->loop.exec() != 0) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

// --- the floor ---

using Script = std::vector<std::pair<std::size_t, std::size_t>>; // request bytes, reply bytes

// A Script lists, per round trip, the bytes the client writes and the bytes it then reads. A
// download is one start exchange with a 26-byte reply, one exchange per data block with a
// kDataOffset + n reply, and one final 26-byte reply.
Script downloadScript()
{
    using namespace taroba::wire;
    Script s{{kPathRequestSize, 26}};
    for (std::size_t left = kFileSize; left > 0;) {
        const std::size_t n = std::min(left, kMaxDataBlockBytes);
        s.push_back({kPathRequestSize, kDataOffset + n});
        left -= n;
    }
    s.push_back({kPathRequestSize, 26});
    return s;
}

Script uploadScript()
{
    using namespace taroba::wire;
    Script s{{kPathRequestSize, 26}};
    for (std::size_t left = kFileSize; left > 0;) {
        // For uploads the block payload rides in the request, so the request grows by n and the
        // reply stays 26 bytes. Blocks here are capped by kMaxBlockSize.
        const std::size_t n = std::min(left, kMaxBlockSize);
        s.push_back({kPathRequestSize + n, 26});
        left -= n;
    }
    s.push_back({kPathRequestSize, 26});
    return s;
}

// Loops over short reads. Returns false on end of stream or any read error, including an
// interrupted call.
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

// Loops over short writes; false on any write error.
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

// The floor keeps what a download receives as the control does: written to a temporary file beside
// the target, synced, renamed over it, the folder synced.
class FloorFile
{
public:
    // encodeName gives the folder path in the local file-name encoding for the POSIX calls.
    explicit FloorFile(const QString &folder)
        : m_folder(QFile::encodeName(folder).toStdString())
    {
    }
    bool begin()
    {
        // O_TRUNC gives each download an empty temporary file.
        m_fd = ::open((m_folder + "/.floor.tmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return m_fd >= 0;
    }
    bool append(const char *data, std::size_t n) { return m_fd >= 0 && writeAll(m_fd, data, n); }
    // Syncs the data, then closes even if the sync failed. It renames over floor.pcm, then syncs
    // the folder so the rename itself is on disk. The descriptor is reset whatever happens.
    bool commit()
    {
        bool ok = ::fsync(m_fd) == 0;
        ok = ::close(m_fd) == 0 && ok;
        m_fd = -1;
        ok = ok && ::rename((m_folder + "/.floor.tmp").c_str(), (m_folder + "/floor.pcm").c_str()) == 0;
        const int dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dir >= 0 && ::fsync(dir) == 0;
        if (dir >= 0)
            ::close(dir);
        return ok;
    }

private:
    std::string m_folder;
    int m_fd = -1;
};

// Measures the same round trips with no protocol work. A server thread replays the script in a
// loop until a read or write fails, and the client side is timed.
void runFloor(benchmark::State &state, const Script &script, bool keep = false)
{
    sockaddr_in address{};
    socklen_t length = 0;
    const int listener = listenLoopback(address, length);
    if (listener < 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    // The script is captured by reference; the join below keeps it alive for the thread.
    std::thread server([listener, &script] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Only sizes count, so the buffers hold fixed filler bytes.
        std::vector<char> buffer(2048, 0x11);
        for (;;) {
            for (const auto &[request, reply] : script)
                if (!readAll(fd, buffer.data(), request) || !writeAll(fd, buffer.data(), reply)) {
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
    QTemporaryDir dir;
    FloorFile file(dir.path());
    for (auto _ : state) {
        // With keep, each iteration starts a fresh temporary file, as a download by the control
        // does.
        if (keep && !file.begin()) {
            state.SkipWithError("floor file cannot be made");
            break;
        }
        for (const auto &[request, reply] : script) {
            if (!writeAll(fd, buffer.data(), request) || !readAll(fd, buffer.data(), reply)) {
                state.SkipWithError("floor link broke");
                break;
            }
            const std::size_t offset = taroba::wire::kDataOffset;
            // Each reply longer than kDataOffset has the bytes after that offset appended,
            // matching the payload of each data block.
            if (keep && reply > offset && !file.append(buffer.data() + offset, reply - offset)) {
                state.SkipWithError("floor file cannot be written");
                break;
            }
        }
        if (keep && !file.commit()) {
            state.SkipWithError("floor file cannot be synced");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
    ::close(fd);
    server.join();
    ::close(listener);
}

void BM_FloorDownload1MiB(benchmark::State &state)
{
    // Only the download keeps its data on disk, since the control writes downloaded files to disk.
    runFloor(state, downloadScript(), true);
}

void BM_FloorUpload1MiB(benchmark::State &state)
{
    runFloor(state, uploadScript());
}

} // namespace

// Real time is used because most of the work runs on other threads and inside event loops, not in
// CPU time on the benchmark thread.
BENCHMARK(BM_MtcDownload1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MtcDownload1MiB_BarePeer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorDownload1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MtcUpload1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MtcUpload1MiB_BarePeer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorUpload1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The application object is built before either link, so it outlives their Qt objects and
    // event loops.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Both links are built and logged in once, before any benchmark runs, and they live until main
    // returns.
    Link l;
    g_link = &l;
    BareLink bare;
    g_bare = &bare;
    benchmark::RunSpecifiedBenchmarks();
    // The pointers are cleared before the links are destroyed at the end of main.
    g_bare = nullptr;
    g_link = nullptr;
    benchmark::Shutdown();
    return 0;
}
