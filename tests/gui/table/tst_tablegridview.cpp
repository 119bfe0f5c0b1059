#include "support/RecordingPrompter.h"
#include "core/tables/grid/StringGrid.h"
#include "core/tables/grid/GridRules.h"
#include "gui/table/GridUndo.h"
#include "gui/table/NumberEdit.h"
#include "gui/table/TableCellDelegate.h"
#include "gui/table/TableGridView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTest>

using namespace taroba;

namespace {

// A small table: column 0 fixed, 1 a list, 2 a spin number, 3 text. Row 3 locks column 3.
class FakeRules : public GridRules
{
public:
    FakeRules()
        : m_grid(5, 4)
    {
        m_grid.setTitles({QStringLiteral("No"), QStringLiteral("Kind"), QStringLiteral("Count"), QStringLiteral("Name")});
        for (int r = 1; r < 5; ++r)
            m_grid.setCell(r, 0, QString::number(r));
        m_grid.setCell(1, 3, QStringLiteral("old"));
        m_grid.setCell(2, 1, QStringLiteral("A"));
        m_grid.setCell(2, 2, QStringLiteral("5"));
        m_grid.setRules(this);
    }

    bool mayEdit(int row, int column) const override
    {
        return (column > 0 || fixedEditable) && !(row == 3 && column == 3);
    }
    void editStarting(int row, int column) override { asked << QPoint(column, row); }
    CellEditor editorFor(int row, int column) const override
    {
        Q_UNUSED(row)
        CellEditor e;
        if (column == 1) {
            e.kind = CellEditor::Kind::List;
            e.items = {QString(), QStringLiteral("A"), QStringLiteral("B")};
        } else if (column == 2) {
            e.kind = CellEditor::Kind::Spin;
            e.minimum = 1;
            e.maximum = 10;
        } else {
            e.maxBytes = 8;
        }
        return e;
    }
    CellVerdict validate(int row, int column, const QString &value) override
    {
        validated << QStringLiteral("%1,%2=%3").arg(row).arg(column).arg(value);
        if (value == QLatin1String("bad")) {
            if (duringMessage)
                duringMessage();
            prompter.plain(QStringLiteral("refused %1").arg(value));
            return CellVerdict::refuse();
        }
        if (value == QLatin1String("x"))
            return CellVerdict::replace(QStringLiteral("X"));
        return CellVerdict::accept();
    }
    void committed(int row, int column) override { commits << QPoint(column, row); }
    void currentCellChanged(int row, int column) override { moves << QPoint(column, row); }
    CellColour colour(int row, int column) const override
    {
        if (row == 3 && column == 3)
            return CellColour::Locked;
        if (row == 4)
            return CellColour::Info;
        if (row == 1 && column == 2)
            return CellColour::ReadOnly;
        return CellColour::Normal;
    }

