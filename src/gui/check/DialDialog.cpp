/*
 * Builds a dialog that asks the number plan what a call from a caller port to a number, on a given
 * weekday at a given time, would do, and keeps such calls as saved tests. dial checks the input,
 * runs DialCall::call and shows the explanation and expectation; the last accepted call is the one
 * addTest records. The tests are read once in the constructor from the tests folder through
 * DialTestFile, and every add or remove writes the whole list back, undoing the change in memory
 * when the write fails. runTests refills the table with each test run again against the plan.
 */
#include "gui/check/DialDialog.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/i18n/TextFill.h"
#include "core/numbering/DialString.h"
#include "core/numbering/DialTestFile.h"
#include "core/numbering/NumberTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace taroba {

namespace {

// Strips the '&' mnemonic markers so a label text can serve as an accessible name: "&Number:"
// becomes "Number:".
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Picks the locale for the weekday names: id 1 gives English, 2 Traditional Chinese (Taiwan), any
// other id Simplified Chinese (China).
QLocale localeOf(const TLanguage_Pack &pack)
{
    switch (pack.languageId) {
    case 1:
        return QLocale(QLocale::English);
    case 2:
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    default:
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    }
}

} // namespace

DialDialog::DialDialog(NumberPlan plan, const QString &testsFolder, const TLanguage_Pack &pack, Prompter &prompter,
                       QWidget *parent)
    : QDialog(parent), m_plan(std::move(plan)), m_testsFolder(testsFolder), m_pack(pack), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Dial_Dialog"));
    setWindowTitle(pack.text(NumberTexts::DialTitle));

    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("DialPort_SpinBox"));
    m_port->setRange(1, 1024);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("DialNumber_Edit"));
    m_number->setMaxLength(40);
    m_day = new QComboBox(this);
    m_day->setObjectName(QStringLiteral("DialDay_ComboBox"));
    const QLocale locale = localeOf(pack);
    // Days run 1..7 as in QLocale::dayName, Monday first; each entry keeps its day number as data,
    // which when() reads back.
    for (int day = 1; day <= 7; ++day)
        m_day->addItem(QStringLiteral("%1 %2").arg(day).arg(locale.dayName(day)), day);
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("DialTime_Edit"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    const DialCall::When now = DialCall::now();
    // The list index is the weekday minus one, so weekday 1 selects the first entry; a minute of
    // the day of 605 shows as 10:05.
    m_day->setCurrentIndex(now.weekday - 1);
    m_time->setTime(QTime(now.minute / 60, now.minute % 60));

    auto *form = new QFormLayout;
    // Each label is its field's buddy; the accessible name is the label text without '&' and ':',
    // so "&Port:" gives "Port".
    auto addRow = [&](int text, QWidget *field) {
        auto *label = new QLabel(pack.text(text), this);
        label->setBuddy(field);
        field->setAccessibleName(withoutMnemonic(pack.text(text)).remove(QLatin1Char(':')).trimmed());
        form->addRow(label, field);
    };
    addRow(NumberTexts::CallerPort, m_port);
    addRow(NumberTexts::NumberLabel, m_number);
    // The day and the time share one row; the label takes the keyboard to the day.
    auto *whenRow = new QWidget(this);
    auto *whenLayout = new QHBoxLayout(whenRow);
    whenLayout->setContentsMargins(0, 0, 0, 0);
    // The day and time fields move into the shared row widget so its layout can place them side by
    // side.
    m_day->setParent(whenRow);
    m_time->setParent(whenRow);
    whenLayout->addWidget(m_day);
    whenLayout->addWidget(m_time);
    auto *whenLabel = new QLabel(pack.text(NumberTexts::WhenLabel), this);
    whenLabel->setBuddy(m_day);
    m_day->setAccessibleName(withoutMnemonic(pack.text(NumberTexts::WhenLabel)).remove(QLatin1Char(':')).trimmed());
    m_time->setAccessibleName(pack.text(NumberTexts::AtColumn));
    form->addRow(whenLabel, whenRow);

    auto *dialButton = new QPushButton(pack.text(NumberTexts::DialButton), this);
    dialButton->setObjectName(QStringLiteral("Dial_Button"));
    // As the default button, Enter anywhere in the form dials.
    dialButton->setDefault(true);
    connect(dialButton, &QPushButton::clicked, this, &DialDialog::dial);

    m_answer = new QPlainTextEdit(this);
    m_answer->setObjectName(QStringLiteral("DialAnswer_Text"));
    m_answer->setReadOnly(true);
    m_answer->setAccessibleName(pack.text(NumberTexts::DialTitle));
    m_answer->setMinimumHeight(110);

    auto *testsBox = new QGroupBox(pack.text(NumberTexts::TestsTitle), this);
    m_tests = new QTableWidget(0, 5, testsBox);
    m_tests->setObjectName(QStringLiteral("DialTests_Table"));
    m_tests->setAccessibleName(pack.text(NumberTexts::TestsTitle));
    m_tests->setHorizontalHeaderLabels({pack.text(NumberTexts::FromColumn), pack.text(NumberTexts::NumberColumn),
                                        pack.text(NumberTexts::AtColumn), pack.text(NumberTexts::ExpectedColumn),
                                        pack.text(NumberTexts::ResultColumn)});
    m_tests->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tests->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tests->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tests->horizontalHeader()->setStretchLastSection(true);
    m_tests->verticalHeader()->hide();
    m_add = new QPushButton(pack.text(NumberTexts::AddTest), testsBox);
    m_add->setObjectName(QStringLiteral("DialAddTest_Button"));
    m_remove = new QPushButton(pack.text(NumberTexts::RemoveTest), testsBox);
    m_remove->setObjectName(QStringLiteral("DialRemoveTest_Button"));
    m_run = new QPushButton(pack.text(NumberTexts::RunTests), testsBox);
    m_run->setObjectName(QStringLiteral("DialRunTests_Button"));
    // None of these becomes the default on focus, so Enter keeps dialing instead of adding or
    // running tests.
    for (QPushButton *button : {m_add, m_remove, m_run})
        button->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &DialDialog::addTest);
    connect(m_remove, &QPushButton::clicked, this, &DialDialog::removeTest);
    connect(m_run, &QPushButton::clicked, this, &DialDialog::runTests);
    auto *testButtons = new QHBoxLayout;
    testButtons->addWidget(m_add);
    testButtons->addWidget(m_remove);
    testButtons->addWidget(m_run);
    testButtons->addStretch();
    auto *testsLayout = new QVBoxLayout(testsBox);
    testsLayout->addWidget(m_tests);
    testsLayout->addLayout(testButtons);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QAbstractButton *button : buttons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(dialButton, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_answer);
    layout->addWidget(testsBox, 1);
    layout->addWidget(buttons);
    resize(720, 560);

    // Runs last: loadTests enables or disables m_add and m_remove and fills m_tests, so all three
    // must exist.
    loadTests();
    m_number->setFocus();
}

