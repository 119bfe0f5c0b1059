/*
 * Checks which members ArchiveReader takes from a library archive and which entries it refuses.
 * Each row builds a zip with zipcraft::write from entries of name, contents and an optional link
 * flag. The test opens it with a reader given the library set's file names, then compares the
 * failure, the error text, the members taken and the names refused. For every member taken, the
 * extracted bytes must equal the contents of the entry at member.index. Because those contents
 * repeat the entry's own name, the comparison shows exactly which archive entry was taken.
 */
#include "support/ZipCraft.h"

#include "core/library/ArchiveReader.h"
#include "core/library/LibraryArchive.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;
using zipcraft::Entry;

// Both types are registered so the data rows can carry them as columns read by QFETCH.
Q_DECLARE_METATYPE(QList<zipcraft::Entry>)
Q_DECLARE_METATYPE(taroba::ArchiveReader::Failure)

class TestArchiveReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void memberNames_data();
    void memberNames();
};

void TestArchiveReader::memberNames_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    // Members taken, as "bare name>file of the set"; their contents are the archive's names.
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<ArchiveReader::Failure>("failure");
    QTest::addColumn<QString>("error");

    using F = ArchiveReader::Failure;
    // none is the empty refused list, used for rows where every entry is taken or the open fails.
    const QStringList none;
    // Zipping a library's folder puts its files under the folder's name, with an entry of its own.
    QTest::newRow("library zipped as a folder")
        << QList<Entry>{{"mylib/", {}}, {"mylib/TP.csv", "mylib/TP.csv"}, {"mylib/sys.cfg", "mylib/sys.cfg"}}
        << QStringList{"TP.csv>TP.csv", "sys.cfg>sys.cfg"} << none << F::None << QString();
    QTest::newRow("folders within folders, backslashes")
        << QList<Entry>{{"a/b\\Fun.csv", "a/b\\Fun.csv"}, {"c\\hivr.cfg", "c\\hivr.cfg"}}
        << QStringList{"Fun.csv>Fun.csv", "hivr.cfg>hivr.cfg"} << none << F::None << QString();
    // The member keeps the archive's spelling as its name, while setName gives the set's own
    // spelling of the file it matches.
    QTest::newRow("own spelling kept") << QList<Entry>{{"Lib/tp.CSV", "Lib/tp.CSV"}} << QStringList{"tp.CSV>TP.csv"}
                                       << none << F::None << QString();
    QTest::newRow("dot folder and doubled slash")
        << QList<Entry>{{"./Pwd.csv", "./Pwd.csv"}, {"x//Skip.csv", "x//Skip.csv"}}
        << QStringList{"Pwd.csv>Pwd.csv", "Skip.csv>Skip.csv"} << none << F::None << QString();
    // The folder name is given as code-page bytes rather than UTF-8. Only the folder part is
    // stripped, so the set file under it is still found.
    QTest::newRow("folder named in the code page")
        << QList<Entry>{{"\xb1\xed/RADR.csv", "gbk"}} << QStringList{"RADR.csv>RADR.csv"} << none << F::None << QString();
    // Only files of the set are taken. A name that matches no file of the set is refused, but this
    // is not a failure.
    QTest::newRow("folder of another name inside") << QList<Entry>{{"mylib/notes/readme.txt", "x"}} << QStringList()
                                                   << QStringList("mylib/notes/readme.txt") << F::None << QString();

    // Names that would leave the folder they are unpacked into, and links, stay refused.
    QTest::newRow("parent part inside")
        << QList<Entry>{{"mylib/../TP.csv", "x"}, {"a/..\\Fun.csv", "x"}, {"mylib/..", "x"}} << QStringList()
        << QStringList{"mylib/../TP.csv", "a/..\\Fun.csv", "mylib/.."} << F::None << QString();
    QTest::newRow("parent folder entry") << QList<Entry>{{"../", {}}} << QStringList() << QStringList("../")
                                         << F::None << QString();
    // Also refused: a leading slash, a double-backslash server name, a drive letter with or
    // without a slash, and a colon after a file name.
    QTest::newRow("absolute and drive names")
        << QList<Entry>{{"/mylib/TP.csv", "x"}, {"\\\\server\\lib\\Fun.csv", "x"}, {"C:/lib/Rtn.csv", "x"},
                        {"C:Srv.csv", "x"}, {"lib/sys.cfg:stream", "x"}}
        << QStringList()
        << QStringList{"/mylib/TP.csv", "\\\\server\\lib\\Fun.csv", "C:/lib/Rtn.csv", "C:Srv.csv", "lib/sys.cfg:stream"}
        << F::None << QString();
    // The entry is stored as a symbolic link whose target is its data. A link is refused even
    // under an ordinary name of the set.
    QTest::newRow("link inside a folder") << QList<Entry>{{"mylib/Pwd.csv", "/etc/passwd", true}} << QStringList()
                                          << QStringList("mylib/Pwd.csv") << F::None << QString();
    // A refused copy does not compete with the member taken.
    QTest::newRow("refused copies beside the member")
        << QList<Entry>{{"TP.csv", "TP.csv"}, {"../TP.csv", "x"}, {"lib/TP.csv", "/etc/passwd", true}}
        << QStringList{"TP.csv>TP.csv"} << QStringList{"../TP.csv", "lib/TP.csv"} << F::None << QString();

    // Two members for one file: which one is meant cannot be told, so nothing is taken.
    QTest::newRow("same name in two folders")
        << QList<Entry>{{"a/TP.csv", "a"}, {"Fun.csv", "f"}, {"b/tp.csv", "b"}} << QStringList() << none
        << F::SameName << QStringLiteral("a/TP.csv\nb/tp.csv");
    // Folder parts do not keep names apart, so TP.csv at the top clashes with mylib/TP.csv. On
    // SameName the open returns false, members stay empty, and the error lists the clashing names
    // one per line.
    QTest::newRow("same name at the top and in a folder")
        << QList<Entry>{{"TP.csv", "a"}, {"mylib/TP.csv", "b"}} << QStringList() << none << F::SameName
        << QStringLiteral("TP.csv\nmylib/TP.csv");
    QTest::newRow("same name in another letter case")
        << QList<Entry>{{"Skip.csv", "a"}, {"SKIP.CSV", "b"}} << QStringList() << none << F::SameName
        << QStringLiteral("Skip.csv\nSKIP.CSV");
    // Clashes are grouped by the first appearance of their name, and each group lists its copies
    // in archive order. TP.csv, at entries 0, 2 and 4, comes before Fun.csv, at entries 1 and 3.
    QTest::newRow("every copy of every clash named")
        << QList<Entry>{{"a/TP.csv", "1"}, {"Fun.csv", "2"}, {"b/TP.csv", "3"}, {"c/fun.csv", "4"}, {"tp.csv", "5"}}
        << QStringList() << none << F::SameName << QStringLiteral("a/TP.csv\nb/TP.csv\ntp.csv\nFun.csv\nc/fun.csv");
}

void TestArchiveReader::memberNames()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, refused);
    QFETCH(ArchiveReader::Failure, failure);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crafted.tzip"));
    QVERIFY(zipcraft::write(path, entries));
    ArchiveReader reader(LibraryArchive::librarySetNames());
    // open() returns true exactly when the row expects no failure.
    QCOMPARE(reader.open(path), failure == ArchiveReader::Failure::None);
    QCOMPARE(reader.failure(), failure);
    if (failure != ArchiveReader::Failure::None) {
        QCOMPARE(reader.errorString(), error);
        QVERIFY(reader.members().isEmpty());
        return;
    }
    QStringList names;
    // members() lists the taken files in archive order, which is the order the taken column
    // follows.
    for (const ArchiveReader::Member &member : reader.members()) {
        names << member.name + QLatin1Char('>') + member.setName;
        // The member taken is the one under that name in the archive, folders and all.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(reader.extract(member, out));
        QCOMPARE(out.data(), entries.at(qsizetype(member.index)).data);
    }
    QCOMPARE(names, taken);
    // refused() holds the full archive names of the refused entries, in archive order.
    QCOMPARE(reader.refused(), refused);
}

QTEST_GUILESS_MAIN(TestArchiveReader)
#include "tst_archivereader.moc"
