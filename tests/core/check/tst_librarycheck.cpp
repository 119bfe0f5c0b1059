// The whole-library check on libraries made from the sample with one planted fault each.

#include "core/check/LibraryCheck.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryFileSet.h"
#include "support/CraftedLibrary.h"

#include <QRegularExpression>
#include <QTest>

using namespace taroba;

namespace {

// Build-time location of the program; the language packs are read from its ini folder.
const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR "/");

// Stores each crafted file in the image slot that LibraryFileSet assigns to its name.
LibraryImage imageOf(const testfiles::Files &files)
{
    LibraryImage image;
    for (const auto &[name, bytes] : files)
        image.set(LibraryFileSet::indexOf(name), name, bytes);
    return image;
}

// Shows findings in compiler form, one per line, for failure messages.
QString listed(const CheckFindings &findings, const LibraryCheck &check)
{
    QStringList lines;
    for (const CheckFinding &finding : findings)
        lines << check.compilerLine(finding);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Runs LibraryCheck over the crafted sample library. Planted faults must be reported at the right
// file, line and rule, and sound variants must produce nothing.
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
    void sharedNumberGivesOneFindingPerPort();
    void timeSwitchFindingsNameSlotAndClass();

private:
    // Builds a fresh sample for each call, so edits never carry over between rows.
    CheckFindings run(const QStringList &edits, const TLanguage_Pack &pack);
    // The English pack, loaded once in initTestCase and shared by the tests that expect English
    // text.
    TLanguage_Pack m_english;
};

// Loads pack 1 and proves it is English by one known text, before any test compares English
// messages.
void TestLibraryCheck::initTestCase()
{
    m_english.LoadLanguagePack(kProgram + QStringLiteral("ini/") + TLanguage_Pack::packFileName(1));
    QCOMPARE(m_english.text(1052), QStringLiteral("error"));
}

CheckFindings TestLibraryCheck::run(const QStringList &edits, const TLanguage_Pack &pack)
{
    testfiles::Files files = craftedlibrary::sample();
    QString why;
    // A broken edit would test a different library than intended, so the whole run stops with the
    // reason apply() gives.
    if (!craftedlibrary::apply(files, edits, &why))
        qFatal("%s", qPrintable(why));
    return LibraryCheck(pack).run(imageOf(files));
}

