// The whole-library check on libraries made from the sample with one planted fault each.

#include "core/check/LibraryCheck.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryFileSet.h"
#include "support/CraftedLibrary.h"

#include <QTest>

using namespace taroba;

namespace {

const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR "/");

LibraryImage imageOf(const testfiles::Files &files)
{
    LibraryImage image;
    for (const auto &[name, bytes] : files)
        image.set(LibraryFileSet::indexOf(name), name, bytes);
    return image;
}

QString listed(const CheckFindings &findings, const LibraryCheck &check)
{
    QStringList lines;
    for (const CheckFinding &finding : findings)
        lines << check.compilerLine(finding);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestLibraryCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plantedFault_data();
    void plantedFault();
    void soundLibrary_data();
    void soundLibrary();
    void messagesInTheLanguageOfThePack_data();
    void messagesInTheLanguageOfThePack();

private:
    CheckFindings run(const QStringList &edits, const TLanguage_Pack &pack);
    TLanguage_Pack m_english;
};

void TestLibraryCheck::initTestCase()
{
    m_english.LoadLanguagePack(kProgram + QStringLiteral("ini/") + TLanguage_Pack::packFileName(1));
    QCOMPARE(m_english.text(1052), QStringLiteral("error"));
}

CheckFindings TestLibraryCheck::run(const QStringList &edits, const TLanguage_Pack &pack)
{
    testfiles::Files files = craftedlibrary::sample();
    QString why;
    if (!craftedlibrary::apply(files, edits, &why))
        qFatal("%s", qPrintable(why));
    return LibraryCheck(pack).run(imageOf(files));
}

