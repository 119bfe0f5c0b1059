/*
 * Checks how TLanguage_Pack reads a pack file into its numbered text table, and how it picks the
 * startup language. Each test writes a small pack into a temporary folder with the testfiles
 * helpers, loads it, and reads texts back by number through text(). Any number that has no text
 * reads "(Null)". The cases cover the leading bar rule, keys outside [Public], numbers past the
 * fixed table, key case and encodings, a pack that cannot be read, and the sys.ini setting that
 * chooses the pack at startup.
 */
#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "support/TestFiles.h"

using testfiles::readAll;
using testfiles::writeFile;

using namespace taroba;

class TestLanguagePack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leadingBar_data();
    void leadingBar();
    void missingKeysReadNull();
    void textsBeyondTheTableReadWhenAsked();
    void caseBlindKeysAndEncodings_data();
    void caseBlindKeysAndEncodings();
    void unreadablePackWarnsAndReadsNull();
    void startupLanguage_data();
    void startupLanguage();
};


// The bar is dropped only when the whole value is longer than two bytes in the code page. "|
// abc" (8 bytes) and "|中" (3 bytes) lose it. "|a" (2 bytes) and "|" (1 byte) keep it. "||a" (3
// bytes) loses only its first bar.
void TestLanguagePack::leadingBar_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bar, blanks, letters") << "|    abc" << "    abc";
    QTest::newRow("bar and one letter stays") << "|a" << "|a";
    // Lengths count in the 8-bit code page, where a Chinese character takes two bytes.
    QTest::newRow("bar and one double-byte character") << "|中" << "中";
    QTest::newRow("bar alone") << "|" << "|";
    QTest::newRow("two bars and a letter") << "||a" << "|a";
    QTest::newRow("no bar") << "abc" << "abc";
}

void TestLanguagePack::leadingBar()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.lan"));
    // The value is written as UTF-8 under key str_5 of [Public], so text(5) reads it back.
    writeFile(path, "[Public]\r\nstr_5=" + raw.toUtf8() + "\r\n");
    TLanguage_Pack pack;
    pack.LoadLanguagePack(path);
    QCOMPARE(pack.text(5), expected);
}

void TestLanguagePack::missingKeysReadNull()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("half.lan"));
    // str_3 sits under [Other], so only str_2 is taken and text(3) stays "(Null)".
    writeFile(path, "[Public]\r\nstr_2=Ports\r\n[Other]\r\nstr_3=not here\r\n");
    TLanguage_Pack pack;
    pack.languageId = 7;
    pack.LoadLanguagePack(path);
    QCOMPARE(pack.text(2), QStringLiteral("Ports"));
    QCOMPARE(pack.text(3), QStringLiteral("(Null)"));
    // The last number of the table and the first one past it both read "(Null)", yet the table
    // keeps its full TextCount size.
    QCOMPARE(pack.text(TLanguage_Pack::TextCount - 1), QStringLiteral("(Null)"));
    QCOMPARE(pack.text(TLanguage_Pack::TextCount), QStringLiteral("(Null)"));
    QCOMPARE(pack.texts.size(), TLanguage_Pack::TextCount);
    QCOMPARE(pack.languageId, 7); // loading never changes the language id

    // Loading a file that does not exist still clears the texts of the earlier load.
    pack.LoadLanguagePack(dir.filePath(QStringLiteral("absent.lan")));
    QCOMPARE(pack.text(2), QStringLiteral("(Null)"));
}

