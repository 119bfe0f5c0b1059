// The library commands of taroba (check, resave, export, import) on copies of the sample library.

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibraryFileSet.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testfiles::readAll;
using testfiles::writeFile;

using namespace taroba;

namespace {

const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");
const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR "/");

QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Text N of the shipped pack of a language.
QString packText(int languageId, int n)
{
    TLanguage_Pack pack;
    pack.LoadLanguagePack(kProgram + QStringLiteral("ini/") + TLanguage_Pack::packFileName(languageId));
    return pack.text(n);
}

} // namespace

class TestLibraryCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void check_data();
    void check();
    void resave();
    void resaveInPlaceRenamesSpellings();
    void resaveRefusals_data();
    void resaveRefusals();
    void exportImportRoundTrip();
    void importFailures_data();
    void importFailures();
    void help_data();
    void help();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // A copy of the sample library in folder; files named in `without` are left out.
    QString sampleCopy(const QString &folder, const QStringList &without = {});
    // Runs taroba with --home of the test, %D in args replaced by the test folder.
    int runTaroba(QStringList args, QString *out = nullptr, QString *err = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLibraryCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A program folder with the shipped packs; its settings choose English.
    writeFile(path(QStringLiteral("home/ini/sys.ini")), "[Sys]\r\nLan=1\r\n");
    for (int id = 0; id < 3; ++id) {
        const QString pack = QStringLiteral("ini/") + TLanguage_Pack::packFileName(id);
        writeFile(path(QStringLiteral("home/") + pack), readAll(kProgram + pack));
    }
    // and the reference tables of the route and service class tables.
    for (const QString &reference : {QStringLiteral("Rtn_FieldsIDTbl.csv"), QStringLiteral("Rtn_Def.csv"), QStringLiteral("Srv_FieldsIDTbl.csv"), QStringLiteral("Srv_Def.csv")})
        writeFile(path(QStringLiteral("home/ini/") + reference), readAll(kProgram + QStringLiteral("ini/") + reference));
}

void TestLibraryCommands::cleanup()
{
    m_dir.reset();
}

QString TestLibraryCommands::sampleCopy(const QString &folder, const QStringList &without)
{
    const QString target = path(folder);
    QDir().mkpath(target);
    for (const QString &name : filesOf(kSamples)) {
        if (!without.contains(name))
            writeFile(target + QLatin1Char('/') + name, readAll(kSamples + name));
    }
    return target;
}

int TestLibraryCommands::runTaroba(QStringList args, QString *out, QString *err)
{
    args.replaceInStrings(QStringLiteral("%D"), m_dir->path());
    args = QStringList{QStringLiteral("taroba"), QStringLiteral("--home"), path(QStringLiteral("home"))} + args;
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    cli::CommandLine commandLine(&outStream, &errStream);
    const int code = commandLine.run(args);
    if (out)
        *out = outText;
    if (err)
        *err = errText;
    return code;
}

void TestLibraryCommands::check_data()
{
    QTest::addColumn<QStringList>("without"); // sample files left out of the library
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("settings"); // ini/sys.ini; empty: the English one of init()
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("language"); // of the message
    QTest::addColumn<int>("text");     // pack text expected on standard error; 0: none, or any error on failure
    QTest::addColumn<QString>("replaced"); // "NAME=FIXTURE": a library file replaced by a file of tests/data

    QTest::newRow("sample library") << QStringList() << QStringList() << QByteArray() << 0 << 1 << 0 << QString();
    QTest::newRow("optional files missing")
        << QStringList{"OFC.csv", "hivr.cfg", "Pwd.csv", "RADR.csv", "Skip.csv"} << QStringList() << QByteArray() << 0
        << 1 << 0 << QString();
    QTest::newRow("sys.cfg missing")
        << QStringList{"sys.cfg"} << QStringList() << QByteArray() << 2 << 1 << 581 << QString();
    QTest::newRow("sys.cfg missing, --lang 0")
        << QStringList{"sys.cfg"} << QStringList{"--lang", "0"} << QByteArray() << 2 << 0 << 581 << QString();
    QTest::newRow("sys.cfg missing, Traditional Chinese in the settings")
        << QStringList{"sys.cfg"} << QStringList() << QByteArray("[Sys]\r\nLan=2\r\n") << 2 << 2 << 581 << QString();
    QTest::newRow("sys.cfg missing, no language in the settings")
        << QStringList{"sys.cfg"} << QStringList() << QByteArray("[Sys]\r\n") << 2 << 0 << 581 << QString();
    QTest::newRow("port table that stops loading")
        << QStringList() << QStringList() << QByteArray() << 2 << 1 << 0 << "TP.csv=ports/bad_header.csv";
    QTest::newRow("port table missing")
        << QStringList{"TP.csv"} << QStringList() << QByteArray() << 2 << 1 << 577 << QString();
}