void TestLibraryCheck::plantedFault_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line"); // as an editor counts it, the header included
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("error"); // else a warning

    // References.
    QTest::newRow("port in an undefined service class")
        << QStringList{"TP.csv|~,总经理,ALU,1,|,总经理,ALU,9,"} << "TP.csv" << 11 << "port-class" << true;
    QTest::newRow("service class 0 on a port")
        << QStringList{"TP.csv|~,总经理,ALU,1,|,总经理,ALU,0,"} << "TP.csv" << 11 << "port-class" << true;
    QTest::newRow("item granting a route group without items")
        << QStringList{"Srv.csv|20|5,,2,7,1,1"} << "Srv.csv" << 20 << "empty-route-group" << false;
    QTest::newRow("route group emptied: its only items moved away")
        << QStringList{"Rtn.csv|24|23,5,国内长途,90,1,0加区号", "Rtn.csv|25|24,5,国际长途,900,1,00加国家码"}
        << "Srv.csv" << 5 << "empty-route-group" << false;
    QTest::newRow("password entry in an undefined class")
        << QStringList{"Pwd.csv|7|000012,销售公用,268133,200,7"} << "Pwd.csv" << 7 << "password-class" << true;
    QTest::newRow("time switch to an undefined class")
        << QStringList{"Skip.csv|4|4,5,9,5,,,"} << "Skip.csv" << 4 << "switch-class" << true;
    QTest::newRow("time-switch row of an undefined class")
        << QStringList{"Skip.csv|5|40,4,4,4,,,"} << "Skip.csv" << 5 << "switch-class" << true;

    // Numbers.
    QTest::newRow("two ports with one number")
        << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,8010,"} << "TP.csv" << 12 << "duplicate-number" << true;
    QTest::newRow("a number the beginning of others")
        << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,801,"} << "TP.csv" << 11 << "number-prefix" << true;
    QTest::newRow("three ports with one number") << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,8010,",
                                                                "TP.csv|~\r\n12,8012,|\r\n12,8010,"}
                                                 << "TP.csv" << 13 << "duplicate-number" << true;
    QTest::newRow("a number the beginning of one it does not sort beside")
        << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,80,"} << "TP.csv" << 21 << "number-prefix" << true;
    QTest::newRow("number longer than PHONE_LEN")
        << QStringList{"TP.csv|~\r\n20,8020,|\r\n20,80200,"} << "TP.csv" << 21 << "number-length" << true;
    QTest::newRow("PHONE_LEN shorter than the extensions")
        << QStringList{"sys.cfg|2|PHONE_LEN=3"} << "TP.csv" << 2 << "number-length" << true;
    QTest::newRow("route pattern swallowing extensions")
        << QStringList{"Rtn.csv|~9800XXXXXXX|80XX"} << "TP.csv" << 2 << "route-overlap" << true;
    QTest::newRow("route pattern in small letters swallowing extensions")
        << QStringList{"Rtn.csv|~9800XXXXXXX|80xx"} << "TP.csv" << 2 << "route-overlap" << true;
    QTest::newRow("extension swallowing a route pattern")
        << QStringList{"Rtn.csv|~9800XXXXXXX|80011X"} << "TP.csv" << 2 << "route-overlap" << true;
    QTest::newRow("prefix code of extension length")
        << QStringList{"OFC.csv|~7,市话,2,8,|7,市话,2,4,"} << "TP.csv" << 2 << "prefix-overlap" << true;
    QTest::newRow("access code taking an extension's digits")
        << QStringList{"Fun.csv|12|出局,80,1"} << "TP.csv" << 2 << "function-overlap" << true;
    QTest::newRow("service number taken by a function")
        << QStringList{"sys.cfg|6|SERVICE_NUMBER=*714"} << "sys.cfg" << 6 << "function-overlap" << true;
    QTest::newRow("operator number taking a route's digits")
        << QStringList{"sys.cfg|46|DIVPHONE=11"} << "sys.cfg" << 46 << "route-overlap" << true;

    // Targets.
    QTest::newRow("operator number reaching nothing")
        << QStringList{"sys.cfg|46|DIVPHONE=7001"} << "sys.cfg" << 46 << "unreachable-target" << true;
    QTest::newRow("night-service number reaching nothing")
        << QStringList{"sys.cfg|14|EVENING_SRV_PHONE=8999"} << "sys.cfg" << 14 << "unreachable-target" << true;
    QTest::newRow("forward number reaching nothing")
        << QStringList{"TP.csv|~,总经理,ALU,1,2,,0,0,1,,8011|,总经理,ALU,1,2,,0,0,1,,8999"} << "TP.csv" << 11
        << "unreachable-target" << true;
    QTest::newRow("hot line reaching nothing")
        << QStringList{"TP.csv|~ALU,4,0,,0,0,2,8001|ALU,4,0,,0,0,2,8999"} << "TP.csv" << 91
        << "unreachable-target" << true;
    QTest::newRow("trunk's incoming destination reaching nothing")
        << QStringList{"TP.csv|~外线1,LSTRUNK,1,,,0,0,2,8001|外线1,LSTRUNK,1,,,0,0,2,9"}
        << "TP.csv" << 106 << "unreachable-target" << true;
    QTest::newRow("outside number one digit short of its route")
        << QStringList{"TP.csv|~,总经理,ALU,1,2,,0,0,1,,8011|,总经理,ALU,1,2,,0,0,1,,92123456"} << "TP.csv" << 11
        << "unreachable-target" << true;
    QTest::newRow("voice-script key reaching nothing")
        << QStringList{"hivr.cfg|8|KEY3=8990"} << "hivr.cfg" << 8 << "unreachable-target" << true;
    QTest::newRow("music source port without a port")
        << QStringList{"sys.cfg|3|MUSIC_SOURCE_PORT=500"} << "sys.cfg" << 3 << "music-port" << true;
    QTest::newRow("music source port beyond the exchange")
        << QStringList{"sys.cfg|3|MUSIC_SOURCE_PORT=2000"} << "sys.cfg" << 3 << "music-port" << true;

    // Duplicates the grids refuse.
    QTest::newRow("port given twice")
        << QStringList{"TP.csv|+|5,8005,,ALU,3,0,,0,0,1,,,0,,1,1,0,0,0,0,0,0,0,0,1,,,0,0,1,,0,0,0"} << "TP.csv" << 122
        << "duplicate-port" << true;
    QTest::newRow("route pattern twice")
        << QStringList{"Rtn.csv|~995XXX|9114XX"} << "Rtn.csv" << 27 << "duplicate-pattern" << true;
    QTest::newRow("route pattern twice, a comment line first")
        << QStringList{"Rtn.csv|1|# routes\r\n序号_001,组号_002,组名称_003,号码模式_004,路由目标_005,备注_006",
                       "Rtn.csv|~995XXX|9114XX"}
        << "Rtn.csv" << 28 << "duplicate-pattern" << true;
    QTest::newRow("VPN short number twice")
        << QStringList{"TP.csv|4|3,8003,传真,ALU,2,0,,0,0,1,,,0,,1,1,0,0,0,0,0,0,0,0,1,601,,0,0,1,,0,0,0",
                       "TP.csv|5|4,8004,,ALU,3,0,,0,0,1,,,0,,1,1,0,0,0,0,0,0,0,0,1,601,,0,0,1,,0,0,0"}
        << "TP.csv" << 5 << "duplicate-vpn" << true;
    QTest::newRow("password entry given twice")
        << QStringList{"Pwd.csv|+|000003,重复,111111,0,2"} << "Pwd.csv" << 8 << "duplicate-entry" << true;
    QTest::newRow("one password for two entries")
        << QStringList{"Pwd.csv|7|000012,销售公用,601808,200,2"} << "Pwd.csv" << 7 << "duplicate-password" << true;
}

