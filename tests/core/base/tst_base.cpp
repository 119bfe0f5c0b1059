/*
 * Tests the core base helpers: TextCodec conversion and the process-wide ansi code page,
 * ProfileIni reading and writing of ini text, case-blind path lookup, and how ProgramFolder takes
 * the --home option. Each *_data function supplies rows that its partner fetches by column name. A
 * ProfileIni is used in two ways: over bytes set with setBytes and read back with bytes, or bound
 * to a path, where each write is saved to the file. The file tests check the on-disk text, what
 * happens to text that other holders of the file wrote, refused writes that leave the file as it
 * was, and failure when a folder takes the file's place.
 */
#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/base/ProgramFolder.h"
#include "core/base/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;

class TestBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codecRoundTrip();
    void codecReportsUnconvertible();
    void unknownCodePageKeepsGbk();

    void iniRead_data();
    void iniRead();
    void iniReadInteger_data();
    void iniReadInteger();
    void iniWriteKeepsOtherLines_data();
    void iniWriteKeepsOtherLines();
    void iniReadsBackEveryWrite();
    void iniSavesAtomicallyAndReloads();
    void iniWriteKeepsWhatOthersWrote();
    void iniRefusesLineBreaks_data();
    void iniRefusesLineBreaks();
    void iniGarbageNeverCrashes();

    void caseBlindLookup();
    void programFolderFromHomeOption();
};

void TestBase::codecRoundTrip()
{
    const TextCodec gbk("GBK");
    QVERIFY(gbk.isValid());
    const QString text = QStringLiteral("端口维护 Port 1");
    bool ok = false;
    const QByteArray bytes = gbk.fromUnicode(text, &ok);
    QVERIFY(ok);
    QCOMPARE(bytes.size(), 15); // four double-byte characters and seven ASCII
    QCOMPARE(gbk.toUnicode(bytes, &ok), text);
    QVERIFY(ok);
}

void TestBase::codecReportsUnconvertible()
{
    const TextCodec gbk("GBK");
    bool ok = true;
    gbk.toUnicode(QByteArray("\x81", 1), &ok); // a lead byte without its trail
    // ok starts as true, so a false value can only come from the conversion itself.
    QVERIFY(!ok);
    ok = true;
    // This character is outside GBK, so converting it must report a failure.
    gbk.fromUnicode(QStringLiteral("\U0001F600"), &ok);
    QVERIFY(!ok);
}

void TestBase::unknownCodePageKeepsGbk()
{
    // An unknown name is refused and the current page, GBK, stays.
    QVERIFY(!TextCodec::setAnsi("no-such-code-page"));
    QCOMPARE(TextCodec::ansi().name(), QByteArray("GBK"));
    QVERIFY(TextCodec::setAnsi("Big5"));
    QCOMPARE(TextCodec::ansi().name(), QByteArray("Big5"));
    // The ansi page is process-wide and other tests here encode with it, so GBK is set back before
    // the test ends.
    QVERIFY(TextCodec::setAnsi("GBK"));
}

