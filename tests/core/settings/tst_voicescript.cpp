/*
 * Tests VoiceScript, which keeps a voice script file as a list of byte lines and shows them in one
 * text field. An empty script is written as eight spaces and a CRLF. SaveScript updates the field
 * at once, while a stream save leaves it unchanged until saved() is called. Loading accepts CR, LF
 * or CRLF ends and keeps bytes the code page cannot read, and saving writes CRLF. setText refuses
 * text outside the code page, and a missing file is reported without touching the text. The shared
 * table contract checks finish the suite.
 */
#include "support/TableContract.h"
#include "support/TestFiles.h"

#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/VoiceScript.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace taroba;

class TestVoiceScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyScriptIsSavedAsEightSpaces();
    void linesRoundTrip_data();
    void linesRoundTrip();
    void editsAreRefusedOutsideTheCodePage();
    void missingFileIsReportedAndClearEmpties();
    void tableContract();

private:
    // Shared by every test function; the pack is never loaded here, and prompter messages build up
    // across tests, which is why the missing-file test clears them first.
    TLanguage_Pack m_pack;
    RecordingPrompter m_prompter;
};

void TestVoiceScript::emptyScriptIsSavedAsEightSpaces()
{
    VoiceScript script(m_pack, m_prompter);
    QVERIFY(script.isEmpty());
    QSignalSpy changed(&script, &VoiceScript::textChanged);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hivr.cfg"));
    // Writing to a path updates the field at once and emits textChanged exactly once.
    QVERIFY(script.SaveScript(path));
    QCOMPARE(testfiles::readAll(path), QByteArray("        \r\n"));
    // The field shows what was written.
    QCOMPARE(script.text(), QStringLiteral("        "));
    QCOMPARE(changed.size(), 1);

    // A script emptied by the user is written the same way. Writing it for a check or a compare
    // leaves the field alone; the library's save then shows what the file holds.
    QVERIFY(script.setText(QString()));
    changed.clear();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(script.save(buffer, nullptr));
    QCOMPARE(buffer.data(), QByteArray("        \r\n"));
    QVERIFY(script.isEmpty());
    QCOMPARE(changed.size(), 0);
    // Must follow a successful stream save: only here do the eight spaces reach the field, with
    // one textChanged.
    script.saved();
    QCOMPARE(script.text(), QStringLiteral("        "));
    QCOMPARE(changed.size(), 1);
}

void TestVoiceScript::linesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("lineCount");

    QTest::newRow("CR LF lines") << QByteArray("1=menu\r\n2=music\r\n") << QByteArray("1=menu\r\n2=music\r\n") << 2;
    // A bare LF, a bare CR and a missing final end each close one line, so three lines come back,
    // each ended with CRLF.
    QTest::newRow("bare ends and no last end") << QByteArray("a\nb\rc") << QByteArray("a\r\nb\r\nc\r\n") << 3;
    // The final CRLF ends the last empty line rather than starting a fourth, so the count is
    // three: "a" and two empty lines.
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\r\n") << QByteArray("a\r\n\r\n\r\n") << 3;
    QTest::newRow("bytes the code page cannot read")
        << QByteArray("\xC4\xE3\xBA\xC3 \x81\x20\xFF\r\n") << QByteArray("\xC4\xE3\xBA\xC3 \x81\x20\xFF\r\n") << 1;
}

void TestVoiceScript::linesRoundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(int, lineCount);

    VoiceScript script(m_pack, m_prompter);
    QBuffer in;
    in.setData(file);
    QVERIFY(script.load(in, QStringLiteral("hivr.cfg")));
    QCOMPARE(script.lines().size(), lineCount);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(script.save(out, nullptr));
    QCOMPARE(out.data(), saved);

    // The text the page shows comes back as the same lines.
    if (!file.contains('\x81')) {
        const QList<QByteArray> before = script.lines();
        // Appending and then chopping one character makes two real text changes, so the lines are
        // rebuilt from the text twice and must equal the lines first read.
        QVERIFY(script.setText(script.text() + QLatin1Char('x')));
        QVERIFY(script.setText(script.text().chopped(1)));
        QCOMPARE(script.lines(), before);
    }
}

void TestVoiceScript::editsAreRefusedOutsideTheCodePage()
{
    VoiceScript script(m_pack, m_prompter);
    QVERIFY(script.setText(QString::fromUtf8("欢迎致电\n按1")));
    QCOMPARE(script.lines().size(), 2);
    QSignalSpy changed(&script, &VoiceScript::textChanged);
    // The character lies outside the code page, so the whole edit is refused, with the text and
    // textChanged left untouched.
    QVERIFY(!script.setText(QString::fromUtf8("欢迎😀")));
    QCOMPARE(script.text(), QString::fromUtf8("欢迎致电\n按1"));
    QCOMPARE(changed.size(), 0);
}

void TestVoiceScript::missingFileIsReportedAndClearEmpties()
{
    VoiceScript script(m_pack, m_prompter);
    QVERIFY(script.setText(QStringLiteral("keep")));
    QTemporaryDir dir;
    m_prompter.messages.clear();
    // A missing file fails with one message and leaves the text as it was.
    QVERIFY(!script.LoadScript(dir.filePath(QStringLiteral("hivr.cfg"))));
    QCOMPARE(m_prompter.messages.size(), 1);
    QCOMPARE(script.text(), QStringLiteral("keep"));
    script.ClearScript();
    QVERIFY(script.isEmpty());
    // The name is the bare file name, not the temporary path it was loaded from.
    QCOMPARE(script.fileName(), QStringLiteral("hivr.cfg"));
}

void TestVoiceScript::tableContract()
{
    VoiceScript script(m_pack, m_prompter);
    tablecontract::checkModels(script, testfiles::readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/hivr.cfg")));
    tablecontract::checkRoundTrip(script);
    tablecontract::checkFailingSave(script);
    // Here an empty file, and one ending in an empty line, both pass with true and no expected
    // message text, unlike the password table, whose empty file fails.
    tablecontract::checkBrokenFile(script, m_prompter, {QByteArray(), true, {}});
    tablecontract::checkBrokenFile(script, m_prompter, {QByteArray("1=menu\r\n\r\n"), true, {}});
}

QTEST_GUILESS_MAIN(TestVoiceScript)
#include "tst_voicescript.moc"