// Each row lists the edits that plant the fault, and the file, line, rule and severity of one
// finding the check must report for it.
void TestLibraryCheck::plantedFault_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line"); // as an editor counts it, the header included
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("error"); // else a warning

    // Service classes: 1 to 32 always exist; one without items grants internal calls only.
    QTest::newRow("port in class 33")
        << QStringList{"TP.csv|~,总经理,ALU,1,|,总经理,ALU,33,"} << "TP.csv" << 11 << "port-class" << true;
    // Service class 0 lies below the range of 1 to 32, so it is an error just like 33.
    QTest::newRow("service class 0 on a port")
        << QStringList{"TP.csv|~,总经理,ALU,1,|,总经理,ALU,0,"} << "TP.csv" << 11 << "port-class" << true;
    // Class 9 is in range, but, as the expected rule shows, it has no items, so the port gets only
    // a warning.
    QTest::newRow("port in a class without items")
        << QStringList{"TP.csv|~,总经理,ALU,1,|,总经理,ALU,9,"} << "TP.csv" << 11 << "class-without-items" << false;
    QTest::newRow("allowed item granting a route group without items")
        << QStringList{"Srv.csv|20|5,,2,7,1,1"} << "Srv.csv" << 20 << "empty-route-group" << false;
    QTest::newRow("route group emptied: its only items moved away")
        << QStringList{"Rtn.csv|24|23,5,国内长途,90,1,0加区号", "Rtn.csv|25|24,5,国际长途,900,1,00加国家码"}
        << "Srv.csv" << 5 << "empty-route-group" << false;
    QTest::newRow("route group that no class grants")
        << QStringList{"Rtn.csv|+|29,7,测试,9700,1,测试"} << "Rtn.csv" << 30 << "ungranted-route-group" << false;
    QTest::newRow("password entry in class 40")
        << QStringList{"Pwd.csv|7|000012,销售公用,268133,200,40"} << "Pwd.csv" << 7 << "password-class" << true;
    // A blank class is treated the same as an out-of-range one.
    QTest::newRow("password entry without a class")
        << QStringList{"Pwd.csv|7|000012,销售公用,268133,200,"} << "Pwd.csv" << 7 << "password-class" << true;
    QTest::newRow("password entry in a class without items")
        << QStringList{"Pwd.csv|7|000012,销售公用,268133,200,7"} << "Pwd.csv" << 7 << "class-without-items" << false;
    QTest::newRow("time switch to class 40")
        << QStringList{"Skip.csv|4|4,5,40,5,,,"} << "Skip.csv" << 4 << "switch-class" << true;
    QTest::newRow("time-switch row of class 40")
        << QStringList{"Skip.csv|5|42,4,4,4,,,"} << "Skip.csv" << 5 << "switch-class" << true;
    QTest::newRow("time slot used without its ranges")
        << QStringList{"Skip.csv|4|4,5,5,5,5,,"} << "Skip.csv" << 4 << "switch-slot" << true;
    // Two edits: the range row loses one part, then the switch row uses the slot, so the slot
    // lacks only its weekday range.
    QTest::newRow("time slot used without its weekday range")
        << QStringList{"Skip.csv|3|2,1-5,1-5,,,,", "Skip.csv|4|4,5,5,5,,,"} << "Skip.csv" << 4 << "switch-slot" << true;
    QTest::newRow("one class switched by two rows")
        << QStringList{"Skip.csv|+|4,4,4,4,,,"} << "Skip.csv" << 6 << "switch-twice" << true;
    QTest::newRow("direct route class 40")
        << QStringList{"sys.cfg|41|RADIO_LONG_DISTANCE_SRVCLS=1,40"} << "sys.cfg" << 41 << "radio-class" << true;

    // Numbers that two owners claim.
    QTest::newRow("two ports with one number")
        << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,8010,"} << "TP.csv" << 12 << "duplicate-number" << true;
    QTest::newRow("two ports with one number: the first is told too")
        << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,8010,"} << "TP.csv" << 11 << "duplicate-number" << true;
    // Trunks and extensions share one number space, so this clash is reported too.
    QTest::newRow("a trunk with an extension's number")
        << QStringList{"TP.csv|~\r\n105,8105,|\r\n105,8010,"} << "TP.csv" << 106 << "duplicate-number" << true;
    QTest::newRow("a number the beginning of others")
        << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,801,"} << "TP.csv" << 11 << "number-prefix" << true;
    QTest::newRow("a number the beginning of one it does not sort beside")
        << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,80,"} << "TP.csv" << 21 << "number-prefix" << true;
    QTest::newRow("number longer than PHONE_LEN")
        << QStringList{"TP.csv|~\r\n20,8020,|\r\n20,80200,"} << "TP.csv" << 21 << "number-length" << true;
    // A sys.cfg edit reported in TP.csv: findings go where the numbers that break the rule stand,
    // not where the edit was made.
    QTest::newRow("PHONE_LEN shorter than the extensions")
        << QStringList{"sys.cfg|2|PHONE_LEN=3"} << "TP.csv" << 2 << "number-length" << true;
    QTest::newRow("route pattern swallowing extensions")
        << QStringList{"Rtn.csv|~9800XXXXXXX|80XX"} << "TP.csv" << 2 << "route-overlap" << true;
    // A small x in a route pattern is read as the capital X, so the same overlap is found.
    QTest::newRow("route pattern in small letters swallowing extensions")
        << QStringList{"Rtn.csv|~9800XXXXXXX|80xx"} << "TP.csv" << 2 << "route-overlap" << true;
    QTest::newRow("extension swallowing a route pattern")
        << QStringList{"Rtn.csv|~9800XXXXXXX|80011X"} << "TP.csv" << 2 << "route-overlap" << true;
    // Any extension that begins with the pattern's stem counts as swallowed, however much longer
    // it is.
    QTest::newRow("short pattern swallowing longer extensions")
        << QStringList{"Rtn.csv|~9800XXXXXXX|80"} << "TP.csv" << 2 << "route-overlap" << true;
    QTest::newRow("outside-line code taking an extension's digits")
        << QStringList{"Fun.csv|12|出局,80,1"} << "TP.csv" << 2 << "function-overlap" << true;
    QTest::newRow("access code beginning other access codes")
        << QStringList{"Fun.csv|10|同组代答,*7,\"\""} << "Fun.csv" << 2 << "function-overlap" << true;
    QTest::newRow("access code twice")
        << QStringList{"Fun.csv|10|同组代答,*9,\"\""} << "Fun.csv" << 11 << "function-overlap" << true;
    QTest::newRow("route pattern taking an access code's digits")
        << QStringList{"Rtn.csv|~995XXX|*55X"} << "Rtn.csv" << 27 << "function-overlap" << true;
    // Both edits together make the route pattern shorter than the outside-line code it must not
    // cut off.
    QTest::newRow("route pattern shorter than the outside-line code")
        << QStringList{"Fun.csv|12|出局,90,1", "Rtn.csv|~995XXX|9"} << "Rtn.csv" << 27 << "function-overlap" << true;
    QTest::newRow("VPN prefix taking extensions' digits")
        << QStringList{"sys.cfg|40|VPN_CAPS=61,80,,,,,,,,,,,,,,"} << "sys.cfg" << 40 << "vpn-overlap" << true;
    QTest::newRow("VPN prefix taking a route's digits")
        << QStringList{"sys.cfg|40|VPN_CAPS=61,911,,,,,,,,,,,,,,"} << "sys.cfg" << 40 << "vpn-overlap" << true;

    // Characters the exchange does not dial.
    QTest::newRow("full-width digits in a port's number")
        << QStringList{"TP.csv|~\r\n11,8011,|\r\n11,８０１１,"} << "TP.csv" << 12 << "number-characters" << true;
    QTest::newRow("full-width digits in a voice-script key")
        << QStringList{"hivr.cfg|8|KEY3=８０９７"} << "hivr.cfg" << 8 << "number-characters" << true;
    QTest::newRow("letter in a VPN prefix")
        << QStringList{"sys.cfg|40|VPN_CAPS=6a,62,,,,,,,,,,,,,,"} << "sys.cfg" << 40 << "number-characters" << true;

    // Numbers in use that reach nothing, or modes without their numbers.
    QTest::newRow("operator number reaching nothing")
        << QStringList{"sys.cfg|46|DIVPHONE=7001"} << "sys.cfg" << 46 << "unreachable-target" << true;
    // A number that is only the beginning of extensions is not a complete number, so it reaches
    // nothing.
    QTest::newRow("operator number the beginning of extensions")
        << QStringList{"sys.cfg|46|DIVPHONE=800"} << "sys.cfg" << 46 << "unreachable-target" << true;
    // A number longer than an extension's, beginning with one, is cut off when that extension's
    // digits are complete.
    QTest::newRow("operator number beginning with an extension's")
        << QStringList{"sys.cfg|46|DIVPHONE=80011"} << "sys.cfg" << 46 << "unreachable-target" << true;
    QTest::newRow("operator number only the beginning of routes")
        << QStringList{"sys.cfg|46|DIVPHONE=11"} << "sys.cfg" << 46 << "unreachable-target" << true;
    // The service number's digits reach a function before its last digit is dialed, so the last
    // digit is never used.
    QTest::newRow("service number reaching a function before its last digit")
        << QStringList{"sys.cfg|6|SERVICE_NUMBER=*714"} << "sys.cfg" << 6 << "unreachable-target" << true;
    QTest::newRow("night-service number reaching nothing")
        << QStringList{"sys.cfg|14|EVENING_SRV_PHONE=8999"} << "sys.cfg" << 14 << "unreachable-target" << true;
    QTest::newRow("forward number reaching nothing")
        << QStringList{"TP.csv|~,总经理,ALU,1,2,,0,0,1,,8011|,总经理,ALU,1,2,,0,0,1,,8999"} << "TP.csv" << 11
        << "unreachable-target" << true;
    QTest::newRow("hot line reaching nothing")
        << QStringList{"TP.csv|~ALU,4,0,,0,0,2,8001|ALU,4,0,,0,0,2,8999"} << "TP.csv" << 91
        << "unreachable-target" << true;
    QTest::newRow("trunk's incoming destination reaching nothing")
        << QStringList{"TP.csv|~外线1,LSTRUNK,1,,,0,0,2,8001|外线1,LSTRUNK,1,,,0,0,2,7"}
        << "TP.csv" << 106 << "unreachable-target" << true;
    QTest::newRow("voice-script key reaching nothing")
        << QStringList{"hivr.cfg|8|KEY3=8990"} << "hivr.cfg" << 8 << "unreachable-target" << true;
    QTest::newRow("voice-script TIMEOUT reaching nothing")
        << QStringList{"hivr.cfg|13|TIMEOUT=8999"} << "hivr.cfg" << 13 << "unreachable-target" << true;
    // With the hot-line mode set, an empty number is an error, unlike the stray numbers in
    // soundLibrary, which are ignored.
    QTest::newRow("hot-line call mode without a number")
        << QStringList{"TP.csv|~ALU,4,0,,0,0,2,8001|ALU,4,0,,0,0,2,"} << "TP.csv" << 91 << "needs-number" << true;
    QTest::newRow("forward on no answer without a number")
        << QStringList{"TP.csv|~,总经理,ALU,1,2,,0,0,1,,8011|,总经理,ALU,1,2,,0,0,1,,"} << "TP.csv" << 11
        << "needs-number" << true;
    QTest::newRow("forward on busy without a number")
        << QStringList{"TP.csv|~8097,技术部经理,DTEL_1,2,8,,0,0,1,,,0,,1,1,0,0,0|8097,技术部经理,DTEL_1,2,8,,0,0,1,,,0,,1,1,0,0,2"}
        << "TP.csv" << 98 << "needs-number" << true;
    // Rows from here to the music-port rows test the configured port itself: one that has no port,
    // one beyond the exchange, a trunk, and an extension of another mode.
    QTest::newRow("music source port without a port")
        << QStringList{"sys.cfg|3|MUSIC_SOURCE_PORT=500"} << "sys.cfg" << 3 << "music-port" << true;
    QTest::newRow("music source port beyond the exchange")
        << QStringList{"sys.cfg|3|MUSIC_SOURCE_PORT=2000"} << "sys.cfg" << 3 << "music-port" << true;
    QTest::newRow("music source port a trunk")
        << QStringList{"sys.cfg|3|MUSIC_SOURCE_PORT=105"} << "sys.cfg" << 3 << "music-port" << true;
    QTest::newRow("music source port an extension of another mode")
        << QStringList{"sys.cfg|3|MUSIC_SOURCE_PORT=1"} << "sys.cfg" << 3 << "music-port" << true;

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