void TestLibraryCheck::plantedFault()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, rule);
    QFETCH(bool, error);

    const LibraryCheck check(m_english);
    const CheckFindings findings = run(edits, m_english);
    const auto found = std::find_if(findings.begin(), findings.end(), [&](const CheckFinding &f) {
        return f.file == file && f.line == line && f.rule == rule;
    });
    QVERIFY2(found != findings.end(), qPrintable(QStringLiteral("expected %1:%2 [%3] in\n%4")
                                                     .arg(file)
                                                     .arg(line)
                                                     .arg(rule, listed(findings, check))));
    QCOMPARE(found->severity == CheckFinding::Severity::Error, error);
    QVERIFY(!found->key.isEmpty());
    // Every placeholder filled, every text found in the pack.
    for (const CheckFinding &f : findings) {
        QVERIFY2(!f.message.contains(TLanguage_Pack::NullText) && !f.message.contains(QLatin1Char('%')),
                 qPrintable(f.message));
    }
}

void TestLibraryCheck::soundLibrary_data()
{
    QTest::addColumn<QStringList>("edits");

    QTest::newRow("sample library") << QStringList();
    // Outside numbers are reached through the routes that take them, trunk access code included.
    QTest::newRow("operator outside, through a route") << QStringList{"sys.cfg|46|DIVPHONE=913800001111"};
    QTest::newRow("forward to a mobile") << QStringList{"TP.csv|~,总经理,ALU,1,2,,0,0,1,,8011|,总经理,ALU,1,2,,0,0,1,,913800001111"};
    QTest::newRow("night service to a city number") << QStringList{"sys.cfg|14|EVENING_SRV_PHONE=921234567"};
    // Script lines that hold no number are not the check's.
    QTest::newRow("script key with a command") << QStringList{"hivr.cfg|+|KEY9=REPEAT"};
    // A trunk's number is not an extension's: PHONE_LEN does not bind it.
    QTest::newRow("trunk with a longer number") << QStringList{"TP.csv|~\r\n105,8105,|\r\n105,810501,"};
    // A trunk has no service class: what its line holds there is dropped at the open.
    QTest::newRow("trunk with a stray class") << QStringList{"TP.csv|~外线1,LSTRUNK,1,|外线1,LSTRUNK,9,"};
    // A port without type keeps no fields: what stands in its line is dropped at the open.
    QTest::newRow("untyped port with a stray number")
        << QStringList{"TP.csv|+|200,8001,,,9,0,,0,0,1,,,0,,1,1,0,0,0,0,0,0,0,0,1,,,0,0,1,,0,0,0"};
    QTest::newRow("empty service number") << QStringList{"sys.cfg|6|SERVICE_NUMBER="};
}

void TestLibraryCheck::soundLibrary()
{
    QFETCH(QStringList, edits);
    const LibraryCheck check(m_english);
    const CheckFindings findings = run(edits, m_english);
    QVERIFY2(findings.isEmpty(), qPrintable(listed(findings, check)));
}

void TestLibraryCheck::messagesInTheLanguageOfThePack_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected"); // the start of the line

    QTest::newRow("Simplified Chinese") << 0 << QStringLiteral("TP.csv:11: 错误: 端口10的服务等级 9");
    QTest::newRow("English") << 1 << QStringLiteral("TP.csv:11: error: Port 10 uses service class 9,");
    QTest::newRow("Traditional Chinese") << 2 << QStringLiteral("TP.csv:11: 錯誤: 埠10的服務等級 9");
}

void TestLibraryCheck::messagesInTheLanguageOfThePack()
{
    QFETCH(int, language);
    QFETCH(QString, expected);
    TLanguage_Pack pack;
    pack.LoadLanguagePack(kProgram + QStringLiteral("ini/") + TLanguage_Pack::packFileName(language));
    const LibraryCheck check(pack);
    const CheckFindings findings = run({"TP.csv|~,总经理,ALU,1,|,总经理,ALU,9,"}, pack);
    QCOMPARE(findings.size(), 1);
    const QString line = check.compilerLine(findings.first());
    QVERIFY2(line.startsWith(expected), qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral(" [port-class]")), qPrintable(line));
}

QTEST_GUILESS_MAIN(TestLibraryCheck)
#include "tst_librarycheck.moc"
