/*
 * Runs the shared table contract checks by driving a LibraryTable through in-memory QBuffer
 * devices. saved() and loaded() wrap save and load so that each check can compare bytes, load
 * outcomes and prompter messages. The round-trip and model checks reuse bytes from a valid
 * fixture. The broken-file check matches the expected message fragments in order. The failing-save
 * check uses a device built from half the save's size, then an atomic save whose writer reports
 * failure after writing.
 */
#include "support/TableContract.h"

#include "core/base/AtomicSave.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/grid/StringGrid.h"
#include "support/FailingDevice.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tablecontract {

using namespace taroba;

namespace {

// Returns an empty array when the save fails, so callers read "empty" as "did not save".
QByteArray saved(LibraryTable &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    const bool ok = table.save(buffer, &error);
    if (!ok)
        qWarning("save failed: %s", qPrintable(error));
    return ok ? buffer.data() : QByteArray();
}

bool loaded(LibraryTable &table, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return table.load(buffer, QStringLiteral("fixture/") + table.fileName());
}

} // namespace

void checkRoundTrip(LibraryTable &table)
{
    const QByteArray first = saved(table);
    QVERIFY2(!first.isEmpty(), "the table saves");
    // Reset before loading so that the second save reflects only what the first bytes carried.
    table.reset();
    QVERIFY2(loaded(table, first), "what the table wrote loads back");
    const QByteArray second = saved(table);
    QCOMPARE(second, first);
}

void checkModels(LibraryTable &table, const QByteArray &validFile)
{
    // The testers live until the function returns, so they watch the grids through both loads, the
    // reset and the save.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (StringGrid *grid : table.grids())
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            grid, QAbstractItemModelTester::FailureReportingMode::QtTest));
    QVERIFY(loaded(table, validFile));
    table.reset();
    QVERIFY(loaded(table, validFile));
    QVERIFY(!saved(table).isEmpty());
}

void checkBrokenFile(LibraryTable &table, RecordingPrompter &prompter, const BrokenFile &file)
{
    // Clearing first keeps messages from earlier calls out of the match.
    prompter.messages.clear();
    QCOMPARE(loaded(table, file.bytes), file.loads);
    const QStringList texts = prompter.texts();
    // from moves past each match, so fragments must appear in order and in distinct messages: with
    // fragments A and B, A in message 0 and B in message 2 passes, but B before A fails.
    int from = 0;
    for (const QString &fragment : file.messageFragments) {
        int found = -1;
        for (int i = from; i < texts.size(); ++i)
            if (texts.at(i).contains(fragment)) {
                found = i;
                break;
            }
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("no message holds \"%1\"; messages: %2")
                                            .arg(fragment, texts.join(QStringLiteral(" | ")))));
        from = found + 1;
    }
    // With no expected fragments, any recorded message fails the test.
    if (file.messageFragments.isEmpty())
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QStringLiteral(" | "))));
}

void checkFailingSave(LibraryTable &table)
{
    const QByteArray whole = saved(table);
    QVERIFY(!whole.isEmpty());
    // For a one-byte save, half the size would be zero, so the device check is skipped.
    if (whole.size() > 1) {
        testsupport::FailingDevice device(whole.size() / 2);
        QString error;
        QVERIFY2(!table.save(device, &error), "a device that fails part-way fails the save");
        QVERIFY(!error.isEmpty());
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(table.fileName());
    const QByteArray previous("previous contents\r\n");
    testfiles::writeFile(path, previous);
    QString error;
    // The writer lets the table write fully and then returns false, so the previous file must
    // survive a failure that comes after bytes were written.
    const bool ok = saveAtomically(
        path,
        [&table](QIODevice &device, QString *why) {
            // The table writes, then the writing fails before the file is complete.
            if (!table.save(device, why))
                return false;
            *why = QStringLiteral("interrupted");
            return false;
        },
        &error);
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("interrupted"));
    QCOMPARE(testfiles::readAll(path), previous);
}

} // namespace tablecontract