void TestLibraryCommands::check()
{
    QFETCH(QStringList, without);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, settings);
    QFETCH(int, exitCode);
    QFETCH(int, language);
    QFETCH(int, text);
    QFETCH(QString, replaced);

    if (!settings.isEmpty())
        writeFile(path(QStringLiteral("home/ini/sys.ini")), settings);
    const QString library = sampleCopy(QStringLiteral("lib"), without);
    if (!replaced.isEmpty())
        writeFile(library + QLatin1Char('/') + replaced.section(QLatin1Char('='), 0, 0),
                  readAll(QStringLiteral(TAROBA_TEST_DATA "/") + replaced.section(QLatin1Char('='), 1)));
    const QStringList before = filesOf(library);
    QString out;
    QString err;
    QCOMPARE(runTaroba(QStringList{QStringLiteral("check")} + options + QStringList{library}, &out, &err), exitCode);
    if (exitCode != 0) {
        // The word of the box in the language of the run, as the pack's text.
        const QString expected = QStringLiteral("taroba: ") + taroba::cli::CliTexts::text(language, "error")
            + QStringLiteral(": ") + (text ? packText(language, text) : QString());
        QVERIFY2(err.contains(expected), qPrintable(err + QLatin1String("\nexpected: ") + expected));
        QVERIFY2(out.isEmpty(), qPrintable(out));
    } else {
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(out, QStringLiteral("opened ") + QDir::toNativeSeparators(library) + QLatin1Char('\n'));
    }
    // A check writes nothing.
    QCOMPARE(filesOf(library), before);
}

void TestLibraryCommands::resave()
{
    const QString samples = sampleCopy(QStringLiteral("samples"));
    QString out;
    QString err;
    // The target folder is made, parents and all. Chinese, the language of the sample's titles.
    QCOMPARE(runTaroba({QStringLiteral("resave"), QStringLiteral("--lang"), QStringLiteral("0"), samples,
                        path(QStringLiteral("out/first"))},
                       &out, &err),
             0);
    // One language for the whole run: the core's message and the command's own line.
    QVERIFY2(err.contains(QStringLiteral("taroba: 提示: ") + packText(0, 584)), qPrintable(err));
    QCOMPARE(out, QStringLiteral("已将 %1 保存到 %2\n")
                      .arg(QDir::toNativeSeparators(samples), QDir::toNativeSeparators(path(QStringLiteral("out/first")))));
    QCOMPARE(runTaroba({QStringLiteral("check"), path(QStringLiteral("out/first"))}), 0);

    // Every file of the library, named as a save writes it; the writers give the shipped files back
    // byte for byte, and a library saved once saves to the same bytes again.
    const QStringList written = filesOf(path(QStringLiteral("out/first")));
    QCOMPARE(written.size(), filesOf(kSamples).size());
    for (const QString &name : written) {
        const int index = LibraryFileSet::indexOf(name);
        QVERIFY2(index >= 0, qPrintable(name));
        QCOMPARE(name, QLatin1String(LibraryFileSet::entry(index).writtenAs));
        QVERIFY2(readAll(path(QStringLiteral("out/first/") + name)) == readAll(kSamples + name),
                 qPrintable(name + QLatin1String(" differs from the shipped file")));
    }
    QCOMPARE(runTaroba({QStringLiteral("resave"), QStringLiteral("--lang"), QStringLiteral("0"),
                        path(QStringLiteral("out/first")), path(QStringLiteral("out/second"))}),
             0);
    QCOMPARE(filesOf(path(QStringLiteral("out/second"))), written);
    for (const QString &name : written) {
        QCOMPARE(readAll(path(QStringLiteral("out/second/") + name)),
                 readAll(path(QStringLiteral("out/first/") + name)));
    }
}

