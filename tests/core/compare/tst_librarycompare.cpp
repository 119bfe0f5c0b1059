/*
 * Tests the library comparison from the outside. Each test copies the sample library into fresh
 * folders "a" and "b" under one temporary home. It then changes raw GBK bytes in one copy with
 * apply and checks the change texts from compareLibraryFolders or compareLibraries against exact
 * expected lists. The compare runs with the pack loaded in initTestCase. Further tests cover
 * ScriptCompare::lineEdits on integer lines, LibraryChange::toText on hand-built changes, the
 * error text when a side fails, and the short form that finds its program folder through
 * TAROBA_HOME. initTestCase must run first, because several data functions already read texts from
 * m_pack.
 */
#include "core/base/ProgramFolder.h"
#include "core/base/TextCodec.h"
#include "core/compare/LibraryCompare.h"
#include "core/compare/ScriptCompare.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/ports/PortCatalogue.h"
#include "core/tables/ports/PortNameTables.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <functional>
#include <numeric>
#include <QtTest>

using namespace taroba;

namespace {

// Ends with a slash so that a file name can be appended directly, both when listing and when
// copying.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");

// Encodes text as GBK bytes, so search and replacement texts are compared and written in the same
// encoding as the sample files. For apply's contains check to pass, the files must be in that
// encoding.
QByteArray gbk(const QString &text)
{
    return TextCodec(QByteArrayLiteral("GBK")).fromUnicode(text);
}

// One edit of a sample file: the first occurrence of from becomes to.
struct Edit {
    // A name inside the library folder, appended to a folder path that already ends in a slash.
    QString file;
    QString from;
    QString to;
};

} // namespace

// Registers Edit with the meta-type system, so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Edit)

