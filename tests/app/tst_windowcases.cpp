// The window as a new user meets it: one table of cases, each a few steps taken with the keys and
// commands a user has, and what the window shows afterwards. The window is wired as the program
// wires it (library commands, undo history, check, unsaved mark).

#include "app/LibraryCommands.h"
#include "app/LibraryWindowWiring.h"
#include "core/base/ProfileIni.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/GridRules.h"
#include "core/tables/grid/StringGrid.h"
#include "core/tables/ports/PortTable.h"
#include "gui/TMain_Form.h"
#include "gui/check/LibraryCheckPanel.h"
#include "gui/ports/PortPage.h"
#include "gui/settings/HostSettingsPage.h"
#include "gui/settings/VoiceScriptPage.h"
#include "gui/table/GridUndo.h"
#include "gui/table/TableGridView.h"
#include "support/PageEditing.h"
#include "support/ProgramHome.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace taroba;

namespace {

const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");
const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR "/");

void copySample(const QString &folder)
{
    QDir().mkpath(folder);
    for (const QString &name : QDir(kSamples).entryList(QDir::Files))
        QFile::copy(kSamples + name, folder + name);
}

// The program's window over a program folder of its own: the shipped packs and reference tables,
// the sample library under data/samples/, and a folder library "own" of the user's.
struct LibraryWindow {
    ProgramHome home;
    ProfileIni settings;
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<LibrarySet> library;
    std::unique_ptr<TMain_Form> form;
    GridUndo undo;
    std::unique_ptr<TManage_DataLib> manager;
    std::unique_ptr<LibraryArchive> archive;
    std::unique_ptr<LibraryCommands> commands;
    std::unique_ptr<LibraryCheckPanel> panel;
    QStringList choosers;   // titles of the folder choosers shown
    QString nextChoice;     // what the next chooser answers ("" cancels)

    explicit LibraryWindow(int lan)
        : home(QStringLiteral("[Sys]\r\nLan=%1\r\n").arg(lan).toLatin1(), shippedPacks())
        , settings(home.iniPath(QStringLiteral("sys.ini")))
    {
        for (const char *name : {"Rtn_FieldsIDTbl.csv", "Rtn_Def.csv", "Srv_FieldsIDTbl.csv", "Srv_Def.csv"})
            QFile::copy(kProgram + QStringLiteral("ini/") + QLatin1String(name), home.iniPath(QLatin1String(name)));
        copySample(folder(QStringLiteral("data/samples")));
        copySample(folder(QStringLiteral("own")));
        library = std::make_unique<LibrarySet>(pack, prompter, ProgramFolder(home.folder()));
        form = std::make_unique<TMain_Form>(pack, ProgramFolder(home.folder()), settings, prompter);
        form->setTables(&library->tables());
        form->setPage(QStringLiteral("TeTabSheet1"), new PortPage(library->ports()));
        form->setPage(QStringLiteral("TeTabSheet9"), new HostSettingsPage(library->hostSettings(), pack, prompter));
        form->setPage(QStringLiteral("TeTabSheet11"), new VoiceScriptPage(library->voiceScript(), pack, prompter));
        manager = std::make_unique<TManage_DataLib>(home.folder(), library->tables(), pack, prompter);
        archive = std::make_unique<LibraryArchive>(pack, prompter);
        commands = std::make_unique<LibraryCommands>(*form, *manager, *archive, pack, prompter);
        commands->chooseFolder = [this](const QString &title, const QString &) {
            choosers << title;
            return nextChoice;
        };
        commands->install();
        panel = std::make_unique<LibraryCheckPanel>(*form, *library, *manager, pack, prompter);
        panel->install();
        wireLibraryWindow(*form, *library, *manager, undo, ProgramFolder(home.folder()), panel.get());
        form->show();
    }

    QString folder(const QString &name) const { return home.folder() + name + QLatin1Char('/'); }
    TableGridView *portView() const
    {
        for (TableGridView *view : form->findChildren<TableGridView *>())
            if (view->grid() == &library->ports().grid())
                return view;
        return nullptr;
    }
    void trigger(const char *action) const
    {
        if (auto *a = form->findChild<QAction *>(QLatin1String(action)))
            a->trigger();
    }
};