    StringGrid m_grid;
    RecordingPrompter prompter;
    std::function<void()> duringMessage; // what a modal message box would do to focus
    bool fixedEditable = false;
    mutable QList<QPoint> asked;
    QStringList validated;
    QList<QPoint> commits;
    QList<QPoint> moves;
};

// Enter commits once the editor has seen the key, so the commit arrives as a queued call.
void submit(QWidget *editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

QWidget *openEditor(TableGridView &view, int row, int column)
{
    view.setCurrentCell(row, column);
    QTest::keyClick(&view, Qt::Key_F2);
    if (!view.isEditing())
        return nullptr;
    // The open editor is the one visible child of the viewport.
    const auto children = view.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (child->isVisible())
            return child;
    return nullptr;
}

} // namespace

class TestTableGridView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        rules = std::make_unique<FakeRules>();
        view = std::make_unique<TableGridView>();
        view->setGrid(&rules->m_grid);
        view->resize(600, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup()
    {
        view.reset();
        rules.reset();
    }

    void titleRowIsTheHeader();
    void editorFollowsRules_data();
    void editorFollowsRules();
    void rulesVetoEditing();
    void plainClickDoesNotAskToEdit();
    void typedValueGoesThroughValidation_data();
    void typedValueGoesThroughValidation();
    void typedNumberReachesValidationWhole_data();
    void typedNumberReachesValidationWhole();
    void setDataJudgesWhoeverCalls();
    void focusLostToMessageJudgesOnce();
    void listPickCommitsAtOnce();
    void listKeysBrowseUntilCommitted_data();
    void listKeysBrowseUntilCommitted();
    void refusedValueKeepsTheCellAndItsText_data();
    void refusedValueKeepsTheCellAndItsText();
    void untouchedEditorCommitsNothing();
    void committedValueLeavesTheFocusOnTheGrid();
    void undoHistoryHoldsStoredEdits();
    void currentCellReachesRulesAsAllRowsIndex();
    void selectedRowsAreAllRowsIndexes();
    void cellsArePaintedInTheirColour_data();
    void cellsArePaintedInTheirColour();
    void fixedColumnStaysInView();
    void fixedColumnEditsThroughTheRules();
    void columnsFitTitleAndContent();
    void setAndDraggedWidthsAreKept();

private:
    std::unique_ptr<FakeRules> rules;
    std::unique_ptr<TableGridView> view;
};

void TestTableGridView::titleRowIsTheHeader()
{
    QVERIFY(view->isRowHidden(0));
    QCOMPARE(view->horizontalHeader()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // A reset of the grid (here the filter) must not bring the title row back as a data row.
    rules->m_grid.setFilter(1, QStringLiteral("A"));
    rules->m_grid.setFilterActive(true);
    QCOMPARE(view->model()->rowCount(), 2);
    QVERIFY(view->isRowHidden(0));
    QVERIFY(!view->isRowHidden(1));
    rules->m_grid.setCell(0, 3, QStringLiteral("Label"));
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Label"));
}

void TestTableGridView::editorFollowsRules_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("className");
    QTest::newRow("list") << 1 << QStringLiteral("taroba::ListEditor");
    QTest::newRow("number") << 2 << QStringLiteral("taroba::NumberEdit");
    QTest::newRow("text") << 3 << QStringLiteral("QLineEdit");
}

void TestTableGridView::editorFollowsRules()
{
    QFETCH(int, column);
    QFETCH(QString, className);
    QWidget *editor = openEditor(*view, 2, column);
    QVERIFY(editor);
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), className);
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        QVERIFY(!box->isEditable()); // entries only, no typing
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentText(), QStringLiteral("A"));
    } else if (auto *number = qobject_cast<NumberEdit *>(editor)) {
        QCOMPARE(number->text(), QStringLiteral("5"));
        QCOMPARE(number->minimum(), 1);
        QCOMPARE(number->maximum(), 10);
        // Up steps within the limits; typing is not held to them (validation judges it).
        QTest::keyClick(number, Qt::Key_Up);
        QCOMPARE(number->text(), QStringLiteral("6"));
    }
}

void TestTableGridView::rulesVetoEditing()
{
    QVERIFY(!openEditor(*view, 3, 3)); // locked
    QVERIFY(!openEditor(*view, 2, 0)); // fixed column
    QVERIFY(rules->asked.isEmpty());   // no edit starts where the model says no
    QVERIFY(openEditor(*view, 3, 2));
    QCOMPARE(rules->asked, (QList<QPoint>{QPoint(2, 3)}));
}

void TestTableGridView::plainClickDoesNotAskToEdit()
{
    // Rules may warn when asked, so a click that only selects must not ask.
    const QRect rect = view->visualRect(view->indexOfCell(2, 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(rules->asked.isEmpty());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(rules->asked, QList<QPoint>{QPoint(3, 2)});
    QVERIFY(view->isEditing());
}

void TestTableGridView::typedValueGoesThroughValidation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("commits");
    QTest::addColumn<bool>("stillEditing");
    QTest::newRow("accepted") << "new" << "new" << QStringList() << 1 << false;
    QTest::newRow("refused keeps the old text") << "bad" << "old" << QStringList{"refused bad"} << 0 << true;
    QTest::newRow("replaced") << "x" << "X" << QStringList() << 1 << false;
}

void TestTableGridView::typedValueGoesThroughValidation()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    QFETCH(int, commits);
    QFETCH(bool, stillEditing);
    auto *line = qobject_cast<QLineEdit *>(openEditor(*view, 1, 3));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, typed);
    submit(line);
    QCOMPARE(rules->validated, QStringList{QStringLiteral("1,3=%1").arg(typed)});
    QCOMPARE(rules->m_grid.cell(1, 3), stored);
    QCOMPARE(rules->prompter.texts(), messages);
    QCOMPARE(rules->commits.size(), commits);
    // A refused text stays in its editor to be corrected.
    QCOMPARE(view->isEditing(), stillEditing);
}