void TestBase::iniRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // The tests pass "<d>" as the default of readString, so an expected "<d>" means the key was
    // not found.
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("[Sys]\r\nLan=1\r\n") << "Sys" << "Lan" << "1";
    QTest::newRow("case-blind section and key") << QByteArray("[sYs]\r\nlAN=2\r\n") << "SYS" << "lan" << "2";
    // Both the repeated k in [A] and the k of the later section [a] lose to the first k.
    QTest::newRow("first match wins") << QByteArray("[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n") << "A" << "k" << "1";
    QTest::newRow("trimmed") << QByteArray("[A]\r\n  k  =   v w  \r\n") << "A" << "k" << "v w";
    QTest::newRow("double quotes removed") << QByteArray("[A]\r\nk=\"  x \"\r\n") << "A" << "k" << "  x ";
    QTest::newRow("single quotes removed") << QByteArray("[A]\r\nk='y'\r\n") << "A" << "k" << "y";
    // Only the outer pair of quotes is removed, leaving the inner pair.
    QTest::newRow("only one pair removed") << QByteArray("[A]\r\nk=\"\"z\"\"\r\n") << "A" << "k" << "\"z\"";
    QTest::newRow("unmatched quotes kept") << QByteArray("[A]\r\nk=\"z'\r\n") << "A" << "k" << "\"z'";
    QTest::newRow("missing key") << QByteArray("[A]\r\nk=1\r\n") << "A" << "j" << "<d>";
    QTest::newRow("key of another section") << QByteArray("[A]\r\nk=1\r\n[B]\r\n") << "B" << "k" << "<d>";
    QTest::newRow("LF only") << QByteArray("[A]\nk=1\n") << "A" << "k" << "1";
    QTest::newRow("value with equals") << QByteArray("[A]\r\nk=a=b\r\n") << "A" << "k" << "a=b";
    // A later section with the same name, in any case, is not joined to the first one, so j is not
    // found under A.
    QTest::newRow("keys of a later section of the same name unread")
        << QByteArray("[A]\r\nk=1\r\n[a]\r\nj=2\r\n") << "A" << "j" << "<d>";
    QTest::newRow("first of two keys differing in case") << QByteArray("[A]\r\nk=1\r\nK=2\r\n") << "A" << "K" << "1";
    QTest::newRow("key before every section unread") << QByteArray("k=1\r\n[A]\r\n") << "A" << "k" << "<d>";
    QTest::newRow("comment holding an equals sign") << QByteArray("[A]\r\n;k=1\r\n") << "A" << "k" << "<d>";
    // Blanks around the section and key names are ignored both in the names asked for and in the
    // file.
    QTest::newRow("blanks around names asked and written")
        << QByteArray("[ A ]\r\n  k  =  v  \r\n") << " a" << "K " << "v";
    // The bytes are in the ansi page, and the upper and lower case Greek letters match, so
    // case-blind matching also covers letters beyond ASCII.
    QTest::newRow("non-ASCII names case-blind")
        << TextCodec::ansi().fromUnicode(QStringLiteral("[\u03A3]\r\n\u03BB=1\r\n")) << QStringLiteral("\u03C3")
        << QStringLiteral("\u039B") << "1";
    // An opening bracket without its closing one still starts section A.
    QTest::newRow("section without closing bracket") << QByteArray("[A\r\nk=1\r\n") << "A" << "k" << "1";
    // A 3000-character value reads back cut to its first 2047 characters.
    QTest::newRow("capped at 2047") << QByteArray("[A]\r\nk=" + QByteArray(3000, 'x') + "\r\n") << "A" << "k"
                                    << QString(2047, QLatin1Char('x'));
}

void TestBase::iniRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    ProfileIni ini;
    ini.setBytes(file);
    QCOMPARE(ini.readString(section, key, QStringLiteral("<d>")), expected);
}

void TestBase::iniReadInteger_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << "7" << 7;
    QTest::newRow("negative") << "-3" << -3;
    // Leading digits are read until the first non-digit, text and empty values give 0, and only a
    // missing key gives the default 5.
    QTest::newRow("leading digits") << "12abc" << 12;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestBase::iniReadInteger()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    ProfileIni ini;
    ini.setBytes("[Sys]\r\nLan=" + value.toLatin1() + "\r\n");
    // A missing key returns the default passed in, here 5.
    QCOMPARE(ini.readInteger(QStringLiteral("Sys"), QStringLiteral("Lan"), 5), expected);
    QCOMPARE(ini.readInteger(QStringLiteral("Sys"), QStringLiteral("Missing"), 5), 5);
}

void TestBase::iniWriteKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    // The key is matched regardless of case but keeps its spelling Lan; the blanks around '=' are
    // dropped, and the LF-only line after it stays as it was.
    QTest::newRow("replace in place")
        << QByteArray("; note\r\n[Sys]\r\nLan = 0\r\nx=1\n[Other]\r\n") << "sys" << "LAN"
        << QByteArray("; note\r\n[Sys]\r\nLan=9\r\nx=1\n[Other]\r\n");
    // A new key goes after the last key of its section, before the blank line that ends it.
    QTest::newRow("missing key at end of its section")
        << QByteArray("[Sys]\r\na=1\r\n\r\n[Other]\r\nb=2\r\n") << "Sys" << "Lan"
        << QByteArray("[Sys]\r\na=1\r\nLan=9\r\n\r\n[Other]\r\nb=2\r\n");
    // The unterminated last line gets CRLF before the new section is appended.
    QTest::newRow("missing section at end of file")
        << QByteArray("[A]\r\na=1") << "Sys" << "Lan" << QByteArray("[A]\r\na=1\r\n[Sys]\r\nLan=9\r\n");
    QTest::newRow("empty file") << QByteArray() << "Sys" << "Lan" << QByteArray("[Sys]\r\nLan=9\r\n");
}

void TestBase::iniWriteKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);
    ProfileIni ini;
    ini.setBytes(before);
    // Every row writes the value 9.
    QVERIFY(ini.writeString(section, key, QStringLiteral("9")));
    QCOMPARE(ini.bytes(), after);
}