void TestLibraryCommands::resaveInPlaceRenamesSpellings()
{
    // Names as another program left them: the save writes its own spelling and leaves no second copy.
    const QString library = sampleCopy(QStringLiteral("lib"));
    QVERIFY(QFile::rename(library + QStringLiteral("/sys.cfg"), library + QStringLiteral("/SYS.CFG")));
    QVERIFY(QFile::rename(library + QStringLiteral("/TP.csv"), library + QStringLiteral("/tp.csv")));
    QCOMPARE(runTaroba({QStringLiteral("resave"), library}), 0);
    const QStringList files = filesOf(library);
    QVERIFY2(files.contains(QStringLiteral("sys.cfg")) && !files.contains(QStringLiteral("SYS.CFG")),
             qPrintable(files.join(QLatin1Char(' '))));
    QVERIFY2(files.contains(QStringLiteral("TP.csv")) && !files.contains(QStringLiteral("tp.csv")),
             qPrintable(files.join(QLatin1Char(' '))));
    QCOMPARE(runTaroba({QStringLiteral("check"), library}), 0);
}

void TestLibraryCommands::resaveRefusals_data()
{
    QTest::addColumn<QStringList>("args"); // %D: the test folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("library without sys.cfg") << QStringList{"resave", "%D/broken", "%D/out"} << 1
                                             << QStringLiteral("taroba: error: ") + packText(1, 581);
    QTest::newRow("no such library") << QStringList{"resave", "%D/none", "%D/out"} << 1 << "no folder %D/none";
    QTest::newRow("target is a file") << QStringList{"resave", "%D/lib", "%D/file"} << 1 << "%D/file is no folder";
    QTest::newRow("no folder named") << QStringList{"resave"} << 2 << "expected DIR [OUTDIR]";
    QTest::newRow("bad language") << QStringList{"resave", "--lang", "3", "%D/lib"} << 2 << "bad value for --lang: 3";
}

void TestLibraryCommands::resaveRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    sampleCopy(QStringLiteral("lib"));
    sampleCopy(QStringLiteral("broken"), {QStringLiteral("sys.cfg")});
    writeFile(path(QStringLiteral("file")), "x");
    QString out;
    QString err;
    QCOMPARE(runTaroba(args, &out, &err), exitCode);
    message.replace(QStringLiteral("%D"), m_dir->path());
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY2(out.isEmpty(), qPrintable(out));
    // Nothing written anywhere.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
    QCOMPARE(readAll(path(QStringLiteral("file"))), QByteArray("x"));
}