void TestTableGridView::typedNumberReachesValidationWhole_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("above the limit") << "300";
    QTest::newRow("zero") << "0";
    QTest::newRow("emptied") << "";
}

void TestTableGridView::typedNumberReachesValidationWhole()
{
    // Every digit typed reaches the rules, which alone judge the limits: no digit is dropped.
    QFETCH(QString, typed);
    auto *line = qobject_cast<NumberEdit *>(openEditor(*view, 2, 2));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, typed);
    submit(line);
    QCOMPARE(rules->validated, QStringList{QStringLiteral("2,2=%1").arg(typed)});
}

void TestTableGridView::setDataJudgesWhoeverCalls()
{
    StringGrid &grid = rules->m_grid;
    QVERIFY(!grid.setData(grid.index(1, 3), QStringLiteral("bad")));
    QCOMPARE(grid.cell(1, 3), QStringLiteral("old"));
    QVERIFY(grid.setData(grid.index(1, 3), QStringLiteral("x")));
    QCOMPARE(grid.cell(1, 3), QStringLiteral("X"));
    QVERIFY(!grid.setData(grid.index(3, 3), QStringLiteral("new"))); // locked
    QVERIFY(!grid.setData(grid.index(0, 3), QStringLiteral("new"))); // title row
    QCOMPARE(grid.cell(0, 3), QStringLiteral("Name"));
    QCOMPARE(grid.data(grid.index(3, 3), StringGrid::CellColourRole).toInt(), int(CellColour::Locked));
}

void TestTableGridView::focusLostToMessageJudgesOnce()
{
    // A message box takes the focus from the open editor while the value is judged; that must
    // neither judge the value again nor close the editor under the running commit.
    QLineEdit elsewhere;
    elsewhere.show();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    rules->duringMessage = [&elsewhere] {
        elsewhere.activateWindow();
        elsewhere.setFocus();
        QCoreApplication::processEvents();
    };
    auto *line = qobject_cast<QLineEdit *>(openEditor(*view, 1, 3));
    QVERIFY(line);
    line->setFocus();
    QVERIFY(line->hasFocus());
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("bad"));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    submit(line);
    QCOMPARE(rules->validated.size(), 1);
    QCOMPARE(rules->prompter.messages.size(), 1);
    QCOMPARE(rules->m_grid.cell(1, 3), QStringLiteral("old"));
    QVERIFY(view->isEditing());
    QCOMPARE(line->text(), QStringLiteral("bad"));
}

void TestTableGridView::listPickCommitsAtOnce()
{
    auto *box = qobject_cast<QComboBox *>(openEditor(*view, 2, 1));
    QVERIFY(box);
    box->setCurrentIndex(2);
    Q_EMIT box->activated(2); // what a pick from the open list sends
    QCOMPARE(rules->m_grid.cell(2, 1), QStringLiteral("B"));
    QCOMPARE(rules->commits, QList<QPoint>{QPoint(1, 2)});
    QVERIFY(!view->isEditing());
}

void TestTableGridView::listKeysBrowseUntilCommitted_data()
{
    QTest::addColumn<int>("commitKey"); // 0: the focus leaves for another cell
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("columnAfter");
    QTest::newRow("Enter") << int(Qt::Key_Return) << 1 << 1;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 1 << 2;
    QTest::newRow("click elsewhere") << 0 << 1 << 3;
}