DialCall::When DialDialog::when() const
{
    DialCall::When when;
    when.set = true;
    when.weekday = m_day->currentData().toInt();
    // Minute of the day from the time field: 14:30 gives 14 * 60 + 30 = 870.
    when.minute = m_time->time().hour() * 60 + m_time->time().minute();
    return when;
}

void DialDialog::dial()
{
    const QString number = m_number->text().trimmed();
    // A rejected number leaves m_last as it was, so addTest never records it.
    if (!DialString::isDialString(number)) {
        m_prompter.warn(m_pack.text(NumberTexts::BadNumber));
        m_number->setFocus();
        return;
    }
    const DialCall call = DialCall::call(m_plan, m_port->value(), number, when());
    // Only these two problems stop the dial; any other outcome becomes the last call and is
    // explained.
    if (call.problem == DialCall::Problem::NoSuchPort || call.problem == DialCall::Problem::NoClass) {
        const int text = call.problem == DialCall::Problem::NoSuchPort ? NumberTexts::NoSuchPort : NumberTexts::NoClass;
        m_prompter.warn(fillText(m_pack.text(text), {QString::number(m_port->value())}));
        m_port->setFocus();
        return;
    }
    m_last = call;
    m_hasLast = true;
    QStringList lines = call.explain(m_plan, m_pack);
    // The last line is the expectation, the same text a saved test stores as its expected result.
    lines << QStringLiteral("= ") + call.expectation(m_plan);
    m_answer->setPlainText(lines.join(QLatin1Char('\n')));
    // Same condition as in loadTests: a good dial never enables Add when the tests file is broken
    // or there is no folder.
    m_add->setEnabled(m_testsWritable && !m_testsFolder.isEmpty());
}

