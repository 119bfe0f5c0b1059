/*
 * Checks TextMap, which fills named controls in named windows with numbered texts from a language
 * pack. Each test builds a small widget tree whose object names match the map's entries, builds a
 * map and a pack (usually through packWith), calls apply with the top-level windows, and reads the
 * texts back. Covered are file-filter conversion, each kind of target, list rebuilding, column
 * titles, reporting of controls that are not found, and a scan of the gui sources confirming that
 * every TextNo number they use exists in every shipped pack.
 */
#include "support/ProgramHome.h"

#include "core/base/FileLookup.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/StringGrid.h"
#include "gui/textmap/TextMap.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace taroba;

namespace {

// Only the given numbers are set; as missingControlsAreSkipped shows, a pack without a number
// yields TLanguage_Pack::NullText for it.
TLanguage_Pack packWith(const QMap<int, QString> &texts)
{
    TLanguage_Pack pack;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        pack.texts[it.key()] = it.value();
    return pack;
}

} // namespace

class TestTextMap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nameFilters_data();
    void nameFilters();
    void textKinds();
    void listsAreRebuiltKeepingDropDownSelection();
    void columnTitles();
    void missingControlsAreSkipped();
    void everyTextNumberUsedIsInTheShippedPacks();
    void gridTitlesAreLeftToTheirTables();
};

void TestTextMap::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // A description that already shows its pattern is kept as it is; otherwise the pattern is
    // appended in parentheses, with ";" between patterns turned into spaces, and each
    // description|pattern pair becomes its own filter.
    QTest::newRow("description names pattern") << QStringLiteral("Taroba库文件(*.tzip)|*.tzip")
                                               << QStringList{QStringLiteral("Taroba库文件(*.tzip)")};
    QTest::newRow("description without pattern")
        << QStringLiteral("PCM music|*.pcm") << QStringList{QStringLiteral("PCM music (*.pcm)")};
    QTest::newRow("two pairs, several patterns")
        << QStringLiteral("Tables|*.csv;*.cfg|All|*.*")
        << QStringList{QStringLiteral("Tables (*.csv *.cfg)"), QStringLiteral("All (*.*)")};
    // Text without a bar is kept whole as one filter, and empty text gives no filters at all.
    QTest::newRow("no bar") << QStringLiteral("(Null)") << QStringList{QStringLiteral("(Null)")};
    QTest::newRow("empty") << QString() << QStringList();
}

void TestTextMap::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(TextMap::toNameFilters(filter), expected);
}

void TestTextMap::textKinds()
{
    QWidget main;
    main.setObjectName(QStringLiteral("TMain_Form"));
    auto *label = new QLabel(&main);
    label->setObjectName(QStringLiteral("TeLabel7"));
    auto *group = new QGroupBox(&main);
    group->setObjectName(QStringLiteral("TeGroupBox3"));
    auto *menu = new QMenu(&main);
    menu->setObjectName(QStringLiteral("Srv_PopupMenu"));
    QAction *item = menu->addAction(QStringLiteral("design"));
    item->setObjectName(QStringLiteral("N5"));
    auto *hinted = new QLabel(&main);
    hinted->setObjectName(QStringLiteral("TeSpeedButton3"));
    QWidget login;
    login.setObjectName(QStringLiteral("TLogin_Form"));

    // Number 111 fills both the caption and the hint of N5, and the action is found by its object
    // name inside the menu. TeSpeedButton3 has only a Hint entry, so its text stays empty. The
    // login window is matched through the second top-level widget passed to apply.
    const TextMap map({{TextNo(24), MainWindow, "TeLabel7", TextTarget::Caption},
                       {TextNo(23), MainWindow, "TeGroupBox3", TextTarget::Caption},
                       {TextNo(111), MainWindow, "N5", TextTarget::Caption},
                       {TextNo(111), MainWindow, "N5", TextTarget::Hint},
                       {TextNo(11), MainWindow, "TeSpeedButton3", TextTarget::Hint},
                       {TextNo(700), LoginWindow, "TLogin_Form", TextTarget::WindowCaption}});
    const TLanguage_Pack pack = packWith({{24, QStringLiteral("label")},
                                          {23, QStringLiteral("group")},
                                          {111, QStringLiteral("delete")},
                                          {11, QStringLiteral("hint")},
                                          {700, QStringLiteral("Log in...")}});
    QStringList missing;
    // Names of entries that could not be resolved would be appended to missing; an empty list
    // means every control was found in the windows given.
    map.apply(pack, {&main, &login}, &missing);
    QVERIFY(missing.isEmpty());
    QCOMPARE(label->text(), QStringLiteral("label"));
    QCOMPARE(group->title(), QStringLiteral("group"));
    QCOMPARE(item->text(), QStringLiteral("delete"));
    QCOMPARE(item->toolTip(), QStringLiteral("delete"));
    QCOMPARE(hinted->toolTip(), QStringLiteral("hint"));
    QCOMPARE(hinted->text(), QString());
    QCOMPARE(login.windowTitle(), QStringLiteral("Log in..."));
}

