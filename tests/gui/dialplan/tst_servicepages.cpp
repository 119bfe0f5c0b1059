/*
 * Edits the function, time switch and authentication password pages through their grids, each
 * loaded from a sample CSV by loadBytes. openEditor makes a cell current and presses F2, then
 * returns the visible line edit in the view's viewport, or null when no editing started. type
 * replaces the editor's text and presses Enter. dropRefused checks that a refused value left the
 * editor open with the typed text, then closes it with Escape. Each test pairs a refused value,
 * its single prompt and the unchanged cell with a value that is then accepted.
 */
#include "support/PackFixture.h"

#include "core/tables/dialplan/AuthPasswordTable.h"
#include "core/tables/dialplan/FunctionTable.h"
#include "core/tables/dialplan/TimeSwitchTable.h"
#include "gui/dialplan/AuthPasswordPage.h"
#include "gui/dialplan/FunctionPage.h"
#include "gui/dialplan/TimeSwitchPage.h"
#include "gui/table/TableGridView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace taroba;

// Each page edits through its view and the one cell delegate: open the editor, type, Enter.
class TestDialPlanPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void functionPageRefusesAClashingCode();
    void timeSwitchPageRefusesAnImpossibleTime();
    void passwordPageMasksAndRefusesAUsedPassword();

private:
    static QLineEdit *openEditor(TableGridView *view, int row, int column)
    {
        view->setCurrentCell(row, column);
        // F2 is the edit key that Qt item views use to start editing the current cell.
        QTest::keyClick(view, Qt::Key_F2);
        if (!view->isEditing())
            return nullptr;
        // Filtering on isVisible skips any line edit in the viewport that is not the open editor.
        const auto children = view->viewport()->findChildren<QLineEdit *>();
        for (QLineEdit *child : children)
            if (child->isVisible())
                return child;
        return nullptr;
    }
    static void type(QLineEdit *line, const QString &text)
    {
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }
    // A refused value stays in its editor with the text typed; Escape drops it.
    static void dropRefused(TableGridView *view, QLineEdit *line, const QString &typed)
    {
        QVERIFY(view->isEditing());
        QCOMPARE(line->text(), typed);
        QTest::keyClick(line, Qt::Key_Escape);
        QTRY_VERIFY(!view->isEditing());
    }
    static void show(QWidget &page)
    {
        page.resize(800, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }
};

void TestDialPlanPages::functionPageRefusesAClashingCode()
{
    PackFixture f;
    FunctionTable table(f.pack, f.prompter);
    QVERIFY(loadBytes(table, PackFixture::sample("Fun.csv")));
    FunctionPage page(table);
    show(page);
    TableGridView *view = page.grid();
    QCOMPARE(view->objectName(), QStringLiteral("Fun_AdvStringGrid"));

    // Row 10 holds *9. Entering *7 is refused as a clash, with one prompt, and *9 stays.
    QLineEdit *line = openEditor(view, 10, 1);
    QVERIFY(line);
    type(line, QStringLiteral("*7"));
    dropRefused(view, line, QStringLiteral("*7"));
    QCOMPARE(f.prompter.texts().size(), 1);
    QVERIFY(f.prompter.texts().first().startsWith(QStringLiteral("The access code clashes")));
    QCOMPARE(table.grid().cell(10, 1), QStringLiteral("*9"));

    // A fresh editor is needed because dropRefused closed the last one.
    line = openEditor(view, 10, 1);
    QVERIFY(line);
    type(line, QStringLiteral("*90"));
    QTRY_COMPARE(table.grid().cell(10, 1), QStringLiteral("*90"));
    // The function key is not edited.
    view->setCurrentCell(10, 0);
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(!view->isEditing());
}