void TestLibraryCommands::exportImportRoundTrip()
{
    const QString samples = sampleCopy(QStringLiteral("samples"));
    QCOMPARE(runTaroba({QStringLiteral("resave"), samples, path(QStringLiteral("saved"))}), 0);
    QString out;
    QString err;
    QCOMPARE(runTaroba({QStringLiteral("export"), samples, path(QStringLiteral("lib.tzip"))}, &out, &err), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY2(out.startsWith(QLatin1String("exported ")), qPrintable(out));
    // The working folder of the program folder, which a window may have open, stays untouched.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("home/data"))));

    // Into a new folder, and over an older library whose extra tables must not survive.
    writeFile(path(QStringLiteral("older/Skip.csv")), "stale");
    writeFile(path(QStringLiteral("older/notes.txt")), "mine");
    for (const QString &folder : {QStringLiteral("new/lib"), QStringLiteral("older")}) {
        QCOMPARE(runTaroba({QStringLiteral("import"), path(QStringLiteral("lib.tzip")), path(folder)}, &out, &err), 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY2(out.startsWith(QLatin1String("imported ")), qPrintable(out));
        // The library comes back as a save writes it, letter case of the names aside.
        QStringList names = filesOf(path(folder));
        names.removeAll(QStringLiteral("notes.txt"));
        QCOMPARE(names.size(), filesOf(path(QStringLiteral("saved"))).size());
        for (const QString &name : filesOf(path(QStringLiteral("saved")))) {
            const int at = names.indexOf(QRegularExpression(QRegularExpression::escape(name),
                                                            QRegularExpression::CaseInsensitiveOption));
            QVERIFY2(at >= 0, qPrintable(name));
            QCOMPARE(readAll(path(folder) + QLatin1Char('/') + names.at(at)),
                     readAll(path(QStringLiteral("saved/")) + name));
        }
    }
    QCOMPARE(readAll(path(QStringLiteral("older/notes.txt"))), QByteArray("mine"));
}

void TestLibraryCommands::importFailures_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("text"); // English pack text expected on standard error
    QTest::addColumn<bool>("unpacked"); // whether the folder's library was replaced

    QTest::newRow("not an archive") << "junk.tzip" << 951 << false;
    QTest::newRow("no such archive") << "none.tzip" << 951 << false;
    // It unpacks but does not open: the folder's library stays, whole.
    QTest::newRow("archive without sys.cfg") << "nosys.tzip" << 581 << false;
}

void TestLibraryCommands::importFailures()
{
    QFETCH(QString, archive);
    QFETCH(int, text);
    QFETCH(bool, unpacked);

    writeFile(path(QStringLiteral("junk.tzip")), "PK\x03\x04 not really");
    const QString samples = sampleCopy(QStringLiteral("samples"));
    RecordingPrompter prompter;
    TLanguage_Pack pack;
    QList<LibraryArchive::Member> members = LibraryArchive::exportMembers();
    members.removeIf([](const LibraryArchive::Member &m) { return m.name == QLatin1String("sys.cfg"); });
    QVERIFY(LibraryArchive(pack, prompter).pack(samples, members, path(QStringLiteral("nosys.tzip"))));
    const QString target = sampleCopy(QStringLiteral("target"));

    QString out;
    QString err;
    QCOMPARE(runTaroba({QStringLiteral("import"), path(archive), target}, &out, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("taroba: error: ") + packText(1, text)), qPrintable(err));
    QVERIFY2(out.isEmpty(), qPrintable(out));
    // An archive that does not open as a library changes nothing.
    QCOMPARE(QFileInfo::exists(target + QStringLiteral("/sys.cfg")), !unpacked);
    QCOMPARE(readAll(target + QStringLiteral("/TP.csv")), readAll(kSamples + QStringLiteral("TP.csv")));
}

void TestLibraryCommands::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected"); // each in standard output

    QTest::newRow("taroba --help") << QStringList{"--help"}
                                   << QStringList{"  check ", "  resave ", "  export ", "  import ", "--lang"};
    QTest::newRow("check --help") << QStringList{"check", "--help"}
                                  << QStringList{"Usage: taroba check [options] DIR\n", "--lang <N>", "--home <DIR>"};
    QTest::newRow("resave --help") << QStringList{"resave", "--help"}
                                   << QStringList{"Usage: taroba resave [options] DIR [OUTDIR]", "made when missing", "--yes"};
    QTest::newRow("export --help") << QStringList{"export", "--help"}
                                   << QStringList{"Usage: taroba export [options] DIR ARCHIVE", ".tzip"};
    QTest::newRow("import --help") << QStringList{"import", "--help"}
                                   << QStringList{"Usage: taroba import [options] ARCHIVE DIR", "replaced", "--yes"};
}

void TestLibraryCommands::help()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);

    QString out;
    QString err;
    QCOMPARE(runTaroba(args, &out, &err), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    for (const QString &text : expected)
        QVERIFY2(out.contains(text), qPrintable(text + QLatin1String(" not in:\n") + out));
}

QTEST_GUILESS_MAIN(TestLibraryCommands)
#include "tst_librarycommands.moc"