// Other findings may appear too; only a match on file, line and rule is required, then its
// severity and key are checked.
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
    // On a miss, every finding is listed in compiler form so that the actual line or rule can be
    // seen.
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

// Each row must produce no finding at all. The rows cover values that look like faults but that
// the check must accept.
void TestLibraryCheck::soundLibrary_data()
{
    QTest::addColumn<QStringList>("edits");

    QTest::newRow("sample library") << QStringList();
    // Outside numbers are reached through the routes that take them, outside-line code included; a
    // pattern stands for every number that begins with its stem.
    QTest::newRow("operator outside, through a route") << QStringList{"sys.cfg|46|DIVPHONE=913800001111"};
    // A number outside the exchange is reachable through the route that takes it.
    QTest::newRow("forward to a mobile") << QStringList{"TP.csv|~,总经理,ALU,1,2,,0,0,1,,8011|,总经理,ALU,1,2,,0,0,1,,913800001111"};
    QTest::newRow("night service to a city number") << QStringList{"sys.cfg|14|EVENING_SRV_PHONE=921234567"};
    QTest::newRow("night service to a long-distance number of any length")
        << QStringList{"sys.cfg|14|EVENING_SRV_PHONE=9075512345678"};
    QTest::newRow("forward abroad through 900")
        << QStringList{"TP.csv|~,总经理,ALU,1,2,,0,0,1,,8011|,总经理,ALU,1,2,,0,0,1,,90044201234567"};
    // A longer pattern beside a shorter one is allowed; only patterns that cut off each other are
    // faults.
    QTest::newRow("a longer pattern beside a shorter one") << QStringList{"Rtn.csv|+|29,4,,9075X,1,深圳"};
    // Script lines that hold no number are not the check's.
    QTest::newRow("script key with a command") << QStringList{"hivr.cfg|+|KEY9=REPEAT"};
    // A trunk's number is not an extension's: PHONE_LEN and the prefix codes do not bind it.
    QTest::newRow("trunk with a longer number") << QStringList{"TP.csv|~\r\n105,8105,|\r\n105,810501,"};
    QTest::newRow("trunk carrying its public line number") << QStringList{"TP.csv|~\r\n105,8105,|\r\n105,26881234,"};
    // The prefix code's length value equals the extension length, which is not a fault.
    QTest::newRow("prefix code of extension length") << QStringList{"OFC.csv|~7,市话,2,8,|7,市话,2,4,"};
    // A trunk has no service class: what its line holds there is dropped at the open.
    QTest::newRow("trunk with a stray class") << QStringList{"TP.csv|~外线1,LSTRUNK,1,|外线1,LSTRUNK,9,"};
    // A port without type keeps no fields: what stands in its line is dropped at the open.
    QTest::newRow("untyped port with a stray number")
        << QStringList{"TP.csv|+|200,8001,,,9,0,,0,0,1,,,0,,1,1,0,0,0,0,0,0,0,0,1,,,0,0,1,,0,0,0"};
    QTest::newRow("empty service number") << QStringList{"sys.cfg|6|SERVICE_NUMBER="};
    // Values the exchange does not use are not judged.
    QTest::newRow("hot-line number under the normal call mode")
        << QStringList{"TP.csv|~,总经理,ALU,1,2,,0,0,1,,8011|,总经理,ALU,1,2,,0,0,1,8999,8011"};
    QTest::newRow("forward number while forwarding is off")
        << QStringList{"TP.csv|~8097,技术部经理,DTEL_1,2,8,,0,0,1,,|8097,技术部经理,DTEL_1,2,8,,0,0,1,,8999"};
    QTest::newRow("outgoing trunk's incoming destination")
        << QStringList{"TP.csv|~外线1,LSTRUNK,1,,,0,0,2,8001|外线1,LSTRUNK,1,,,0,0,1,8999"};
    // The same grant as the empty-route-group warning, but with the item barred, so nothing is
    // granted and nothing is reported.
    QTest::newRow("barred item granting a route group without items") << QStringList{"Srv.csv|20|5,,2,7,0,1"};
    // A class without items grants internal calls only: a night class may well be one.
    QTest::newRow("time switch to a class without items") << QStringList{"Skip.csv|4|4,9,9,9,,,"};
    // Ranges that run past midnight are accepted, so the check must not require start to be before
    // end.
    QTest::newRow("time switch over midnight") << QStringList{"Skip.csv|2|1,22:00-06:59,00:00-07:59,00:00-23:59,,,"};
}