void DialDialog::addTest()
{
    // With no accepted call yet, Add dials first; if that is refused too, nothing is added.
    if (!m_hasLast)
        dial();
    if (!m_hasLast)
        return;
    DialTest test;
    test.from = m_last.callerPort;
    test.number = m_last.number;
    test.when = when();
    test.expect = m_last.expectation(m_plan);
    m_saved.append(test);
    // The whole list is written; when the write fails, the new test is dropped again so the list
    // in memory matches the file.
    if (!saveTests()) {
        m_saved.removeLast();
        return;
    }
    showTests(false);
    // The new test is the last row; selecting it makes it the current row for Remove.
    m_tests->selectRow(int(m_saved.size()) - 1);
}

void DialDialog::removeTest()
{
    const int row = m_tests->currentRow();
    // No current row gives -1, and nothing is removed.
    if (row < 0 || row >= m_saved.size())
        return;
    const DialTest removed = m_saved.takeAt(row);
    if (!saveTests()) {
        // A failed write puts the test back at its old position, keeping the rows in file order.
        m_saved.insert(row, removed);
        return;
    }
    showTests(false);
}

void DialDialog::runTests()
{
    // The results last only until the next showTests(false), which adding or removing a test runs,
    // clearing the result column.
    showTests(true);
}

void DialDialog::loadTests()
{
    m_saved.clear();
    QByteArray bytes;
    // When reading gives nothing, the list stays empty and saving is not turned off.
    if (DialTestFile::read(m_testsFolder, &bytes)) {
        int badLine = 0;
        DialTest::Problem problem = DialTest::Problem::None;
        if (!DialTest::parse(bytes, &m_saved, &badLine, &problem)) {
            // A file that is no list of tests is the user's: it is shown as broken, never overwritten.
            m_testsWritable = false;
            m_prompter.warn(fillText(m_pack.text(NumberTexts::TestsUnreadable),
                                     {QLatin1String(DialTest::FileName), QString::number(badLine),
                                      DialTest::problemText(problem, m_pack)}));
        }
    }
    // Without a folder the tests can be shown and run but not kept, so Add and Remove stay off.
    const bool keep = m_testsWritable && !m_testsFolder.isEmpty();
    m_add->setEnabled(keep);
    m_remove->setEnabled(keep);
    showTests(false);
}

bool DialDialog::saveTests()
{
    QString error;
    if (DialTestFile::write(m_testsFolder, m_saved, &error))
        return true;
    // The error text from the write is filled into the message shown to the user.
    m_prompter.error(fillText(m_pack.text(NumberTexts::SaveTestsFailed), {error}));
    return false;
}

void DialDialog::showTests(bool withResults)
{
    // The row count is set first; every cell then gets a new item, replacing what was shown
    // before.
    m_tests->setRowCount(int(m_saved.size()));
    for (int row = 0; row < m_saved.size(); ++row) {
        const DialTest &test = m_saved.at(row);
        QString result;
        if (withResults) {
            const DialCall call = DialCall::call(m_plan, test.from, test.number, test.when);
            // A failing test shows what the plan expects now, after "Failed: ", beside the
            // expectation it was saved with.
            result = test.passes(m_plan, call)
                         ? m_pack.text(NumberTexts::Passed)
                         : m_pack.text(NumberTexts::Failed) + QStringLiteral(": ") + call.expectation(m_plan);
        }
        // The cells follow the header order: from, number, time, expected, result.
        const QStringList cells{QString::number(test.from), test.number, test.when.text(), test.expect, result};
        for (int column = 0; column < cells.size(); ++column)
            m_tests->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    m_tests->resizeColumnsToContents();
}

} // namespace taroba
