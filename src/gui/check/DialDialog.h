#pragma once

#include "core/numbering/DialCall.h"
#include "core/numbering/NumberPlan.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

namespace taroba {

class Prompter;
class TLanguage_Pack;

// Library > Dial...: what the exchange does when a port dials a number at a weekday and time, with
// the path the call takes; and the library's saved dial tests (dialtests.csv beside it), which the
// check runs too. The number plan is the open library's as a save would write it.
class DialDialog : public QDialog
{
    Q_OBJECT
public:
    // testsFolder: where the library's dialtests.csv lies; empty when the tests cannot be kept.
    DialDialog(NumberPlan plan, const QString &testsFolder, const TLanguage_Pack &pack, Prompter &prompter,
               QWidget *parent = nullptr);

    QSpinBox *portField() const { return m_port; }
    QLineEdit *numberField() const { return m_number; }
    QComboBox *dayField() const { return m_day; }
    QTimeEdit *timeField() const { return m_time; }
    QPlainTextEdit *answer() const { return m_answer; }
    QTableWidget *testList() const { return m_tests; }
    const QList<DialTest> &tests() const { return m_saved; }

public slots:
    // Dials the number of the fields; a number that is none is told and nothing else happens.
    void dial();
    // The last call, with the outcome it had, becomes a test; the tests are saved at once.
    void addTest();
    void removeTest();
    // Runs every test against the plan and shows each result.
    void runTests();

private:
    void loadTests();
    bool saveTests();
    void showTests(bool withResults);
    DialCall::When when() const;

    NumberPlan m_plan;
    QString m_testsFolder;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_number = nullptr;
    QComboBox *m_day = nullptr;
    QTimeEdit *m_time = nullptr;
    QPlainTextEdit *m_answer = nullptr;
    QTableWidget *m_tests = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_run = nullptr;
    QList<DialTest> m_saved;
    bool m_testsWritable = true; // false when the file on disk could not be read as tests
    DialCall m_last;
    bool m_hasLast = false;
};

} // namespace taroba