class TestLibraryCompare : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole test case. Every sample copy and the fake program home
    // in shortFormUsesTheProgramFolder live under it, and QTemporaryDir deletes it when the object
    // is destroyed.
    QTemporaryDir m_home;
    // Loaded once, from pack file 0, in initTestCase. Most expected texts below are in its
    // language, and some rows take words straight from it with text().
    TLanguage_Pack m_pack;

    // Each call builds a ProgramFolder from the temporary home and the source tree's data folder.
    // The explicit compare forms get this instead of looking up a program folder themselves.
    ProgramFolder programFiles() const
    {
        return ProgramFolder(m_home.path(), QStringLiteral(TAROBA_SOURCE_DIR "/data"));
    }

    // A copy of the sample library in a new folder, each file under the name rename gives it.
    QString sampleCopy(const QString &name, const std::function<QString(const QString &)> &rename = {})
    {
        // The folder path ends with a slash so that file names can be appended directly in the
        // copy loop and by callers.
        const QString folder = m_home.filePath(name) + QLatin1Char('/');
        // Every test reuses the names "a" and "b". Emptying the folder first keeps edits and
        // deletions from an earlier test or data row from carrying over, and QFile::copy does not
        // overwrite a file that already exists.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString &file : QDir(kSamples).entryList(QDir::Files))
            QFile::copy(kSamples + file, folder + (rename ? rename(file) : file));
        return folder;
    }

    // Static, because it needs no member: it works only on the folder it is given.
    static void apply(const QString &folder, const Edit &edit)
    {
        const QString path = folder + edit.file;
        // The whole file is read as bytes and written back as bytes, so line endings and other
        // content stay as they were apart from the one replacement.
        QByteArray bytes = testfiles::readAll(path);
        const QByteArray from = gbk(edit.from);
        // If the text is not there, QVERIFY2 returns from apply before anything is written, so a
        // wrong edit fails the row and leaves the file untouched.
        QVERIFY2(bytes.contains(from), qPrintable(edit.file + QStringLiteral(" lacks ") + edit.from));
        // indexOf gives the first match only. Many edits start with "\n", as in "\n2,8002,", so
        // that they match at the start of port 2's line and not somewhere inside another line.
        bytes.replace(bytes.indexOf(from), from.size(), gbk(edit.to));
        testfiles::writeFile(path, bytes);
    }

    // Turns a comparison into the list of toText lines, so rows can state their expectation as
    // plain strings in the order the compare reports them.
    QStringList compareTexts(const QString &a, const QString &b)
    {
        QList<LibraryChange> changes;
        QString error;
        const bool ok = compareLibraryFolders(programFiles(), m_pack, a, b, &changes, &error);
        // The error goes to the test log, so a failed compare shows its reason next to the
        // mismatch.
        if (!ok)
            qWarning() << error;
        QStringList texts;
        for (const LibraryChange &change : changes)
            texts << change.toText();
        // On failure the single entry "failed" is returned instead of the partial list. That way a
        // failed compare can never equal the empty list that the no-change tests expect.
        return ok ? texts : QStringList{QStringLiteral("failed")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without a valid temporary directory every sample copy would fail, so the whole test case
        // stops here.
        QVERIFY(m_home.isValid());
        // Loads pack 0 before any data function runs. Rows such as "prefix code kind" and
        // "password entry name" call m_pack.text() while the test data is being built.
        m_pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(0));
    }

    // Each row makes one edit in "b" and expects exactly one listed change, or two where a row
    // counts as removed and added. Worked example, "port number": the edit turns "\n2,8002," into
    // "\n2,8012,", and the compare reports port 2 with the field title, the old value and the new
    // value.
    void oneFieldOfEachTable_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("port number") << Edit{"TP.csv", "\n2,8002,", "\n2,8012,"}
                                     << QStringList{"TP.csv 端口 2: 电话号码 8002 -> 8012"};
        QTest::newRow("port name added") << Edit{"TP.csv", "\n4,8004,,", "\n4,8004,仓库,"}
                                         << QStringList{"TP.csv 端口 4: 用户名称 \"\" -> 仓库"};
        QTest::newRow("function code") << Edit{"Fun.csv", "遇忙转移,*72", "遇忙转移,*82"}
                                       << QStringList{"Fun.csv 功能 遇忙转移: 接入码 *72 -> *82"};
        QTest::newRow("route target") << Edit{"Rtn.csv", "3,1,,120,1,", "3,1,,120,2,"}
                                      << QStringList{"Rtn.csv 组 1 号码 120: 路由目标 1 -> 2"};
        QTest::newRow("route group name") << Edit{"Rtn.csv", "1,1,紧急呼叫,", "1,1,紧急电话,"}
                                          << QStringList{"Rtn.csv 组 1: 组名称 紧急呼叫 -> 紧急电话"};
        QTest::newRow("service item") << Edit{"Srv.csv", "1,,2,2,1,1", "1,,2,2,0,1"}
                                      << QStringList{"Srv.csv 等级 1 项 2: 允许标志 1 -> 0"};
        QTest::newRow("service class name") << Edit{"Srv.csv", "1,不限制,", "1,无限制,"}
                                            << QStringList{"Srv.csv 等级 1: 等级名称 不限制 -> 无限制"};
        QTest::newRow("prefix code row") << Edit{"OFC.csv", "1,市话,2,8,", "1,市话,2,9,"}
                                         << QStringList{"OFC.csv 前缀码 1: 号码长度 8 -> 9"};
        // The file codes 1 and 2 do not appear in the expected text: both sides are shown as pack
        // texts, so the kind is reported in the pack's words.
        QTest::newRow("prefix code kind") << Edit{"OFC.csv", "1,市话,3,1,", "1,市话,3,2,"}
                                          << QStringList{"OFC.csv 前缀码 1: 前缀类型 " + m_pack.text(336) + " -> "
                                                         + m_pack.text(337)};
        QTest::newRow("host setting") << Edit{"sys.cfg", "MUSIC_SOURCE_PORT=96", "MUSIC_SOURCE_PORT=97"}
                                      << QStringList{"sys.cfg [SYSBOOT] MUSIC_SOURCE_PORT: 96 -> 97"};
        // Both passwords are shown as six asterisks although "vexol" has five letters, so the mask
        // hides the length as well as the value. The same mask appears for the six-digit entry
        // password below.
        QTest::newRow("host password masked") << Edit{"sys.cfg", "PASSWORD=vexol", "PASSWORD=other"}
                                              << QStringList{"sys.cfg [USERINFO] PASSWORD: ****** -> ******"};
        QTest::newRow("voice script key") << Edit{"hivr.cfg", "KEY1=8030", "KEY1=8031"}
                                          << QStringList{"hivr.cfg [DAY] KEY1: 8030 -> 8031"};
        QTest::newRow("password entry masked") << Edit{"Pwd.csv", "陈会计,482756", "陈会计,482757"}
                                               << QStringList{"Pwd.csv 条目 000003: 密码 ****** -> ******"};
        QTest::newRow("password entry name") << Edit{"Pwd.csv", "000004,值班保安", "000004,夜班保安"}
                                             << QStringList{"Pwd.csv 条目 000004: " + m_pack.text(776) + " 值班保安 -> 夜班保安"};
        // A changed wireless route row is reported as the whole old row removed and the whole new
        // row added, both under the row number, not as a field change.
        QTest::newRow("wireless route row") << Edit{"RADR.csv", "9,1367550,1367559", "9,1367550,1367569"}
                                            << QStringList{"RADR.csv 第2行: - 9,1367550,1367559",
                                                           "RADR.csv 第2行: + 9,1367550,1367569"};
        QTest::newRow("time switch row") << Edit{"Skip.csv", "\n4,5,5,5", "\n4,5,5,6"}
                                         << QStringList{"Skip.csv 等级 2: 时段3 5 -> 6"};
        QTest::newRow("time switch range") << Edit{"Skip.csv", "18:00-23:59", "19:00-23:59"}
                                           << QStringList{"Skip.csv 时段1: 时间范围 18:00-23:59 -> 19:00-23:59"};
        QTest::newRow("time switch class") << Edit{"Skip.csv", "\n5,4,4,4", "\n6,4,4,4"}
                                           << QStringList{"Skip.csv 等级 3: - 3,4,4,4", "Skip.csv 等级 4: + 4,4,4,4"};
        // The file value goes from 0 to 5, but the expected text reads 1 -> 6. The shown count is
        // the stored value plus one, as the grid counts.
        QTest::newRow("port seizure order as the grid counts")
            << Edit{"TP.csv", "\n2,8002,值班室,ALU,3,1,,0,0,1,,,0,,1,1,0,", "\n2,8002,值班室,ALU,3,1,,0,0,1,,,0,,1,1,5,"}
            << QStringList{"TP.csv 端口 2: 占用时序数 1 -> 6"};
        // A flag field is reported by its text. 0 and 1 appear as the pack's words for no and yes.
        QTest::newRow("port flag as its text") << Edit{"TP.csv", "\n2,8002,值班室,ALU,3,1,,0,0,", "\n2,8002,值班室,ALU,3,1,,0,1,"}
                                               << QStringList{"TP.csv 端口 2: 维护忙标志 否 -> 是"};
    }

    void oneFieldOfEachTable()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);
        // Both copies are made fresh for each row and only "b" is edited, so "a" is always the
        // before side and "b" the after side.
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        apply(b, edit);
        QCOMPARE(compareTexts(a, b), expected);
    }

    // The same change seen from the other side: added becomes removed, before and after swap.
    void directionSwapsBeforeAndAfter()
    {
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        apply(b, {"TP.csv", "\n2,8002,", "\n2,8012,"});
        QCOMPARE(compareTexts(b, a), QStringList{"TP.csv 端口 2: 电话号码 8012 -> 8002"});
    }

    void rowsAddedAndRemoved_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");
        // The removed line ends with an empty quoted field, yet the expected row text shows only
        // the name and the code.
        QTest::newRow("function removed") << Edit{"Fun.csv", "取消遇忙转移,#72,\"\"\r\n", ""}
                                          << QStringList{"Fun.csv 功能 取消遇忙转移: - 取消遇忙转移,#72"};
        // The new entry is inserted in front of the first "000012," so it lands ahead of that
        // entry in the file. Its password is masked inside the added row as well.
        QTest::newRow("password entry added")
            << Edit{"Pwd.csv", "000012,", "000013,新人,112233,0,2\r\n000012,"}
            << QStringList{"Pwd.csv 条目 000013: + 000013,新人,******,0,2"};
        QTest::newRow("route item removed") << Edit{"Rtn.csv", "4,1,,122,1,交通事故\r\n", ""}
                                            << QStringList{"Rtn.csv 组 1 号码 122: - 4,1,,122,1,交通事故"};
    }

    // The same fresh-copy pattern as oneFieldOfEachTable. Here the edits insert or delete whole
    // lines instead of changing a field.
    void rowsAddedAndRemoved()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        apply(b, edit);
        const QStringList found = compareTexts(a, b);
        // A removed route item renumbers the rows behind it; the running number is no change.
        QCOMPARE(found, expected);
    }

    // Two data lines of a file change places: no change in any table. (The time-switch table is
    // left out: its loader places a line by its position, so there the order is content.)
    void rowOrderIsNoChange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("first"); // line numbers, 0 = first line of the file
        QTest::addColumn<int>("second");
        QTest::newRow("ports") << "TP.csv" << 1 << 5;
        QTest::newRow("functions") << "Fun.csv" << 2 << 7;
        QTest::newRow("route items") << "Rtn.csv" << 2 << 4;
        QTest::newRow("service items") << "Srv.csv" << 2 << 5;
        QTest::newRow("prefix codes") << "OFC.csv" << 1 << 9;
        QTest::newRow("passwords") << "Pwd.csv" << 1 << 4;
        QTest::newRow("wireless routes") << "RADR.csv" << 0 << 3;
    }

    void rowOrderIsNoChange()
    {
        QFETCH(QString, file);
        QFETCH(int, first);
        QFETCH(int, second);
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        // Splitting on '\n' keeps any '\r' at the end of each piece, so joining with '\n' gives
        // back the same bytes in the new order.
        QList<QByteArray> lines = testfiles::readAll(b + file).split('\n');
        // Makes sure the sample file has enough lines for both indexes before swapping.
        QVERIFY(lines.size() > second);
        // Two equal lines would leave the file unchanged, and the test would then pass without
        // proving anything.
        QVERIFY(lines.at(first) != lines.at(second));
        lines.swapItemsAt(first, second);
        testfiles::writeFile(b + file, lines.join('\n'));
        QCOMPARE(compareTexts(a, b), QStringList());
    }

    void fileNameCaseIsNoChange_data()
    {
        QTest::addColumn<bool>("upper");
        QTest::newRow("upper case") << true;
        QTest::newRow("lower case") << false;
    }

    // Every file of "b" is stored under its upper- or lower-case name. The compare must still find
    // each table and report nothing.
    void fileNameCaseIsNoChange()
    {
        QFETCH(bool, upper);
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"), [upper](const QString &name) {
            return upper ? name.toUpper() : name.toLower();
        });
        QCOMPARE(compareTexts(a, b), QStringList());
    }

    // The voice script is text: every line that differs shows, a key whose value changed by its
    // section and key, any other line by its text and line number.
    void scriptChanges_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("key value") << Edit{"hivr.cfg", "KEY1=8030", "KEY1=8031"}
                                   << QStringList{"hivr.cfg [DAY] KEY1: 8030 -> 8031"};
        QTest::newRow("timeout value") << Edit{"hivr.cfg", "TIMEOUT=8002", "TIMEOUT=8003"}
                                       << QStringList{"hivr.cfg [NIGHT] TIMEOUT: 8002 -> 8003"};
        QTest::newRow("edited comment") << Edit{"hivr.cfg", "0 前台", "0 总机"}
                                        << QStringList{"hivr.cfg 文本第2行: - ; 日间: 1 销售部, 2 财务部, 3 技术支持, 0 前台; 不按键转前台",
                                                       "hivr.cfg 文本第2行: + ; 日间: 1 销售部, 2 财务部, 3 技术支持, 0 总机; 不按键转前台"};
        QTest::newRow("added plain line") << Edit{"hivr.cfg", "WAIT=5\r\n", "WAIT=5\r\nREPEAT=2\r\n"}
                                          << QStringList{"hivr.cfg 文本第6行: + REPEAT=2"};
        // WAIT is reported as changed text lines, while KEY1 and TIMEOUT values are reported by
        // section and key.
        QTest::newRow("other key value") << Edit{"hivr.cfg", "WAIT=5", "WAIT=6"}
                                         << QStringList{"hivr.cfg 文本第5行: - WAIT=5", "hivr.cfg 文本第5行: + WAIT=6"};
        QTest::newRow("keys swapped") << Edit{"hivr.cfg", "KEY1=8030\r\nKEY2=8020", "KEY2=8020\r\nKEY1=8030"}
                                      << QStringList{"hivr.cfg 文本第6行: - KEY1=8030", "hivr.cfg 文本第7行: + KEY1=8030"};
        // A second KEY1 is not read as a new value for KEY1. It shows only as an added text line.
        QTest::newRow("duplicate key") << Edit{"hivr.cfg", "KEY1=8030\r\n", "KEY1=8030\r\nKEY1=8031\r\n"}
                                       << QStringList{"hivr.cfg 文本第7行: + KEY1=8031"};
        // Changing only the letter case of a key makes the line different text, so it is removed
        // and added, not reported as a key change.
        QTest::newRow("letter case") << Edit{"hivr.cfg", "KEY1=8030", "Key1=8030"}
                                     << QStringList{"hivr.cfg 文本第6行: - KEY1=8030", "hivr.cfg 文本第6行: + Key1=8030"};
        QTest::newRow("key removed") << Edit{"hivr.cfg", "KEY3=8097\r\n", ""}
                                     << QStringList{"hivr.cfg 文本第8行: - KEY3=8097"};
        // Emptying a value is reported by section and key, with the empty after-value shown as "".
        QTest::newRow("key emptied") << Edit{"hivr.cfg", "KEY3=8097", "KEY3="}
                                     << QStringList{"hivr.cfg [DAY] KEY3: 8097 -> \"\""};
        QTest::newRow("blank line added") << Edit{"hivr.cfg", "[NIGHT]", "\r\n[NIGHT]"}
                                          << QStringList{"hivr.cfg 文本第11行: + \"\""};
    }

    void scriptChanges()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        apply(b, edit);
        QCOMPARE(compareTexts(a, b), expected);
    }

    // The line steps of the script compare: every line of both sides once, kept lines equal, and
    // the fewest steps unless the distance passes the limit (then every line between the common
    // start and end is removed and added).
    void lineEditsCoverEveryLine_data()
    {
        // Lines are plain integers here, so lineEdits is checked without any file. Steps counts
        // removed plus added lines.
        QTest::addColumn<QList<int>>("a");
        QTest::addColumn<QList<int>>("b");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("steps"); // removed plus added lines
        QTest::newRow("equal") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << 100 << 0;
        QTest::newRow("both empty") << QList<int>{} << QList<int>{} << 100 << 0;
        QTest::newRow("all new") << QList<int>{} << QList<int>{1, 2} << 100 << 2;
        QTest::newRow("all gone") << QList<int>{1, 2} << QList<int>{} << 100 << 2;
        // Worked example: 1 and 4 are kept, plus one of 2 or 3. The other of the two is removed on
        // one side and added on the other, giving 2 steps.
        QTest::newRow("swapped") << QList<int>{1, 2, 3, 4} << QList<int>{1, 3, 2, 4} << 100 << 2;
        QTest::newRow("one changed") << QList<int>{1, 2, 3} << QList<int>{1, 5, 3} << 100 << 2;
        // The common lines are 2, 4 and 6. 1, 3 and 5 are removed and 7, 8 and 9 added, so there
        // are 6 steps.
        QTest::newRow("interleaved") << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{2, 7, 4, 8, 6, 9} << 100 << 6;
        // 0 and 9 are the common start and end. With limit 1, each of the four lines in between is
        // removed and added, giving 8 steps. The fewest steps would be 6, since one middle line
        // could be kept.
        QTest::newRow("past the limit") << QList<int>{0, 1, 2, 3, 4, 9} << QList<int>{0, 4, 3, 2, 1, 9} << 1 << 8;
    }

    void lineEditsCoverEveryLine()
    {
        QFETCH(QList<int>, a);
        QFETCH(QList<int>, b);
        QFETCH(int, limit);
        QFETCH(int, steps);
        using ScriptCompare::Edit;
        const QList<Edit> edits = ScriptCompare::lineEdits(a, b, limit);
        QList<int> seenA;
        QList<int> seenB;
        int changed = 0;
        // A Keep edit indexes both sides and must pair equal values. Remove indexes only a, Add
        // only b, and every non-Keep edit counts as one step.
        for (const Edit &edit : edits) {
            if (edit.kind == Edit::Keep)
                QCOMPARE(a.at(edit.a), b.at(edit.b));
            else
                ++changed;
            if (edit.kind != Edit::Add)
                seenA << edit.a;
            if (edit.kind != Edit::Remove)
                seenB << edit.b;
        }
        // allA and allB hold 0..n-1. After sorting, the seen indexes must match them exactly,
        // which proves that each line of each side appears once, neither skipped nor repeated.
        QList<int> allA(a.size());
        std::iota(allA.begin(), allA.end(), 0);
        QList<int> allB(b.size());
        std::iota(allB.begin(), allB.end(), 0);
        std::sort(seenA.begin(), seenA.end());
        std::sort(seenB.begin(), seenB.end());
        QCOMPARE(seenA, allA);
        QCOMPARE(seenB, allB);
        QCOMPARE(changed, steps);
    }

    // A key of the host settings that one side lacks is added or removed; one that is there empty
    // is emptied.
    void settingKeyRemovedOrEmptied_data()
    {
        // The first library always gets SITE_TAG=7 in [SYSBOOT]. This column is what the second
        // library gets there: nothing, an empty value or another value.
        QTest::addColumn<QString>("second"); // the key in the second library
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("removed") << "" << QStringList{"sys.cfg [SYSBOOT] SITE_TAG: - 7"};
        QTest::newRow("emptied") << "SITE_TAG=\r\n" << QStringList{"sys.cfg [SYSBOOT] SITE_TAG: 7 -> \"\""};
        QTest::newRow("changed") << "SITE_TAG=8\r\n" << QStringList{"sys.cfg [SYSBOOT] SITE_TAG: 7 -> 8"};
    }

    void settingKeyRemovedOrEmptied()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, expected);
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        // The key is inserted right after the section header in both copies, so the rows differ
        // only in what "b" holds under SITE_TAG.
        apply(a, {"sys.cfg", "[SYSBOOT]\r\n", "[SYSBOOT]\r\nSITE_TAG=7\r\n"});
        apply(b, {"sys.cfg", "[SYSBOOT]\r\n", "[SYSBOOT]\r\n" + second});
        QCOMPARE(compareTexts(a, b), expected);
        // The other way round the key is added.
        if (second.isEmpty())
            QCOMPARE(compareTexts(b, a), QStringList{"sys.cfg [SYSBOOT] SITE_TAG: + 7"});
    }

    // A file that one library lacks is one change, in the pack's words, not all its rows.
    void missingFileSaidOnce_data()
    {
        // The expected texts are the pack's words for removed and added, and each takes one line
        // whatever the file's size.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("fromSecond");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefix codes removed") << "OFC.csv" << true << QStringList{"OFC.csv: 已删除"};
        QTest::newRow("prefix codes added") << "OFC.csv" << false << QStringList{"OFC.csv: 已添加"};
        QTest::newRow("voice script removed") << "hivr.cfg" << true << QStringList{"hivr.cfg: 已删除"};
        QTest::newRow("time switch removed") << "Skip.csv" << true << QStringList{"Skip.csv: 已删除"};
    }

    void missingFileSaidOnce()
    {
        QFETCH(QString, file);
        QFETCH(bool, fromSecond);
        QFETCH(QStringList, expected);
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        // QFile::remove returns false when the file is absent, so this also confirms that the
        // sample library has the file. With fromSecond false the file leaves "a", and the compare
        // reports it as added.
        QVERIFY(QFile::remove((fromSecond ? b : a) + file));
        QCOMPARE(compareTexts(a, b), expected);
        // Lacking on both sides is no change.
        QVERIFY(QFile::remove((fromSecond ? a : b) + file));
        QCOMPARE(compareTexts(a, b), QStringList());
    }

    // A side that fails is named as the user named it (an archive, a slot), not by the folder it
    // was unpacked or fetched into.
    void failingSideNamedAsGiven()
    {
        // Each side is passed as a folder paired with the name to show. Those names, not the
        // folders, must appear in the error.
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        // Without TP.csv the second side fails. As the troubleNamesTheSide row for the same case
        // shows, the reason given is pack text 577.
        QVERIFY(QFile::remove(b + QStringLiteral("TP.csv")));
        QString error;
        QVERIFY(!compareLibraries(programFiles(), m_pack, {a, QStringLiteral("first.tzip")}, {b, QStringLiteral("@B")},
                                  nullptr, &error));
        QVERIFY2(error.contains(QStringLiteral("@B")), qPrintable(error));
        // The error may name "@B" but must not contain the folder it stands for, in the native
        // path form the error would show.
        QVERIFY2(!error.contains(QDir::toNativeSeparators(b)), qPrintable(error));
        QVERIFY2(error.contains(m_pack.text(577)), qPrintable(error));
    }

    // Under the English pack no change of a key or a field carries a Chinese word: the key words,
    // the titles and the shown values (type names, flags) all come from the pack.
    void everyWordInThePacksLanguage_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("port") << Edit{"TP.csv", "\n2,8002,", "\n2,8012,"};
        QTest::newRow("port flag") << Edit{"TP.csv", "\n2,8002,值班室,ALU,3,1,,0,0,", "\n2,8002,值班室,ALU,3,1,,0,1,"};
        QTest::newRow("function") << Edit{"Fun.csv", "\n无条件转移,*71", "\n无条件转移,*79"};
        QTest::newRow("route") << Edit{"Rtn.csv", "3,1,,120,1,", "3,1,,120,2,"};
        QTest::newRow("service") << Edit{"Srv.csv", "1,,2,2,1,1", "1,,2,2,0,1"};
        QTest::newRow("password") << Edit{"Pwd.csv", "482756", "482757"};
        QTest::newRow("prefix code") << Edit{"OFC.csv", "1,市话,2,8,", "1,市话,2,9,"};
        QTest::newRow("prefix kind") << Edit{"OFC.csv", "1,市话,3,1,", "1,市话,3,2,"};
        QTest::newRow("time switch") << Edit{"Skip.csv", "\n4,5,5,5", "\n4,5,5,6"};
        QTest::newRow("time range") << Edit{"Skip.csv", "18:00-23:59", "19:00-23:59"};
        QTest::newRow("wireless route") << Edit{"RADR.csv", "9,1367550,1367559", "9,1367550,1367569"};
        QTest::newRow("script line") << Edit{"hivr.cfg", "WAIT=5", "WAIT=6"};
    }

    void everyWordInThePacksLanguage()
    {
        QFETCH(Edit, edit);
        // A second pack, loaded from pack file 1, only for this test. m_pack stays as initTestCase
        // loaded it.
        TLanguage_Pack english;
        english.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(1));
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        apply(b, edit);
        QList<LibraryChange> changes;
        QString error;
        QVERIFY2(compareLibraryFolders(programFiles(), english, a, b, &changes, &error), qPrintable(error));
        QVERIFY(!changes.isEmpty());
        // The values are the library's own (a function's name stays as the file names it).
        for (const LibraryChange &change : std::as_const(changes)) {
            const QString text = change.toText();
            // section(' ', 0, -2) drops the last space-separated word of where. "port 2" becomes
            // "port", so only the pack's key word is checked, not an identifier taken from the
            // library.
            for (const QChar c : change.field + change.where.section(QLatin1Char(' '), 0, -2))
                QVERIFY2(c.unicode() < 0x2e80, qPrintable(text));
            // For function changes, where carries the function's name as the file writes it, so
            // only the other changes are checked in where, before and after as a whole.
            if (!change.where.startsWith(QLatin1String("function ")))
                for (const QChar c : change.where + change.before + change.after)
                    QVERIFY2(c.unicode() < 0x2e80, qPrintable(text));
        }
    }

    // A port's type is told by the names the grid shows, never by the file's codes.
    void portTypeByName()
    {
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        // The port type code in the file goes from ALU to DTEL_1. The expected line uses the type
        // names the grid shows, built from the same pack by PortNameTables.
        apply(b, {"TP.csv", "\n2,8002,值班室,ALU,", "\n2,8002,值班室,DTEL_1,"});
        PortNameTables names;
        names.FillValueLists(m_pack);
        const QStringList found = compareTexts(a, b);
        const QString typeLine = QStringLiteral("TP.csv 端口 2: 类型 %1 -> %2")
                                     .arg(names.typeNames.at(PortCatalogue::TypeALU), names.typeNames.at(PortCatalogue::TypeDTEL));
        QVERIFY2(found.contains(typeLine), qPrintable(found.join('\n')));
        // No line may contain the raw codes, so a change reported by code fails even if the named
        // line is also there.
        for (const QString &line : found)
            QVERIFY2(!line.contains(QLatin1String("ALU")) && !line.contains(QLatin1String("DTEL")), qPrintable(line));
    }

    // Comparing reads only: no lock file, no litter, nothing rewritten, in either folder.
    void foldersStayAsTheyWere()
    {
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        apply(b, {"sys.cfg", "PHONE_LEN=4", "PHONE_LEN=5"});
        // A snapshot of each folder taken before the compare, compared after it. A lock file, a
        // temporary file or a rewritten file would all make the snapshots differ.
        const testfiles::Files beforeA = testfiles::filesOf(a);
        const testfiles::Files beforeB = testfiles::filesOf(b);
        QCOMPARE(compareTexts(a, b), QStringList{"sys.cfg [SYSBOOT] PHONE_LEN: 4 -> 5"});
        QVERIFY(testfiles::filesOf(a) == beforeA);
        QVERIFY(testfiles::filesOf(b) == beforeB);
    }

    // Trouble names the side and says why, in the pack's language.
    void troubleNamesTheSide_data()
    {
        QTest::addColumn<bool>("breakFirst");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("sideText");
        QTest::addColumn<QString>("reasonText");
        // The side words and the folder reason are fixed Chinese texts. The missing-file reasons
        // come from m_pack.
        QTest::newRow("first missing") << true << "missing" << "第一个库" << "不是库文件夹";
        QTest::newRow("second missing") << false << "missing" << "第二个库" << "不是库文件夹";
        QTest::newRow("second lacks TP.csv") << false << "no TP.csv" << "第二个库" << m_pack.text(577);
        QTest::newRow("first lacks sys.cfg") << true << "no sys.cfg" << "第一个库" << m_pack.text(581);
    }

    void troubleNamesTheSide()
    {
        QFETCH(bool, breakFirst);
        QFETCH(QString, how);
        QFETCH(QString, sideText);
        QFETCH(QString, reasonText);
        QString a = sampleCopy(QStringLiteral("a"));
        QString b = sampleCopy(QStringLiteral("b"));
        // A reference into a or b, so pointing it elsewhere changes the side that is passed to the
        // compare.
        QString &broken = breakFirst ? a : b;
        if (how == QLatin1String("missing"))
            broken = m_home.filePath(QStringLiteral("nowhere"));
        else
            QVERIFY(QFile::remove(broken + how.mid(3)));
        // changes starts non-empty. Only the return value and the error text are checked
        // afterwards.
        QList<LibraryChange> changes{{"x", "y", "z", "1", "2"}};
        QString error;
        QVERIFY(!compareLibraryFolders(programFiles(), m_pack, a, b, &changes, &error));
        QVERIFY2(error.contains(sideText), qPrintable(error));
        // Unlike compareLibraries with given names, this form must name the broken side by its
        // folder, in native separators.
        QVERIFY2(error.contains(QDir::toNativeSeparators(broken)), qPrintable(error));
        QVERIFY2(error.contains(reasonText), qPrintable(error));
    }

    // The short form finds the program folder and its language as the programs do: field titles
    // and the texts of trouble in the language the window was left in.
    void shortFormUsesTheProgramFolder_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("changeText");
        QTest::addColumn<QString>("troubleText");
        QTest::newRow("Chinese") << QByteArray("[Sys]\r\nLan=0\r\n") << "TP.csv 端口 2: 电话号码 8002 -> 8012"
                                 << "不是库文件夹";
        QTest::newRow("English") << QByteArray("[Sys]\r\nLan=1\r\n") << "TP.csv port 2: Number 8002 -> 8012"
                                 << "is no library folder";
    }

    void shortFormUsesTheProgramFolder()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, changeText);
        QFETCH(QString, troubleText);
        // A fake program home holds copies of every ini file from the source data, then its own
        // sys.ini with the language setting of the row.
        const QString home = m_home.filePath(QStringLiteral("program"));
        for (const QString &name : QDir(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini")).entryList(QDir::Files))
            testfiles::writeFile(home + QStringLiteral("/ini/") + name,
                                 testfiles::readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + name));
        testfiles::writeFile(home + QStringLiteral("/ini/sys.ini"), settings);
        const QString a = sampleCopy(QStringLiteral("a"));
        const QString b = sampleCopy(QStringLiteral("b"));
        apply(b, {"TP.csv", "\n2,8002,", "\n2,8012,"});
        // The two short-form calls read the program folder from TAROBA_HOME.
        qputenv("TAROBA_HOME", QFile::encodeName(home));
        QList<LibraryChange> changes;
        QString error;
        const bool ok = compareLibraryFolders(a, b, &changes, &error);
        // Saved because the second call is given the same changes list.
        const QList<LibraryChange> found = changes;
        QString trouble;
        const bool troubleOk = compareLibraryFolders(a, m_home.filePath(QStringLiteral("nowhere")), &changes, &trouble);
        // The variable is removed before any check. A failing QVERIFY returns early and would
        // otherwise leave TAROBA_HOME set for the tests that follow.
        qunsetenv("TAROBA_HOME");
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).toText(), changeText);
        QVERIFY(!troubleOk);
        QVERIFY2(trouble.contains(troubleText), qPrintable(trouble));
    }

    void changeTexts_data()
    {
        // LibraryChange is built as file, where, field, before, after and an optional kind. These
        // rows check toText alone, with no compare involved.
        QTest::addColumn<LibraryChange>("change");
        QTest::addColumn<QString>("text");
        QTest::newRow("field") << LibraryChange{"TP.csv", "port 12", "电话号码", "8012", "8013"}
                               << "TP.csv port 12: 电话号码 8012 -> 8013";
        QTest::newRow("setting") << LibraryChange{"sys.cfg", "[SYSBOOT]", "PHONE_LEN", "3", "4"}
                                 << "sys.cfg [SYSBOOT] PHONE_LEN: 3 -> 4";
        // With the default kind an empty before value is printed as "" with an arrow. "key
        // removed" has the same fields apart from the values, but the Removed kind prints "- 2688"
        // instead.
        QTest::newRow("key added") << LibraryChange{"sys.cfg", "[PRI]", "DID_PREFIX", "", "2688"}
                                   << "sys.cfg [PRI] DID_PREFIX: \"\" -> 2688";
        QTest::newRow("key removed") << LibraryChange{"sys.cfg", "[PRI]", "DID_PREFIX", "2688", "", LibraryChange::Kind::Removed}
                                     << "sys.cfg [PRI] DID_PREFIX: - 2688";
        // The same fields as "key removed" but with the default kind, so the empty after value
        // appears as "" after the arrow.
        QTest::newRow("key emptied") << LibraryChange{"sys.cfg", "[PRI]", "DID_PREFIX", "2688", ""}
                                     << "sys.cfg [PRI] DID_PREFIX: 2688 -> \"\"";
        // A FileRemoved change prints only the file, a colon and where.
        QTest::newRow("file removed") << LibraryChange{"OFC.csv", "removed", "", "", "", LibraryChange::Kind::FileRemoved}
                                      << "OFC.csv: removed";
        // With an empty field, an empty before prints "+ after" and, in the next row, an empty
        // after prints "- before", both after where.
        QTest::newRow("row added") << LibraryChange{"RADR.csv", "row 4", "", "", "9,1,2"} << "RADR.csv row 4: + 9,1,2";
        QTest::newRow("row removed") << LibraryChange{"RADR.csv", "row 4", "", "9,1,2", ""} << "RADR.csv row 4: - 9,1,2";
    }

    void changeTexts()
    {
        QFETCH(LibraryChange, change);
        QFETCH(QString, text);
        QCOMPARE(change.toText(), text);
    }
};

// Generates main with a QCoreApplication and no GUI. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLibraryCompare)
#include "tst_librarycompare.moc"
