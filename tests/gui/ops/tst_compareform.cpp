// The window's face of "compare with the exchange": the upload menu's entries and the dialog.

#include "core/base/ProfileIni.h"
#include "core/i18n/TLanguage_Pack.h"
#include "support/ProgramHome.h"
#include "gui/TMain_Form.h"
#include "gui/ops/TCompare_Form.h"
#include "support/RecordingPrompter.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace taroba;

// Builds the compare dialog straight from a change list, checks its caption, change lines, button
// texts and result codes, and then checks that the main window's compare submenu passes each
// entry's slot number to the command hook.
class TestCompareForm : public QObject
{
    Q_OBJECT

private:
    // Loaded once in initTestCase and shared by the dialog tests, while menuEntriesNameTheirSlot
    // builds its main window with its own empty pack.
    TLanguage_Pack m_pack;

private Q_SLOTS:
    void initTestCase()
    {
        // The captions and the button text compared below are texts of this pack, so these tests
        // read the source tree's copy of pack 1.
        m_pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(1));
    }

    void showsTheChanges_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QList<LibraryChange>>("changes");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("lines");
        // Slot 1 names library B, so slots count from 0 for A. A change with a key renders as
        // "file section key: old -> new", and one with no key or old value renders as "file
        // section: + new", for example "RADR.csv row 2: + 9,1,2". The lines are joined by newlines
        // with none at the end.
        QTest::newRow("two changes") << 1
                                     << QList<LibraryChange>{{"sys.cfg", "[SYSBOOT]", "PHONE_LEN", "4", "5"},
                                                             {"RADR.csv", "row 2", "", "", "9,1,2"}}
                                     << "The upload would make these changes to library B of the exchange:"
                                     << "sys.cfg [SYSBOOT] PHONE_LEN: 4 -> 5\nRADR.csv row 2: + 9,1,2";
        // Slot 3 is library D, and an empty change list gives the "same" caption over an empty
        // memo.
        QTest::newRow("nothing") << 3 << QList<LibraryChange>{}
                                 << "Library D of the exchange is the same as the open library." << "";
    }

    void showsTheChanges()
    {
        QFETCH(int, slot);
        QFETCH(QList<LibraryChange>, changes);
        QFETCH(QString, caption);
        QFETCH(QString, lines);
        // The dialog is never shown, because findChild finds the controls by object name without
        // it.
        TCompare_Form form(m_pack, slot, changes);
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("CompareCaption_Label"))->text(), caption);
        QCOMPARE(form.findChild<QPlainTextEdit *>(QStringLiteral("CompareChanges_Memo"))->toPlainText(), lines);
        QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("CompareUpload_Button"))->text(), QStringLiteral("Upload"));
        // A stray Enter sends nothing.
        QVERIFY(form.findChild<QPushButton *>(QStringLiteral("CompareCancel_Button"))->isDefault());
    }

    void buttonsDecide_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("upload") << "CompareUpload_Button" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "CompareCancel_Button" << int(QDialog::Rejected);
    }

    void buttonsDecide()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        // Only the result matters here, so any slot and a single change will do.
        TCompare_Form form(m_pack, 0, {{"sys.cfg", "[SYSBOOT]", "PHONE_LEN", "4", "5"}});
        QSignalSpy finished(&form, &QDialog::finished);
        form.show();
        QTest::mouseClick(form.findChild<QPushButton *>(button), Qt::LeftButton);
        // The click can finish the dialog before wait starts listening, and then wait returns
        // false with the signal already recorded, which is why the isEmpty check is the fallback.
        QVERIFY(finished.wait(1000) || !finished.isEmpty());
        // The first argument of QDialog::finished is the result code.
        QCOMPARE(finished.first().at(0).toInt(), result);
    }

    // Each entry of the submenu asks for its own slot.
    void menuEntriesNameTheirSlot()
    {
        ProgramHome home("[Sys]\r\nLan=1\r\n", shippedPacks());
        ProfileIni settings(home.iniPath(QStringLiteral("sys.ini")));
        TLanguage_Pack pack;
        RecordingPrompter prompter;
        TMain_Form form(pack, home.folder(), settings, prompter);
        QList<int> asked;
        // Replacing the command hook records the slot each entry asks for, and no comparison runs.
        form.commands().compareWithExchange = [&asked](int slot) { asked << slot; };
        form.show();
        auto *menu = form.findChild<QMenu *>(QStringLiteral("CompareWithExchange_PopupMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Compare with the exchange"));
        for (const char *name : {"CompareWithExchangeC", "CompareWithExchangeA"})
            form.findChild<QAction *>(QLatin1String(name))->trigger();
        // C is triggered before A, and the two give 2 and 0 in that order, so each entry's letter
        // maps to a slot counted from 0.
        QCOMPARE(asked, (QList<int>{2, 0}));
    }
};

QTEST_MAIN(TestCompareForm)
#include "tst_compareform.moc"