void TestTableGridView::listKeysBrowseUntilCommitted()
{
    // Arrow keys on a closed list only move the entry shown: nothing is judged or stored, the
    // editor stays open, the current cell stays. The entry is committed by Enter, Tab or leaving.
    QFETCH(int, commitKey);
    QFETCH(int, rowAfter);
    QFETCH(int, columnAfter);
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    rules->moves.clear();
    auto *box = qobject_cast<QComboBox *>(openEditor(*view, 1, 1));
    QVERIFY(box);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentText(), QStringLiteral("A"));
    QVERIFY(rules->validated.isEmpty());
    QCOMPARE(rules->m_grid.cell(1, 1), QString());
    QVERIFY(view->isEditing());
    QCOMPARE(view->currentCellRow(), 1);
    QCOMPARE(view->currentCellColumn(), 1);

    if (commitKey) {
        QTest::keyClick(box, Qt::Key(commitKey));
    } else {
        const QRect target = view->visualRect(view->indexOfCell(1, 3));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, target.center());
    }
    QCoreApplication::processEvents();
    QCOMPARE(rules->validated, QStringList{QStringLiteral("1,1=A")});
    QCOMPARE(rules->m_grid.cell(1, 1), QStringLiteral("A"));
    if (commitKey != Qt::Key_Tab) // Tab moves on and may open the next cell
        QVERIFY(!view->isEditing());
    QCOMPARE(view->currentCellRow(), rowAfter);
    QCOMPARE(view->currentCellColumn(), columnAfter);
}

void TestTableGridView::refusedValueKeepsTheCellAndItsText_data()
{
    QTest::addColumn<int>("leaveBy"); // a key, or 0: a click on another cell
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Backtab") << int(Qt::Key_Backtab);
    QTest::newRow("click elsewhere") << 0;
}

void TestTableGridView::refusedValueKeepsTheCellAndItsText()
{
    // After the message the user is back in the cell, its editor open with the text typed and
    // holding the focus: the next key goes on with the value, never to some button.
    QFETCH(int, leaveBy);
    QPushButton elsewhere(QStringLiteral("button"));
    elsewhere.show();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    // A modal box takes the focus while it is up and hands it on when it closes.
    rules->duringMessage = [&elsewhere] {
        elsewhere.activateWindow();
        elsewhere.setFocus();
        QCoreApplication::processEvents();
    };
    auto *line = qobject_cast<QLineEdit *>(openEditor(*view, 1, 3));
    QVERIFY(line);
    line->setFocus();
    QTRY_VERIFY(line->hasFocus());
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("bad"));
    if (leaveBy) {
        QTest::keyClick(line, Qt::Key(leaveBy));
    } else {
        const QRect target = view->visualRect(view->indexOfCell(2, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, target.center());
    }
    view->activateWindow();
    QTRY_VERIFY(view->isEditing());
    QCOMPARE(view->currentCellRow(), 1);
    QCOMPARE(view->currentCellColumn(), 3);
    auto *again = qobject_cast<QLineEdit *>(view->indexWidget(view->indexOfCell(1, 3)));
    QVERIFY(again);
    QCOMPARE(again->text(), QStringLiteral("bad"));
    QTRY_VERIFY(again->hasFocus());
    QCOMPARE(rules->prompter.texts(), QStringList{QStringLiteral("refused bad")});
    QCOMPARE(rules->m_grid.cell(1, 3), QStringLiteral("old"));

    // Corrected and committed, or dropped with Escape.
    again->selectAll();
    QTest::keyClicks(again, QStringLiteral("good"));
    QTest::keyClick(again, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(rules->m_grid.cell(1, 3), QStringLiteral("good"));
    QVERIFY(!view->isEditing());
    QVERIFY(view->hasFocus());
}

void TestTableGridView::undoHistoryHoldsStoredEdits()
{
    GridUndo undo;
    undo.watch(&rules->m_grid);
    auto type = [this](int row, int column, const QString &text) {
        auto *line = qobject_cast<QLineEdit *>(openEditor(*view, row, column));
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, text);
        submit(line);
        if (view->isEditing()) // a refused text: dropped
            QTest::keyClick(view->indexWidget(view->indexOfCell(row, column)), Qt::Key_Escape);
    };
    type(1, 3, QStringLiteral("new"));
    type(1, 3, QStringLiteral("bad")); // refused: nothing to undo
    type(2, 3, QStringLiteral("x"));   // stored as changed by the rules
    QCOMPARE(undo.stack().count(), 2);
    undo.stack().undo();
    QCOMPARE(rules->m_grid.cell(2, 3), QString());
    undo.stack().undo();
    QCOMPARE(rules->m_grid.cell(1, 3), QStringLiteral("old"));
    QVERIFY(!undo.stack().canUndo());
    undo.stack().redo();
    undo.stack().redo();
    QCOMPARE(rules->m_grid.cell(1, 3), QStringLiteral("new"));
    QCOMPARE(rules->m_grid.cell(2, 3), QStringLiteral("X"));
    // Undo and redo judge nothing again.
    QCOMPARE(rules->validated.size(), 3);
    QCOMPARE(rules->prompter.messages.size(), 1);

    // A change made another way (a paste, a load) ends the history: an older edit cannot be
    // undone over it.
    undo.stack().undo();
    rules->m_grid.setCell(2, 3, QStringLiteral("pasted"));
    QCOMPARE(undo.stack().count(), 0);
    // Titles are no data.
    type(1, 3, QStringLiteral("again"));
    rules->m_grid.setCell(0, 3, QStringLiteral("Title"));
    QCOMPARE(undo.stack().count(), 1);
}