void TestTextMap::listsAreRebuiltKeepingDropDownSelection()
{
    QWidget main;
    main.setObjectName(QStringLiteral("TMain_Form"));
    auto *choice = new QComboBox(&main);
    choice->setObjectName(QStringLiteral("PortGain_TeSComboBox"));
    choice->addItems({QStringLiteral("关"), QStringLiteral("开")});
    choice->setCurrentIndex(1);
    auto *values = new QListWidget(&main);
    values->setObjectName(QStringLiteral("TP_TrunkDirect_ListBox"));
    values->addItems({QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")});

    // Entries given out of order, with a fixed text and a gap that stays empty.
    const TextMap map({{TextNo(197), MainWindow, "PortGain_TeSComboBox", TextTarget::ListEntry, 0},
                       {TextNo(198), MainWindow, "PortGain_TeSComboBox", TextTarget::ListEntry, 1},
                       {TextNo(172), MainWindow, "TP_TrunkDirect_ListBox", TextTarget::ListEntry, 2},
                       {-1, MainWindow, "TP_TrunkDirect_ListBox", TextTarget::ListEntry, 3, "DID"},
                       {TextNo(171), MainWindow, "TP_TrunkDirect_ListBox", TextTarget::ListEntry, 1}});
    const TLanguage_Pack pack = packWith({{197, QStringLiteral("Off")},
                                          {198, QStringLiteral("On")},
                                          {171, QStringLiteral("Out")},
                                          {172, QStringLiteral("Both")}});
    // The spy proves the rebuild restores the selection quietly rather than through a visible
    // change.
    QSignalSpy selectionChanged(choice, &QComboBox::currentIndexChanged);
    map.apply(pack, {&main});
    QCOMPARE(choice->count(), 2);
    QCOMPARE(choice->currentIndex(), 1);
    QCOMPARE(choice->currentText(), QStringLiteral("On"));
    QCOMPARE(selectionChanged.count(), 0);

    QStringList items;
    for (int i = 0; i < values->count(); ++i)
        items << values->item(i)->text();
    QCOMPARE(items, QStringList({QString(), QStringLiteral("Out"), QStringLiteral("Both"), QStringLiteral("DID")}));

    // Applying again rebuilds rather than appends.
    map.apply(pack, {&main});
    QCOMPARE(values->count(), 4);
    QCOMPARE(choice->count(), 2);
}

void TestTextMap::columnTitles()
{
    QWidget main;
    main.setObjectName(QStringLiteral("TMain_Form"));
    // The grid's titles are set through the model while its cells are left alone, so cell (1, 1)
    // keeps "cell" and column 2, which has no entry, gets an empty title. The entry for column 5
    // of the two-column table is dropped rather than adding columns.
    StringGrid grid(3, 3);
    grid.setCell(1, 1, QStringLiteral("cell"));
    auto *view = new QTableView(&main);
    view->setObjectName(QStringLiteral("AdvStringGrid_VPNHead"));
    view->setModel(&grid);
    auto *table = new QTableWidget(2, 2, &main);
    table->setObjectName(QStringLiteral("AdvStringGrid_RadioRoute"));

    const TextMap map({{TextNo(760), MainWindow, "AdvStringGrid_VPNHead", TextTarget::ColumnTitle, 0},
                       {TextNo(761), MainWindow, "AdvStringGrid_VPNHead", TextTarget::ColumnTitle, 1},
                       {TextNo(857), MainWindow, "AdvStringGrid_RadioRoute", TextTarget::ColumnTitle, 1},
                       {TextNo(858), MainWindow, "AdvStringGrid_RadioRoute", TextTarget::ColumnTitle, 5}});
    const TLanguage_Pack pack = packWith({{760, QStringLiteral("No.")},
                                          {761, QStringLiteral("Prefix")},
                                          {857, QStringLiteral("From")},
                                          {858, QStringLiteral("beyond")}});
    map.apply(pack, {&main});
    QCOMPARE(grid.titles(), QStringList({QStringLiteral("No."), QStringLiteral("Prefix"), QString()}));
    QCOMPARE(grid.cell(1, 1), QStringLiteral("cell"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("From"));
    QCOMPARE(table->columnCount(), 2);
}

void TestTextMap::missingControlsAreSkipped()
{
    QWidget main;
    main.setObjectName(QStringLiteral("TMain_Form"));
    auto *label = new QLabel(&main);
    label->setObjectName(QStringLiteral("TeLabel5"));
    // TeGroupBox1 does not exist in the main window, and no login window is passed at all, so each
    // is reported as "window object name/control name". The label that is found still gets
    // NullText, because the empty pack has no number 49.
    const TextMap map({{TextNo(48), MainWindow, "TeGroupBox1", TextTarget::Caption},
                       {TextNo(704), LoginWindow, "Login_TeButton", TextTarget::Caption},
                       {TextNo(49), MainWindow, "TeLabel5", TextTarget::Caption}});
    QStringList missing;
    map.apply(TLanguage_Pack(), {&main}, &missing);
    QCOMPARE(missing, QStringList({QStringLiteral("TMain_Form/TeGroupBox1"), QStringLiteral("TLogin_Form/Login_TeButton")}));
    QCOMPARE(label->text(), TLanguage_Pack::NullText);
}

void TestTextMap::everyTextNumberUsedIsInTheShippedPacks()
{
    // Every number the interface code writes as TextNo(N).
    QMap<int, QString> used;
    // Only the literal form TextNo(digits) is caught. A number used in several files keeps the
    // name of the last file read, because insert replaces the value.
    const QRegularExpression textNo(QStringLiteral("TextNo\\((\\d+)\\)"));
    QDirIterator it(QStringLiteral(TAROBA_SOURCE_DIR "/src/gui"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto matches = textNo.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            used.insert(matches.next().captured(1).toInt(), QFileInfo(path).fileName());
    }
    // These three numbers are known to be written in the gui sources; they stop a wrong source
    // folder from passing with nothing found.
    QVERIFY(used.contains(622));
    QVERIFY(used.contains(781));
    QVERIFY(used.contains(77));
    // The interface texts of the map, and the program's own texts of controls the map does not name
    // (900 to 909: the password page's check box).
    for (auto n = used.cbegin(); n != used.cend(); ++n)
        QVERIFY2(n.key() >= 2 && n.key() < TLanguage_Pack::TextCount, qPrintable(n.value() + QStringLiteral(": ") + QString::number(n.key())));

    int packsSeen = 0;
    // Ids 0 to 2 are tried, and the pack file is found regardless of letter case. An id with no
    // shipped pack is skipped, and if none is shipped the test is skipped rather than passed.
    for (int id = 0; id <= 2; ++id) {
        if (!existsCaseBlind(shippedPacks(), TLanguage_Pack::packFileName(id)))
            continue;
        ++packsSeen;
        TLanguage_Pack pack;
        pack.LoadLanguagePack(findCaseBlind(shippedPacks(), TLanguage_Pack::packFileName(id)));
        for (auto n = used.cbegin(); n != used.cend(); ++n)
            QVERIFY2(pack.text(n.key()) != TLanguage_Pack::NullText,
                     qPrintable(QStringLiteral("%1 lacks str_%2").arg(TLanguage_Pack::packFileName(id)).arg(n.key())));
    }
    if (packsSeen == 0)
        QSKIP("no language pack shipped yet");
}

void TestTextMap::gridTitlesAreLeftToTheirTables()
{
    // Each table titles its own grids with every language (retitle()); a line of the window's
    // map for the same titles would be a second owner that could tell them otherwise.
    for (const QList<TextMapEntry> &map : {interfaceTextEntries(), tableTextEntries()})
        for (const TextMapEntry &entry : map)
            QVERIFY2(entry.target != TextTarget::ColumnTitle, entry.object);
}

QTEST_MAIN(TestTextMap)
#include "tst_textmap.moc"