void TestDialPlanPages::timeSwitchPageRefusesAnImpossibleTime()
{
    PackFixture f;
    TimeSwitchTable table(f.pack, f.prompter);
    QVERIFY(loadBytes(table, PackFixture::sample("Skip.csv")));
    TimeSwitchPage page(table);
    show(page);
    for (const char *name : {"AdvStringGrid_Skip", "TeLabel55", "Label1", "Label2", "Label3", "Label4"})
        QVERIFY2(page.findChild<QObject *>(QLatin1String(name)), name);
    // There are five format labels. The names list above checks only four of them by name.
    QCOMPARE(page.formatLabels().size(), 5);
    TableGridView *view = page.grid();

    QLineEdit *line = openEditor(view, 1, 4);
    QVERIFY(line);
    // An hour of 25 is refused. The cell stays empty and the prompt is the pack's text 976.
    type(line, QStringLiteral("25:00-26:00"));
    dropRefused(view, line, QStringLiteral("25:00-26:00"));
    QCOMPARE(table.grid().cell(1, 4), QString());
    QCOMPARE(f.prompter.texts(), QStringList{f.pack.text(976)}); // the form and limits of a time range

    line = openEditor(view, 1, 4);
    QVERIFY(line);
    // The leading space is dropped: the cell stores 7:30-12:00.
    type(line, QStringLiteral(" 7:30-12:00"));
    QTRY_COMPARE(table.grid().cell(1, 4), QStringLiteral("7:30-12:00"));
    // Column 0 of a class row is edited like any other cell.
    line = openEditor(view, 5, 0);
    QVERIFY(line);
    type(line, QStringLiteral("12"));
    QTRY_COMPARE(table.grid().cell(5, 0), QStringLiteral("12"));
}

void TestDialPlanPages::passwordPageMasksAndRefusesAUsedPassword()
{
    PackFixture f;
    AuthPasswordTable table(f.pack, f.prompter);
    QVERIFY(loadBytes(table, PackFixture::sample("Pwd.csv")));
    AuthPasswordPage page(table);
    show(page);
    for (const char *name : {"AdvStringGrid_AuthPwd", "TeLabel_AuthPwd_Warning", "ShowPwd_TeCheckBox"})
        QVERIFY2(page.findChild<QObject *>(QLatin1String(name)), name);
    TableGridView *view = page.grid();
    // While the show box is unchecked, the model's text for the password cell is not the stored
    // password.
    const QModelIndex cell = view->indexOfCell(3, AuthPasswordTable::PasswordColumn);
    QVERIFY(view->model()->data(cell).toString() != QStringLiteral("482756"));

    // The editor holds the password being edited, masked while it is typed.
    QLineEdit *line = openEditor(view, 3, AuthPasswordTable::PasswordColumn);
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("482756"));
    QCOMPARE(line->echoMode(), QLineEdit::Password);
    // 601808 is refused as used by another entry, so 482756 stays in the table.
    type(line, QStringLiteral("601808"));
    dropRefused(view, line, QStringLiteral("601808"));
    QCOMPARE(f.prompter.texts(), QStringList{"This password is already used by entry 000001."});
    QCOMPARE(table.grid().cell(3, 2), QStringLiteral("482756"));

    line = openEditor(view, 3, AuthPasswordTable::PasswordColumn);
    QVERIFY(line);
    type(line, QStringLiteral("482757"));
    QTRY_COMPARE(table.grid().cell(3, 2), QStringLiteral("482757"));

    // Checking the box makes the model return the stored password.
    page.showPasswords()->setChecked(true);
    QCOMPARE(view->model()->data(cell).toString(), QStringLiteral("482757"));
    // Shown on request, the editor shows it too.
    line = openEditor(view, 3, AuthPasswordTable::PasswordColumn);
    QVERIFY(line);
    QCOMPARE(line->echoMode(), QLineEdit::Normal);
    QTest::keyClick(line, Qt::Key_Escape);
    // Hiding the page unchecks the box, and the cell is masked again.
    page.hide();
    QVERIFY(!page.showPasswords()->isChecked());
    QVERIFY(view->model()->data(cell).toString() != QStringLiteral("482757"));
}

QTEST_MAIN(TestDialPlanPages)
#include "tst_servicepages.moc"