void TestLanguagePack::textsBeyondTheTableReadWhenAsked()
{
    // Texts added after the first 1001 are part of the table; a later load gives the new pack's text.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("more.lan"));
    // Because str_1699 fills text(TextCount - 1), TextCount is 1700 here, and str_1700 is the
    // first key past the table.
    writeFile(path, "[Public]\r\nstr_2=Ports\r\nstr_1050=Check library\r\nstr_1699=last\r\nstr_1700=beyond\r\n");
    TLanguage_Pack pack;
    pack.LoadLanguagePack(path);
    QCOMPARE(pack.text(1050), QStringLiteral("Check library"));
    QCOMPARE(pack.text(TLanguage_Pack::TextCount - 1), QStringLiteral("last"));
    QCOMPARE(pack.text(1051), QStringLiteral("(Null)"));
    // Past the table: up to the highest number the pack holds, gaps and beyond it "(Null)".
    QCOMPARE(pack.text(TLanguage_Pack::TextCount), QStringLiteral("beyond"));
    QCOMPARE(pack.text(TLanguage_Pack::TextCount + 1), QStringLiteral("(Null)"));

    // This is a second load into the same object. str_1700 of the first pack must no longer read.
    // str_1720 widens the table to 1721 entries, while str_99999 is not taken.
    writeFile(path, "[Public]\r\nstr_1050=Bibliothek\r\nstr_1720=Vermittlungen\r\nstr_99999=zu weit\r\n");
    pack.LoadLanguagePack(path);
    QCOMPARE(pack.text(1050), QStringLiteral("Bibliothek"));
    QCOMPARE(pack.text(1720), QStringLiteral("Vermittlungen"));
    QCOMPARE(pack.text(TLanguage_Pack::TextCount), QStringLiteral("(Null)"));
    QCOMPARE(pack.text(99999), QStringLiteral("(Null)")); // an outside pack cannot widen it without bound
    QCOMPARE(pack.texts.size(), 1721);
}

void TestLanguagePack::caseBlindKeysAndEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row writes text 10 in another form: an upper-case key, a lower-case section after a
    // UTF-8 byte order mark, and code-page bytes. All three must read as the same text.
    QTest::newRow("utf-8") << QByteArray("[Public]\r\nSTR_10=路由表维护\r\n");
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF[public]\r\nstr_10=路由表维护\r\n");
    QTest::newRow("code page") << QByteArray("[PUBLIC]\r\nStr_10=\xC2\xB7\xD3\xC9\xB1\xED\xCE\xAC\xBB\xA4\r\n");
}

void TestLanguagePack::caseBlindKeysAndEncodings()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.lan"));
    writeFile(path, bytes);
    TLanguage_Pack pack;
    pack.LoadLanguagePack(path);
    QCOMPARE(pack.text(10), QStringLiteral("路由表维护"));
}

void TestLanguagePack::unreadablePackWarnsAndReadsNull()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folder.lan"));
    QVERIFY(QDir().mkpath(path)); // a folder cannot be read as a pack
    RecordingPrompter prompter;
    TLanguage_Pack pack;
    // The prompter records the single warning the failed read raises, and the texts stay "(Null)".
    pack.LoadLanguagePack(path, &prompter);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Lang File Error!")});
    QCOMPARE(pack.text(2), QStringLiteral("(Null)"));
}

void TestLanguagePack::startupLanguage_data()
{
    QTest::addColumn<QByteArray>("sysIni");
    QTest::addColumn<int>("expectedId");
    QTest::addColumn<QString>("expectedText");
    // Without sys.ini the id is 0 and the Chinese pack loads. LangID 1 loads the English pack. Any
    // other number keeps its id but still loads Chinese. A value that is not a number reads as id
    // 0.
    QTest::newRow("no sys.ini") << QByteArray() << 0 << "中文";
    QTest::newRow("English") << QByteArray("[Lang]\r\nLangID=1\r\n") << 1 << "English";
    QTest::newRow("other value loads Chinese, keeps id") << QByteArray("[Lang]\r\nLangID=2\r\n") << 2 << "中文";
    QTest::newRow("not a number") << QByteArray("[Lang]\r\nLangID=xx\r\n") << 0 << "中文";
}

void TestLanguagePack::startupLanguage()
{
    QFETCH(QByteArray, sysIni);
    QFETCH(int, expectedId);
    QFETCH(QString, expectedText);
    QTemporaryDir dir;
    // The home path ends in a slash, and SelectStartupLanguage looks for both packs and sys.ini
    // under its INI folder.
    const QString home = dir.path() + QLatin1Char('/');
    // The packs are found whatever the case of their names.
    writeFile(home + QStringLiteral("INI/Lang_Chinese.LAN"), "[Public]\r\nstr_2=中文\r\n");
    writeFile(home + QStringLiteral("INI/LANG_english.lan"), "[Public]\r\nstr_2=English\r\n");
    if (!sysIni.isEmpty())
        writeFile(home + QStringLiteral("INI/sys.ini"), sysIni);
    TLanguage_Pack pack;
    pack.SelectStartupLanguage(home);
    QCOMPARE(pack.languageId, expectedId);
    QCOMPARE(pack.text(2), expectedText);
}

QTEST_GUILESS_MAIN(TestLanguagePack)
#include "tst_languagepack.moc"