// Steps, ";" between them:
//   sample | own            open the shipped sample (library menu) or the user's folder (Ctrl+O
//                           and its chooser)
//   choose NAME | cancel    the next folder chooser picks folder NAME below the program folder
//   key ctrl+s|ctrl+z|f7    a key on the window
//   port ROW COL TEXT       F2 in the port grid's cell, the text, Enter
//   pick ROW COL N          the port grid's cell takes item N of its list
//   sheet NAME              another page
//   lang N                  the language menu's entry N
void run(LibraryWindow &w, const QString &steps)
{
    for (const QString &step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList s = step.simplified().split(QLatin1Char(' '));
        const QString verb = s.value(0);
        if (verb == QLatin1String("sample")) {
            w.trigger("OpenSample_Action");
        } else if (verb == QLatin1String("own")) {
            w.nextChoice = w.folder(QStringLiteral("own"));
            QTest::keyClick(w.form.get(), Qt::Key_O, Qt::ControlModifier);
            w.choosers.clear(); // the open's own chooser; the checks count those of saves
            w.prompter.messages.clear();
        } else if (verb == QLatin1String("choose")) {
            w.nextChoice = w.folder(s.value(1));
            QDir().mkpath(w.nextChoice);
        } else if (verb == QLatin1String("cancel")) {
            w.nextChoice.clear();
        } else if (verb == QLatin1String("key")) {
            const QString key = s.value(1);
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w.form.get();
            if (key == QLatin1String("ctrl+s"))
                QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
            else if (key == QLatin1String("ctrl+z"))
                QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            else if (key == QLatin1String("ctrl+shift+z"))
                QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            else if (key == QLatin1String("f7"))
                QTest::keyClick(target, Qt::Key_F7);
        } else if (verb == QLatin1String("port")) {
            QVERIFY(typeIntoCell(w.portView(), s.value(1).toInt(), s.value(2).toInt(), s.value(3)));
        } else if (verb == QLatin1String("pick")) {
            StringGrid &grid = w.library->ports().grid();
            const int row = s.value(1).toInt();
            const int column = s.value(2).toInt();
            const CellEditor list = grid.rules()->editorFor(row, column);
            QVERIFY(list.kind == CellEditor::Kind::List && list.items.size() > s.value(3).toInt());
            QVERIFY(grid.setData(grid.index(grid.allToDisplayed(row), column), list.items.at(s.value(3).toInt())));
        } else if (verb == QLatin1String("sheet")) {
            w.form->pageControl()->setCurrentWidget(w.form->tabSheet(s.value(1)));
        } else if (verb == QLatin1String("lang")) {
            static const char *const entries[] = {"N7", "N8", "N_Lan_Big5"};
            w.trigger(entries[qBound(0, s.value(1).toInt(), 2)]);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

// Checks, ";" between them:
//   title NAME          the title names folder NAME (the slot's or folder's own), with the unsaved mark's place
//   modified | clean    the unsaved mark shows, or not
//   asked N             N folder choosers were shown
//   said N              the last message is pack text N
//   quiet               no message at all
//   unchanged NAME      TP.csv of folder NAME is the sample's
//   port ROW COL TEXT   the port grid's cell holds TEXT
//   listed ROW COL N    the port grid's cell holds item N of its list, in the window's language
//   sheet NAME          the page in view
//   focus grid          the port grid has the focus
//   status TEXT...      the status line reads TEXT
void check(LibraryWindow &w, const QString &checks)
{
    for (const QString &item : checks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList s = item.simplified().split(QLatin1Char(' '));
        const QString what = s.value(0);
        const QByteArray where = item.simplified().toUtf8();
        if (what == QLatin1String("title")) {
            const QString title = w.form->windowTitle();
            QVERIFY2(title.contains(QDir::toNativeSeparators(w.folder(s.value(1)))), qPrintable(title));
            QVERIFY2(title.endsWith(QLatin1String("[*]")), qPrintable(title));
        } else if (what == QLatin1String("modified")) {
            QVERIFY2(w.form->isWindowModified(), where);
        } else if (what == QLatin1String("clean")) {
            QVERIFY2(!w.form->isWindowModified(), where);
        } else if (what == QLatin1String("asked")) {
            QCOMPARE(w.choosers.size(), s.value(1).toInt());
        } else if (what == QLatin1String("said")) {
            QVERIFY2(!w.prompter.messages.isEmpty(), where);
            QCOMPARE(w.prompter.messages.last().text, w.pack.text(s.value(1).toInt()));
        } else if (what == QLatin1String("quiet")) {
            QVERIFY2(w.prompter.messages.isEmpty(), qPrintable(w.prompter.texts().join(QLatin1Char('|'))));
        } else if (what == QLatin1String("unchanged")) {
            QCOMPARE(testfiles::readAll(w.folder(s.value(1)) + QStringLiteral("TP.csv")),
                     testfiles::readAll(kSamples + QStringLiteral("TP.csv")));
        } else if (what == QLatin1String("port")) {
            QCOMPARE(w.library->ports().grid().cell(s.value(1).toInt(), s.value(2).toInt()), s.value(3));
        } else if (what == QLatin1String("listed")) {
            const StringGrid &grid = w.library->ports().grid();
            const int row = s.value(1).toInt();
            const int column = s.value(2).toInt();
            QCOMPARE(grid.cell(row, column), grid.rules()->editorFor(row, column).items.value(s.value(3).toInt()));
        } else if (what == QLatin1String("sheet")) {
            QCOMPARE(w.form->pageControl()->currentWidget()->objectName(), s.value(1));
        } else if (what == QLatin1String("focus")) {
            const auto inGrid = [&w] {
                QWidget *focus = QApplication::focusWidget();
                return focus && (focus == w.portView() || w.portView()->isAncestorOf(focus));
            };
            QTRY_VERIFY2(inGrid(), where);
            // On a row: the current port's details show.
            QVERIFY2(w.library->ports().grid().currentRow() >= 1, where);
        } else if (what == QLatin1String("status")) {
            QCOMPARE(w.form->statusLine()->text(), QStringList(s.mid(1)).join(QLatin1Char(' ')));
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown check ") + item));
        }
    }
}

} // namespace

class TestWindowCases : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowCases_data();
    void windowCases();
};

void TestWindowCases::windowCases_data()
{
    QTest::addColumn<int>("lan");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("checks");

    for (int lan : {0, 1, 2}) {
        const QByteArray in = QByteArrayLiteral(" (language ") + QByteArray::number(lan) + ')';
        QTest::newRow("at start: welcome" + in) << lan << "" << "status Welcome!; quiet";
        QTest::newRow("sample opened: the grid has the focus" + in) << lan << "sample" << "title data/samples; clean; focus grid";
        QTest::newRow("sample saved: Save as, the sample stays" + in)
            << lan << "sample; port 1 2 8999; choose mine; key ctrl+s"
            << "asked 1; unchanged data/samples; title mine; clean; said 584";
        QTest::newRow("sample, Save as cancelled: nothing written" + in)
            << lan << "sample; port 1 2 8999; cancel; key ctrl+s" << "asked 1; unchanged data/samples; modified";
        QTest::newRow("sample saved as the sample: refused, pointing to Save as" + in)
            << lan << "sample; port 1 2 8999; choose data/samples; key ctrl+s"
            << "unchanged data/samples; said 1450; modified";
        QTest::newRow("own folder: an edit marks the title, Ctrl+S saves back" + in)
            << lan << "own; port 1 2 8999" << "title own; modified";
        QTest::newRow("own folder saved" + in) << lan << "own; port 1 2 8999; key ctrl+s" << "asked 0; clean; said 584";
        QTest::newRow("F7 with no library: open one first" + in) << lan << "key f7" << "said 1469";
        QTest::newRow("undo on another page shows the change" + in)
            << lan << "own; port 1 2 8999; sheet TeTabSheet9; key ctrl+z" << "sheet TeTabSheet1; focus grid; clean";
    }
    // A language switch reloads through the working folder; the library stays the user's.
    QTest::newRow("own folder after a language switch: title and save stay") << 1
        << "own; port 1 2 8999; lang 0; key ctrl+s" << "title own; asked 0; clean; said 584";
    QTest::newRow("sample after a language switch: still read-only") << 0
        << "sample; port 1 2 8999; lang 2; cancel; key ctrl+s" << "title data/samples; asked 1; unchanged data/samples";
    QTest::newRow("status line after a language switch") << 0 << "lang 1" << "status Language of the window: English";
    // The history goes on across a switch, in the new language's texts.
    QTest::newRow("undo after a language switch") << 1 << "own; port 1 2 8999; pick 1 1 2; lang 0; key ctrl+z"
                                                  << "listed 1 1 1; port 1 2 8999; modified";
    QTest::newRow("undo to the saved state after a language switch")
        << 1 << "own; port 1 2 8999; pick 1 1 2; lang 2; key ctrl+z; key ctrl+z" << "listed 1 1 1; port 1 2 8001; clean";
    QTest::newRow("redo after a language switch")
        << 0 << "own; pick 1 1 2; key ctrl+z; lang 1; key ctrl+shift+z" << "listed 1 1 2; modified";
}

void TestWindowCases::windowCases()
{
    QFETCH(int, lan);
    QFETCH(QString, steps);
    QFETCH(QString, checks);
    LibraryWindow w(lan);
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    run(w, steps);
    if (QTest::currentTestFailed())
        return;
    check(w, checks);
}

QTEST_MAIN(TestWindowCases)
#include "tst_windowcases.moc"
