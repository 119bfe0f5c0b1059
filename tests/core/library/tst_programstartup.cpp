/*
 * Tests ProgramStartup against a program folder built in a temporary directory. Each case writes
 * three language packs and an optional sys.ini, builds a startup over that folder, and checks four
 * things: the code page it applies, the settings it reads back, the pack it loads and the library
 * it builds. The code page lives in TextCodec for the whole process, so cleanup sets GBK again
 * after each row; otherwise a Big5 case would carry over into the next.
 */
#include "core/base/TextCodec.h"
#include "core/library/LibrarySet.h"
#include "core/library/ProgramStartup.h"
#include "support/RecordingPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;

// The start both front ends share: the code page named by the settings file, the language pack of
// the start, every table of a library made once.
class TestProgramStartup : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TextCodec::setAnsi("GBK"); }
    void codePageAndLanguage_data();
    void codePageAndLanguage();
    void libraryMadeOnce();
};

namespace {

// Parent folders are made first, so a path under a not yet existing ini folder still works; false
// comes back when the open fails or fewer bytes are written than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A program folder whose packs say which one they are in text 1.
bool writeProgramFolder(const QString &home, const QByteArray &sysIni)
{
    // The index in this list is the language id each pack is written as, and text 1 of each reads
    // "pack <id>", so text 1 tells which file was loaded.
    const char *packs[] = {"lang_chinese.lan", "lang_English.lan", "Lang_ChineseBig5.lan"};
    for (int id = 0; id < 3; ++id)
        if (!writeFile(home + QStringLiteral("/ini/") + QLatin1String(packs[id]),
                       "[Public]\r\nstr_1=pack " + QByteArray::number(id) + "\r\n"))
            return false;
    // Only a null array skips sys.ini; an empty but non-null one would still write an empty file.
    return sysIni.isNull() || writeFile(home + QStringLiteral("/ini/sys.ini"), sysIni);
}

} // namespace

void TestProgramStartup::codePageAndLanguage_data()
{
    QTest::addColumn<QByteArray>("sysIni");
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("unknown");
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QString>("user");

    // The login name is stored as Big5 bytes, so it reads back as 管理員 only if the settings are
    // decoded again with the Big5 code page named in the same file.
    const QByteArray big5User = QStringEncoder("Big5").encode(QStringLiteral("管理員"));
    QTest::newRow("no settings file") << QByteArray() << QByteArray("GBK") << "" << "pack 0" << "";
    QTest::newRow("Big5 and English; the file read again in Big5")
        << QByteArray("[Sys]\r\ncodePage=Big5\r\n[Lang]\r\nLangID=1\r\n[loginParam]\r\nloginName=" + big5User + "\r\n")
        << QByteArray("Big5") << "" << "pack 1" << QStringLiteral("管理員");
    QTest::newRow("unknown code page told, GBK used")
        << QByteArray("[Sys]\r\ncodePage=klingon\r\n") << QByteArray("GBK") << "klingon" << "pack 0" << "";
    // LangID 2 is the Big5 pack, yet text 1 must read pack 0: the startup language for that id is
    // the Chinese pack.
    QTest::newRow("Traditional Chinese starts in Chinese")
        << QByteArray("[Lang]\r\nLangID=2\r\n") << QByteArray("GBK") << "" << "pack 0" << "";
}

void TestProgramStartup::codePageAndLanguage()
{
    QFETCH(QByteArray, sysIni);
    QFETCH(QByteArray, codePage);
    QFETCH(QString, unknown);
    QFETCH(QString, pack);
    QFETCH(QString, user);
    QTemporaryDir dir;
    QVERIFY(writeProgramFolder(dir.path(), sysIni));
    ProgramStartup startup{ProgramFolder(dir.path())};
    // The returned text is the code page name that was not recognised, and empty when the name was
    // known or absent.
    QCOMPARE(startup.applyCodePage(), unknown);
    QCOMPARE(TextCodec::ansi().name(), codePage);
    QCOMPARE(startup.settings().readString(QStringLiteral("loginParam"), QStringLiteral("loginName")), user);
    RecordingPrompter prompter;
    startup.loadStartupLanguage(&prompter);
    QCOMPARE(startup.pack().text(1), pack);
    QVERIFY(!startup.pack().loadedPath().isEmpty());
}

void TestProgramStartup::libraryMadeOnce()
{
    QTemporaryDir dir;
    QVERIFY(writeProgramFolder(dir.path(), QByteArray()));
    ProgramStartup startup{ProgramFolder(dir.path())};
    RecordingPrompter prompter;
    startup.loadLanguage(1, &prompter);
    QCOMPARE(startup.pack().languageId, 1);
    QCOMPARE(startup.pack().text(1), QStringLiteral("pack 1"));
    // The library is not built until first asked for; the second call must hand back the very same
    // object, not a new one.
    QVERIFY(!startup.hasLibrary());
    LibrarySet &first = startup.library(prompter);
    QVERIFY(startup.hasLibrary());
    QCOMPARE(&startup.library(prompter), &first);
    QVERIFY(!first.tables().tables().isEmpty());
}

QTEST_GUILESS_MAIN(TestProgramStartup)
#include "tst_programstartup.moc"