void TestTableGridView::committedValueLeavesTheFocusOnTheGrid()
{
    // When the window is not active at the commit (a message box has just closed and the window
    // manager has not given it back yet), the focus must not pass from the closed editor to the
    // next control: the next Space would run a tool button.
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("restart"), &window);
    auto *grid = new TableGridView(&window);
    grid->setGrid(&rules->m_grid);
    grid->setGeometry(0, 40, 500, 200);
    window.resize(520, 260);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    grid->setCurrentCell(1, 3);
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_VERIFY(!window.isActiveWindow());
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(grid->isEditing());
    QPointer<QLineEdit> line = qobject_cast<QLineEdit *>(grid->indexWidget(grid->indexOfCell(1, 3)));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("new"));
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(rules->m_grid.cell(1, 3), QStringLiteral("new"));
    QVERIFY(!grid->isEditing());
    QCOMPARE(window.focusWidget(), static_cast<QWidget *>(grid));
    QVERIFY(window.focusWidget() != button);
}

void TestTableGridView::untouchedEditorCommitsNothing()
{
    // An empty number cell opens empty; leaving must store nothing.
    QWidget *spin = openEditor(*view, 1, 2);
    QVERIFY(qobject_cast<NumberEdit *>(spin));
    submit(spin);
    QCOMPARE(rules->m_grid.cell(1, 2), QString());
    QVERIFY(rules->validated.isEmpty());

    // Typing the text the cell already has is no change either.
    auto *line = qobject_cast<QLineEdit *>(openEditor(*view, 1, 3));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("old"));
    submit(line);
    QVERIFY(rules->validated.isEmpty());
    QVERIFY(rules->commits.isEmpty());
}

void TestTableGridView::currentCellReachesRulesAsAllRowsIndex()
{
    rules->m_grid.setCell(4, 1, QStringLiteral("A"));
    rules->m_grid.setFilter(1, QStringLiteral("A"));
    rules->m_grid.setFilterActive(true); // shows rows 2 and 4 as displayed rows 1 and 2
    rules->moves.clear();
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Right);
    QCOMPARE(rules->moves.last(), QPoint(1, 4));
    QCOMPARE(rules->m_grid.currentRow(), 4);
    QCOMPARE(view->currentCellRow(), 4);
    QVERIFY(!rules->moves.contains(QPoint(0, 0))); // the title row is never current
}

void TestTableGridView::selectedRowsAreAllRowsIndexes()
{
    rules->m_grid.setCell(4, 1, QStringLiteral("A"));
    rules->m_grid.setFilter(1, QStringLiteral("A"));
    rules->m_grid.setFilterActive(true);
    QCOMPARE(view->selectedCellRows(), QList<int>());
    view->setCurrentCell(2, 1);
    QCOMPARE(view->selectedCellRows(), QList<int>{2});
    view->selectionModel()->select(QItemSelection(view->indexOfCell(2, 0), view->indexOfCell(4, 3)),
                                   QItemSelectionModel::ClearAndSelect);
    QCOMPARE(view->selectedCellRows(), (QList<int>{2, 4}));
}

