// A save killed at any moment leaves the whole old library or the whole new one, never a mix and
// never a file cut short, once the next use of the folder has finished or dropped what the kill
// interrupted. taroba resave is killed at random points of its run.

#include "core/base/TextCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <map>

#include "support/EditedSamples.h"
#include "support/TestFiles.h"

using testfiles::readAll;
using testfiles::writeFile;

namespace {

const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples");
const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR);
constexpr int kKills = 30;

using Files = std::map<QString, QByteArray>; // name as found in the folder -> bytes

Files filesOf(const QString &folder)
{
    Files files;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        files[name] = readAll(folder + QLatin1Char('/') + name);
    return files;
}

const QByteArray *findCaseBlind(const Files &files, const QString &name)
{
    for (const auto &[n, bytes] : files)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &bytes;
    return nullptr;
}

} // namespace

class TestResaveInterrupted : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void killedSaveLeavesWholeFiles();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    QProcess *startResave(const QString &target);
    // A library unlike the sample one that still opens: names and values changed, the host
    // settings under the spelling of a slot save.
    void writeOlderLibrary(const QString &folder);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestResaveInterrupted::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const QString &name : QDir(kSamples).entryList(QDir::Files))
        writeFile(path(QStringLiteral("source/")) + name, readAll(kSamples + QLatin1Char('/') + name));
}

QProcess *TestResaveInterrupted::startResave(const QString &target)
{
    auto *process = new QProcess(this);
    process->setProgram(kProgram + QStringLiteral("/taroba"));
    // From a copy: a killed run may leave its lock file in the folder it read.
    process->setArguments({QStringLiteral("--home"), kProgram, QStringLiteral("resave"), path(QStringLiteral("source")),
                           target});
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start();
    return process;
}

void TestResaveInterrupted::writeOlderLibrary(const QString &folder)
{
    const taroba::TextCodec gbk("GBK");
    for (const auto &[name, change] : editedsamples::edits()) {
        const QString text = gbk.toUnicode(readAll(kSamples + QLatin1Char('/') + name));
        QVERIFY2(text.contains(change.at(0)), qPrintable(name));
        QString older = text;
        older.replace(change.at(0), change.at(1));
        const QString target = name == QLatin1String("sys.cfg") ? QStringLiteral("Sys.cfg") : name;
        writeFile(folder + QLatin1Char('/') + target, gbk.fromUnicode(older));
    }
}

void TestResaveInterrupted::killedSaveLeavesWholeFiles()
{
    // What an uninterrupted save writes, and how long the whole run takes.
    QList<qint64> runs;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        std::unique_ptr<QProcess> process(startResave(path(QStringLiteral("new"))));
        QVERIFY(process->waitForStarted());
        clock.start();
        QVERIFY(process->waitForFinished(20000));
        runs << clock.nsecsElapsed();
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QVERIFY2(process->exitCode() == 0, process->readAll().constData());
    }
    std::sort(runs.begin(), runs.end());
    const qint64 runNs = runs.at(1);
    const Files newer = filesOf(path(QStringLiteral("new")));
    QVERIFY(!newer.empty());

    writeOlderLibrary(path(QStringLiteral("old")));
    const Files older = filesOf(path(QStringLiteral("old")));
    {
        QProcess check;
        check.start(kProgram + QStringLiteral("/taroba"),
                    {QStringLiteral("--home"), kProgram, QStringLiteral("check"), path(QStringLiteral("old"))});
        QVERIFY(check.waitForFinished(20000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
    }
    for (const auto &[name, bytes] : newer) {
        const QByteArray *before = findCaseBlind(older, name);
        QVERIFY2(before && *before != bytes, qPrintable(name + QLatin1String(": the older library must differ")));
    }

    // Kill points spread over the whole run, most of them near its end where the files are written.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u, a run takes %lld us", seed, runNs / 1000);
    QRandomGenerator random(seed);
    int replaced = 0;
    for (int i = 0; i < kKills; ++i) {
        const QString target = path(QStringLiteral("out%1").arg(i));
        for (const auto &[name, bytes] : older)
            writeFile(target + QLatin1Char('/') + name, bytes);
        const qint64 delayUs = i % 5 == 0 ? qint64(random.bounded(double(runNs / 1000)))
                                          : qint64(runNs / 1000 * (0.6 + random.bounded(0.5)));
        std::unique_ptr<QProcess> process(startResave(target));
        process->setStandardOutputFile(QProcess::nullDevice());
        QVERIFY(process->waitForStarted());
        QThread::usleep(std::max<qint64>(delayUs, 0));
        process->kill();
        QVERIFY(process->waitForFinished(20000));

        // The next use of the folder finishes a replace the kill cut short, or drops it.
        QProcess check;
        check.start(kProgram + QStringLiteral("/taroba"), {QStringLiteral("--home"), kProgram, QStringLiteral("check"), target});
        QVERIFY(check.waitForFinished(20000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());

        // Then the folder holds the whole old library or the whole new one, and nothing else.
        const Files found = filesOf(target);
        int fromNew = 0;
        int fromOld = 0;
        for (const auto &[name, bytes] : found) {
            const QByteArray *old = findCaseBlind(older, name);
            const QByteArray *written = findCaseBlind(newer, name);
            if (old && bytes == *old)
                ++fromOld;
            else if (written && bytes == *written)
                ++fromNew;
            else
                QFAIL(qPrintable(QStringLiteral("kill %1 after %2 us: %3 is neither the old nor the new file (%4 bytes)")
                                     .arg(i)
                                     .arg(delayUs)
                                     .arg(name)
                                     .arg(bytes.size())));
        }
        QCOMPARE(found.size(), newer.size());
        QVERIFY2(fromNew == 0 || fromOld == 0, qPrintable(QStringLiteral("kill %1: a mix of both libraries").arg(i)));
        if (fromNew > 0 && delayUs < runNs / 1000)
            ++replaced;
    }
    qInfo("%d of %d killed saves had replaced the library", replaced, kKills);
}

QTEST_GUILESS_MAIN(TestResaveInterrupted)
#include "tst_resaveinterrupted.moc"
