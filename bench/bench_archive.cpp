// Export and import of one library folder through the library archive, and the same files packed
// with "zip -6" and unpacked with "unzip" in the same run. Two libraries: the shipped sample, and a
// full one whose files are large enough that packing, not starting, is what is measured.

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace taroba;

namespace {

// Answers every question without a person: the text goes to stderr, and the reply is Ok when the
// offered buttons include Ok, otherwise the button mask unchanged.
class SilentPrompter : public Prompter
{
public:
    int ask(Icon, int buttons, const QString &text, const QString &) override
    {
        std::fprintf(stderr, "archive: %s\n", qPrintable(text));
        return buttons & Ok ? Ok : buttons;
    }
};

// One temporary root holds the source folder "lib", the import target "work" and the archive
// "out.tzip"; all of it is deleted with the QTemporaryDir. files lists the names written to lib,
// which the zip benchmark passes as arguments.
struct Library {
    QTemporaryDir root;
    QString folder() const { return root.filePath(QStringLiteral("lib")); }
    QString work() const { return root.filePath(QStringLiteral("work")); }
    QString archive() const { return root.filePath(QStringLiteral("out.tzip")); }
    QStringList files;
};

// Arg 0: the sample library as shipped. Arg 1: every file grown to about 1 MiB of table lines.
std::unique_ptr<Library> makeLibrary(int size)
{
    auto library = std::make_unique<Library>();
    QDir().mkpath(library->folder());
    QDir().mkpath(library->work());
    const QDir samples(QStringLiteral(TAROBA_SOURCE_DIR "/data/samples"));
    for (const QString &name : LibraryArchive::librarySetNames()) {
        QFile in(samples.filePath(name));
        // A set file missing from the samples is written as "0\r\n", so every name the archive
        // expects exists in the folder.
        QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("0\r\n");
        if (size == 1) {
            QByteArray grown;
            for (int line = 0; grown.size() < 1024 * 1024; ++line)
                grown += QByteArray::number(line) + ',' + QByteArray::number(8000 + line) + ",,ALU,1,0,,0," + bytes.left(40).toHex() + "\r\n";
            bytes = grown;
        }
        QFile out(QDir(library->folder()).filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        library->files << name;
    }
    return library;
}

void BM_ArchiveExportImport(benchmark::State &state)
{
    auto library = makeLibrary(int(state.range(0)));
    TLanguage_Pack pack;
    SilentPrompter prompter;
    LibraryArchive archive(pack, prompter);
    for (auto _ : state) {
        // The archive from the previous iteration is removed, so each export starts without one.
        QFile::remove(library->archive());
        if (!archive.exportLibrary(library->folder(), library->archive())
            || !archive.importLibrary(library->archive(), library->work())) {
            state.SkipWithError("export or import failed");
            break;
        }
    }
}
// Wall-clock time, so that work outside this thread counts.
BENCHMARK(BM_ArchiveExportImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Succeeds only when the program finishes within 60 seconds, exits normally and returns code 0; a
// timeout or crash counts as failure.
bool run(const QString &program, const QStringList &arguments, const QString &dir)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void BM_ZipUnzipTools(benchmark::State &state)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (zip.isEmpty() || unzip.isEmpty()) {
        state.SkipWithError("zip or unzip missing (tools/install-deps.sh installs them)");
        return;
    }
    auto library = makeLibrary(int(state.range(0)));
    for (auto _ : state) {
        QFile::remove(library->archive());
        // zip runs inside the library folder, so the archive holds bare file names. unzip -o
        // overwrites the files the previous iteration left in work.
        if (!run(zip, QStringList{QStringLiteral("-6"), QStringLiteral("-q"), library->archive()} + library->files,
                 library->folder())
            || !run(unzip, {QStringLiteral("-o"), QStringLiteral("-q"), library->archive(), QStringLiteral("-d"), library->work()},
                    library->root.path())) {
            state.SkipWithError("zip or unzip failed");
            break;
        }
    }
}
BENCHMARK(BM_ZipUnzipTools)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