void TestTableGridView::cellsArePaintedInTheirColour_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("expected");
    const QPalette p = QPalette();
    // Sampled near the right edge of the cell, away from left-aligned text.
    QTest::newRow("locked") << 3 << 3 << p.color(QPalette::Inactive, QPalette::Mid);
    QTest::newRow("info") << 4 << 2 << p.color(QPalette::Inactive, QPalette::ToolTipBase);
    QTest::newRow("read-only") << 1 << 2 << p.color(QPalette::Active, QPalette::Button);
    QTest::newRow("normal") << 3 << 2 << p.color(QPalette::Active, QPalette::Base);
    QTest::newRow("fixed column") << 3 << 0 << p.color(QPalette::Active, QPalette::Button);
}

void TestTableGridView::cellsArePaintedInTheirColour()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QColor, expected);
    view->clearSelection();
    view->setCurrentIndex({});
    const QRect rect = view->visualRect(view->indexOfCell(row, column));
    const QImage image = view->viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(rect.right() - 3, rect.center().y()).rgb(), expected.rgb());
}

void TestTableGridView::fixedColumnStaysInView()
{
    StringGrid wide(40, 20);
    QStringList titles;
    for (int c = 0; c < 20; ++c)
        titles << QStringLiteral("Column %1").arg(c);
    wide.setTitles(titles);
    for (int r = 1; r < 40; ++r)
        wide.setCell(r, 0, QString::number(r));
    wide.setColumnHidden(3, true);
    TableGridView v;
    v.setGrid(&wide);
    v.resize(400, 200);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setFocus();
    QTableView *fixed = v.frozenView();
    QVERIFY(fixed->isVisible());
    QVERIFY(fixed->isRowHidden(0)); // the title row is the header here too
    QVERIFY(!fixed->isColumnHidden(0));
    for (int c = 1; c < 20; ++c)
        QVERIFY(fixed->isColumnHidden(c));
    QCOMPARE(fixed->geometry().left(), v.viewport()->geometry().left());
    QCOMPARE(fixed->width(), v.columnWidth(0));
    QCOMPARE(fixed->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Column 0"));

    // End scrolls to the last column; the port numbers stay in view beside it, row by row.
    v.setCurrentCell(5, 1);
    QTest::keyClick(&v, Qt::Key_End);
    QCOMPARE(v.currentCellColumn(), 19);
    QVERIFY(v.horizontalScrollBar()->value() > 0);
    const QRect number = fixed->visualRect(v.indexOfCell(5, 0));
    QVERIFY(fixed->viewport()->rect().contains(number.center()));
    QCOMPARE(number.top(), v.visualRect(v.indexOfCell(5, 19)).top());
    // Back to the left: no current cell ever hides under the fixed column.
    while (v.currentCellColumn() > 1) {
        QTest::keyClick(&v, Qt::Key_Left);
        QVERIFY2(v.visualRect(v.currentIndex()).left() >= fixed->width(), qPrintable(QString::number(v.currentCellColumn())));
    }
    const int sideways = v.horizontalScrollBar()->value();
    QTest::keyClick(&v, Qt::Key_Left);
    QCOMPARE(v.currentCellColumn(), 0);
    QCOMPARE(v.horizontalScrollBar()->value(), sideways);
    QVERIFY(fixed->selectionModel()->isSelected(v.indexOfCell(5, 0))); // one selection for both

    // Down the rows: both views scroll together.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&v, Qt::Key_PageDown);
    QVERIFY(v.verticalScrollBar()->value() > 0);
    QCOMPARE(fixed->verticalScrollBar()->value(), v.verticalScrollBar()->value());
    const int row = v.currentCellRow();
    QCOMPARE(fixed->visualRect(v.indexOfCell(row, 0)).top(), v.visualRect(v.indexOfCell(row, 1)).top());

    // A hidden fixed column is hidden here too.
    wide.setColumnHidden(0, true);
    QVERIFY(!fixed->isVisible());
    wide.setColumnHidden(0, false);
    QVERIFY(fixed->isVisible());
}

void TestTableGridView::fixedColumnEditsThroughTheRules()
{
    // A table whose fixed column may be edited: the editor opens where the column is seen.
    rules->fixedEditable = true;
    view->setFocus();
    view->setCurrentCell(2, 0);
    QTest::keyClick(view.get(), Qt::Key_F2);
    QVERIFY(view->isEditing());
    QVERIFY(rules->asked.contains(QPoint(0, 2)));
    auto *line = view->frozenView()->viewport()->findChild<QLineEdit *>();
    QVERIFY(line && line->isVisible());
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("bad"));
    submit(line);
    QCOMPARE(rules->m_grid.cell(2, 0), QStringLiteral("2"));
    QCOMPARE(rules->prompter.texts(), QStringList{QStringLiteral("refused bad")});
    // The refused text stays in its editor, where the column is seen; Escape drops it.
    QVERIFY(view->isEditing());
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("bad"));
    QTest::keyClick(line, Qt::Key_Escape);
    QTRY_VERIFY(!view->isEditing());
    QCOMPARE(rules->m_grid.cell(2, 0), QStringLiteral("2"));

    // Typing on the current fixed cell starts its editor with that key; Tab moves on to column 1.
    view->setFocus();
    QTest::keyClicks(view.get(), QStringLiteral("7"));
    QVERIFY(view->isEditing());
    line = view->frozenView()->viewport()->findChild<QLineEdit *>();
    QVERIFY(line);
    QTest::keyClick(line, Qt::Key_Tab);
    QTRY_COMPARE(rules->m_grid.cell(2, 0), QStringLiteral("7"));
    QCOMPARE(view->currentCellColumn(), 1);
    QCOMPARE(view->currentCellRow(), 2);
}