void TestBase::iniReadsBackEveryWrite()
{
    // Writes that insert lines move every line after them: each value written and each one before
    // reads back, and the text is what the writes made of it.
    ProfileIni ini;
    // Traced: x goes after a=1; section C is appended at the end; b/B and a/A match the existing
    // keys regardless of case and change them to 5 and 6; y follows x, leaving a blank line before
    // [B].
    ini.setBytes("[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n");
    QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("3")));
    QVERIFY(ini.writeString(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("4")));
    QVERIFY(ini.writeString(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("5")));
    QVERIFY(ini.writeString(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("6")));
    QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("7")));
    QCOMPARE(ini.bytes(), QByteArray("[A]\r\na=6\r\nx=3\r\ny=7\r\n\r\n[B]\r\nb=5\r\n[C]\r\nc=4\r\n"));
    const struct
    {
        const char *section, *key, *value;
        int line;
    } expected[] = {{"A", "a", "6", 2}, {"A", "x", "3", 3}, {"A", "y", "7", 4}, {"B", "b", "5", 7}, {"C", "c", "4", 9}};
    for (const auto &e : expected) {
        QCOMPARE(ini.readString(QLatin1String(e.section), QLatin1String(e.key)), QLatin1String(e.value));
        QCOMPARE(ini.lineOf(QLatin1String(e.section), QLatin1String(e.key)), e.line);
    }
    // Sections come in file order with their spelling from the file, and keys are looked up with a
    // lower case section name.
    QCOMPARE(ini.sections(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(ini.keys(QStringLiteral("a")), (QStringList{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y")}));
}

void TestBase::iniSavesAtomicallyAndReloads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys.ini"));
    {
        // Writes through a path are saved to the file; the scope ends this object before the file
        // is opened again.
        ProfileIni ini(path);
        QVERIFY(ini.writeString(QStringLiteral("loginParam"), QStringLiteral("hostIP"), QStringLiteral("10.0.0.2")));
        QVERIFY(ini.writeString(QStringLiteral("Sys"), QStringLiteral("Lan"), QStringLiteral("中文")));
    }
    ProfileIni again(path);
    QCOMPARE(again.readString(QStringLiteral("LOGINPARAM"), QStringLiteral("hostip")), QStringLiteral("10.0.0.2"));
    QCOMPARE(again.readString(QStringLiteral("Sys"), QStringLiteral("Lan")), QStringLiteral("中文"));
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Non-ASCII text is stored in the ansi page, not in UTF-8.
    QVERIFY(raw.readAll().contains(TextCodec::ansi().fromUnicode(QStringLiteral("中文"))));

    // A folder where the file should be cannot be saved over, and the folder stays.
    QDir(dir.path()).mkdir(QStringLiteral("blocked.ini"));
    // A folder named like the file makes the save fail, and lastError explains why.
    ProfileIni blocked(dir.filePath(QStringLiteral("blocked.ini")));
    QVERIFY(!blocked.writeString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")));
    QVERIFY(!blocked.lastError().isEmpty());
}

void TestBase::iniRefusesLineBreaks_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each row puts a CR or LF into the value, key or section, which would otherwise add or change
    // lines of the file.
    QTest::newRow("value with a new section") << "loginParam" << "hostIP" << "127.0.0.1\n[evil]\nhost=127.0.0.99";
    QTest::newRow("value with a carriage return") << "loginParam" << "loginName" << "admin\rpassWord=x";
    QTest::newRow("key") << "loginParam" << "hostIP\nx" << "1";
    QTest::newRow("section") << "loginParam]\n[evil" << "hostIP" << "1";
}

void TestBase::iniRefusesLineBreaks()
{
    // For every caller: the file is never written, in part or in whole.
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys.ini"));
    const QByteArray before = "[loginParam]\r\nhostIP=10.0.0.1\r\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    ProfileIni ini(path);
    // The write is refused with an error that names the line break, and the file below keeps its
    // old bytes.
    QVERIFY(!ini.writeString(section, key, value));
    QVERIFY(ini.lastError().contains(QLatin1String("line break")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    ProfileIni memory;
    // In memory the same write is refused too and leaves the text empty.
    QVERIFY(!memory.writeString(section, key, value));
    QCOMPARE(memory.bytes(), QByteArray());
}

void TestBase::iniWriteKeepsWhatOthersWrote()
{
    // The main window reads the settings file at start and writes the language back on close; what
    // another holder of the file wrote meanwhile must survive that write.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys.ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[loginParam]\r\nhostIP=10.0.0.1\r\n[Sys]\r\nLan=0\r\n");
    }
    // early reads the file before other writes to it, as a window opened at start would.
    ProfileIni early(path);
    ProfileIni other(path);
    QVERIFY(other.writeString(QStringLiteral("loginParam"), QStringLiteral("hostIP"), QStringLiteral("10.0.0.9")));
    QVERIFY(other.writeString(QStringLiteral("loginParam"), QStringLiteral("loginName"), QStringLiteral("op")));
    QVERIFY(early.writeString(QStringLiteral("Sys"), QStringLiteral("Lan"), QStringLiteral("2")));
    // After its own write, early also sees the host that other wrote, so the write took in the
    // current file first.
    QCOMPARE(early.readString(QStringLiteral("loginParam"), QStringLiteral("hostIP")), QStringLiteral("10.0.0.9"));
    const ProfileIni again(path);
    QCOMPARE(again.readString(QStringLiteral("loginParam"), QStringLiteral("hostIP")), QStringLiteral("10.0.0.9"));
    QCOMPARE(again.readString(QStringLiteral("loginParam"), QStringLiteral("loginName")), QStringLiteral("op"));
    QCOMPARE(again.readInteger(QStringLiteral("Sys"), QStringLiteral("Lan"), -1), 2);

    // A file that can no longer be read is not written, and what was read before stays readable.
    QVERIFY(QFile::remove(path));
    // A folder now takes the place of the file, so the next write must fail.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sys.ini")));
    QVERIFY(!early.writeString(QStringLiteral("Sys"), QStringLiteral("Lan"), QStringLiteral("1")));
    QVERIFY(!early.lastError().isEmpty());
    // What early had read before the failure still reads back.
    QCOMPARE(early.readString(QStringLiteral("loginParam"), QStringLiteral("hostIP")), QStringLiteral("10.0.0.9"));
}

void TestBase::iniGarbageNeverCrashes()
{
    QByteArray junk;
    // 131 is odd, so every run of 256 bytes holds each byte value once, including CR, LF, brackets
    // and '='; 4096 bytes give 16 such runs.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 131 + 7) % 256));
    // The tail holds stray brackets, a section left unclosed and a last line without a line end;
    // after it [Sys still opens section Sys, so Lan reads as 1.
    junk += "\r\n[\r\n=\r\n]=[\r\n[Sys\r\nLan=1";
    ProfileIni ini;
    ini.setBytes(junk);
    QCOMPARE(ini.readInteger(QStringLiteral("Sys"), QStringLiteral("Lan"), 0), 1);
    // The result of the write is not checked; only the value read back after it matters.
    ini.writeString(QStringLiteral("Sys"), QStringLiteral("Lan"), QStringLiteral("2"));
    QCOMPARE(ini.readInteger(QStringLiteral("Sys"), QStringLiteral("Lan"), 0), 2);
}

void TestBase::caseBlindLookup()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Data/lib_a")));
    QFile f(dir.filePath(QStringLiteral("Data/lib_a/tp.csv")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Each part of the path is matched regardless of case, and the result carries the spelling
    // found on disk.
    const QString found = findCaseBlind(dir.path(), QStringLiteral("data/LIB_A/TP.csv"));
    QCOMPARE(found, dir.filePath(QStringLiteral("Data/lib_a/tp.csv")));
    // A base path that ends in a slash is accepted.
    QVERIFY(existsCaseBlind(dir.path() + QLatin1Char('/'), QStringLiteral("DATA")));
    QVERIFY(!existsCaseBlind(dir.path(), QStringLiteral("data/lib_b")));
    // When nothing matches, the name is joined to the base as given, with no doubled slash.
    QCOMPARE(findCaseBlind(dir.path() + QLatin1Char('/'), QStringLiteral("x/y.csv")),
             dir.path() + QStringLiteral("/x/y.csv"));
}

void TestBase::programFolderFromHomeOption()
{
    QStringList args{QStringLiteral("TarobaMgr"), QStringLiteral("--home"), QStringLiteral("/tmp/x"),
                     QStringLiteral("link")};
    // resolve removes --home and its value from the arguments and returns the folder with a
    // trailing slash; the remaining arguments are left for the command.
    QCOMPARE(ProgramFolder::resolve(&args).path(), QStringLiteral("/tmp/x/"));
    QCOMPARE(args, (QStringList{QStringLiteral("TarobaMgr"), QStringLiteral("link")}));
}

QTEST_GUILESS_MAIN(TestBase)
#include "tst_base.moc"