void TestLibraryCheck::soundLibrary()
{
    QFETCH(QStringList, edits);
    const LibraryCheck check(m_english);
    const CheckFindings findings = run(edits, m_english);
    QVERIFY2(findings.isEmpty(), qPrintable(listed(findings, check)));
}

// The language index selects the pack file through packFileName; each row gives the line's
// expected start in that language.
void TestLibraryCheck::messagesInTheLanguageOfThePack_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected"); // the start of the line

    QTest::newRow("Simplified Chinese") << 0 << QStringLiteral("TP.csv:11: 错误: 端口10的服务等级 33");
    QTest::newRow("English") << 1 << QStringLiteral("TP.csv:11: error: Port 10 uses service class 33;");
    QTest::newRow("Traditional Chinese") << 2 << QStringLiteral("TP.csv:11: 錯誤: 埠10的服務等級 33");
}

void TestLibraryCheck::messagesInTheLanguageOfThePack()
{
    QFETCH(int, language);
    QFETCH(QString, expected);
    TLanguage_Pack pack;
    pack.LoadLanguagePack(kProgram + QStringLiteral("ini/") + TLanguage_Pack::packFileName(language));
    const LibraryCheck check(pack);
    // One planted fault and exactly one finding, so the sample itself is clean and the line under
    // test is that fault's.
    const CheckFindings findings = run({"TP.csv|~,总经理,ALU,1,|,总经理,ALU,33,"}, pack);
    QCOMPARE(findings.size(), 1);
    const QString line = check.compilerLine(findings.first());
    QVERIFY2(line.startsWith(expected), qPrintable(line));
    // The rule name stays the untranslated bracketed tag at the end of the line, whatever the
    // language.
    QVERIFY2(line.endsWith(QStringLiteral(" [port-class]")), qPrintable(line));
}