void TestTableGridView::columnsFitTitleAndContent()
{
    const QString title = QStringLiteral("A rather long title of a column");
    rules->m_grid.setCell(0, 3, title);
    QVERIFY(view->columnWidth(3) > view->horizontalHeader()->fontMetrics().horizontalAdvance(title));
    const QString text = QStringLiteral("123456789012345678");
    rules->m_grid.setCell(1, 2, text);
    QTRY_VERIFY(view->columnWidth(2) > view->fontMetrics().horizontalAdvance(text));
    QVERIFY(!rules->m_grid.hasColumnWidth(2)); // fitted, not set: a later load fits it anew

    // A load fits the columns to what it brought.
    QList<QStringList> rows = rules->m_grid.allRows();
    rows[1][2] = QStringLiteral("1");
    rows[0][3] = QStringLiteral("Name");
    rules->m_grid.setAllRows(rows);
    QVERIFY(view->columnWidth(2) < view->fontMetrics().horizontalAdvance(text));
    QVERIFY(view->columnWidth(3) < view->horizontalHeader()->fontMetrics().horizontalAdvance(title));
}

void TestTableGridView::setAndDraggedWidthsAreKept()
{
    StringGrid &grid = rules->m_grid;
    // A width the table sets is kept, whatever the content; a title too long for it wraps.
    grid.setColumnWidth(3, 30);
    grid.setCell(0, 3, QStringLiteral("Kind of the entry"));
    view->applyColumnWidths();
    QCOMPARE(view->columnWidth(3), 30);
    grid.setCell(1, 3, QStringLiteral("a long text"));
    QCoreApplication::processEvents(); // the deferred fitting of changed cells
    QCOMPARE(view->columnWidth(3), 30);
    QVERIFY(view->horizontalHeader()->height() > view->horizontalHeader()->fontMetrics().lineSpacing() * 2);
    // A list column is never narrower than its longest entry in the closed list.
    grid.setColumnWidth(1, 10);
    view->applyColumnWidths();
    QVERIFY(view->columnWidth(1) >= view->fontMetrics().horizontalAdvance(QStringLiteral("B"))
                                        + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get()));

    // A width the user drags survives a reset of the grid.
    view->horizontalHeader()->resizeSection(3, 222);
    QCOMPARE(grid.columnWidth(3), 222);
    grid.setFilter(1, QStringLiteral("A"));
    grid.setFilterActive(true);
    QCOMPARE(view->columnWidth(3), 222);

    // The fixed column is dragged on the header of the view over it.
    view->frozenView()->horizontalHeader()->resizeSection(0, 90);
    QCOMPARE(view->columnWidth(0), 90);
    QCOMPARE(grid.columnWidth(0), 90);
    QCOMPARE(view->frozenView()->width(), 90);
}

QTEST_MAIN(TestTableGridView)
#include "tst_tablegridview.moc"