void TestLibraryCheck::sharedNumberGivesOneFindingPerPort()
{
    // Every analog port of the sample given the number 8001: one finding a port, each naming a few
    // of the others and how many more, not one finding a pair.
    testfiles::Files files = craftedlibrary::sample();
    const TextCodec gbk(QByteArrayLiteral("GBK"));
    QString text = gbk.toUnicode(files["TP.csv"]);
    // The file is decoded as GBK, and every ALU port row with an 80dd number gets 8001. Each match
    // consumes only its own row start, so every row is rewritten.
    text.replace(QRegularExpression(QStringLiteral("\r\n(\\d+),80\\d\\d,([^,]*),ALU,")), QStringLiteral("\r\n\\1,8001,\\2,ALU,"));
    files["TP.csv"] = gbk.fromUnicode(text);
    const CheckFindings findings = LibraryCheck(m_english).run(imageOf(files));
    int shared = 0;
    for (const CheckFinding &f : findings) {
        if (f.rule != QLatin1String("duplicate-number"))
            continue;
        ++shared;
        // 96 ports share 8001, so each finding has 95 others to name. "and 90 more" means 5 are
        // named, which keeps each message under 200 characters.
        QVERIFY2(f.message.size() < 200, qPrintable(f.message));
        QVERIFY2(f.message.contains(QStringLiteral("and 90 more")), qPrintable(f.message));
    }
    // One finding per port: 96, not the 4560 that one finding per pair would give.
    QCOMPARE(shared, 96);
}

void TestLibraryCheck::timeSwitchFindingsNameSlotAndClass()
{
    // Three out-of-range classes in one row.
    const CheckFindings findings = run({"Skip.csv|4|4,40,41,42,,,"}, m_english);
    QStringList messages;
    for (const CheckFinding &f : findings)
        if (f.rule == QLatin1String("switch-class"))
            messages << f.message;
    // Exact list comparison: one finding per slot, in slot order, and no other switch-class
    // findings.
    QCOMPARE(messages,
             QStringList({"Time slot 1 of the row for service class 2 switches to service class 40; the service classes are 1 to 32.",
                          "Time slot 2 of the row for service class 2 switches to service class 41; the service classes are 1 to 32.",
                          "Time slot 3 of the row for service class 2 switches to service class 42; the service classes are 1 to 32."}));
}

// Creates a QCoreApplication and runs every private slot without a display.
QTEST_GUILESS_MAIN(TestLibraryCheck)
#include "tst_librarycheck.moc"
