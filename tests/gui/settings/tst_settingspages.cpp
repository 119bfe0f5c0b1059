/*
 * Tests the host settings page and the voice script page against the settings and script objects
 * they edit, with a RecordingPrompter collecting each message instead of showing it. Before each
 * test, init loads the Chinese language pack, loads a small config buffer with RING_TIMEOUT=5 and
 * IVRA_MODE=1, and builds and shows a fresh page. Tests press keys or set values on named child
 * widgets. They then check the values the settings hold, what the fields show and the messages
 * recorded. cleanup destroys the page before the settings it was built on.
 */
#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/HostSettings.h"
#include "core/settings/VoiceScript.h"
#include "gui/MessageBoxPrompter.h"
#include "gui/settings/HostSettingsPage.h"
#include "gui/settings/VoiceScriptPage.h"
#include "gui/textmap/TextMap.h"

#include <QBuffer>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace taroba;

namespace {

// Types text that has no key of its own (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    // The key is Key_unknown, so the widget can only insert the text the event carries; a press
    // and its release are sent directly, without the event queue.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

class TestSettingsPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function; clearing the recorded messages lets each test count its own
    // prompts from zero.
    void init()
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/lang_chinese.lan"));
        prompter.messages.clear();
        // The third argument is what the password field shows, as the first test checks.
        settings = std::make_unique<HostSettings>(pack, prompter, QStringLiteral("pw"));
        QBuffer file;
        // The loaded 5 lies below the ringing time-out's limits of 10 to 120, which the later
        // tests use.
        file.setData("[CALLCONTROL]\r\nRING_TIMEOUT=5\r\nIVRA_MODE=1\r\n");
        QVERIFY(settings->load(file, QStringLiteral("sys.cfg")));
        page = std::make_unique<HostSettingsPage>(*settings, pack, prompter);
        page->show();
        // Until the window is exposed, focus and key events may not reach its fields.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    void cleanup()
    {
        // The page was built on *settings, so it goes first and never outlives them.
        page.reset();
        settings.reset();
    }

    void everyKeyHasItsNamedField();
    void editedFieldsReachTheSettings();
    void refusedValuesKeepTheOldOne();
    void typedNumbersKeepEveryDigit_data();
    void typedNumbersKeepEveryDigit();
    void textMapFindsThePage();
    void scriptPageEditsTheScript();
    void refusalWhileTypingKeepsEveryKey();

private:
    template<typename T>
    T *child(const char *name)
    {
        // Logs the missing name and returns null, so a failed lookup shows which object name was
        // absent.
        T *w = page->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("missing %s", name);
        return w;
    }

    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<HostSettings> settings;
    std::unique_ptr<HostSettingsPage> page;
};

void TestSettingsPages::everyKeyHasItsNamedField()
{
    for (const HostSettingKey &k : HostSettingKeys::all()) {
        // A key whose field name is empty has no widget on the page and is skipped.
        if (!*k.field)
            continue;
        QWidget *field = page->findChild<QWidget *>(QLatin1String(k.field));
        QVERIFY2(field, k.field);
        // The lookup by key name must give the very widget found by object name.
        QCOMPARE(field, page->field(k.name()));
        QCOMPARE(field->isVisible(), !k.hidden);
        // Limits are compared only for spin fields of keys marked as limited.
        if (auto *spin = qobject_cast<HostSpinEdit *>(field); spin && k.limited) {
            QCOMPARE(spin->limitMinimum(), k.minimum);
            QCOMPARE(spin->limitMaximum(), k.maximum);
        }
        if (auto *combo = qobject_cast<QComboBox *>(field))
            QCOMPARE(combo->count(), k.choiceCount);
    }
    QCOMPARE(child<QLineEdit>("AdminPwd_TeEdit")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>("AdminPwd_TeEdit")->text(), QStringLiteral("pw"));
    // A loaded value outside the limits shows as it is.
    QCOMPARE(child<QSpinBox>("TimeOut_Ring_TeSpinEdit")->value(), 5);
    QCOMPARE(child<QGroupBox>("TeGroupBox8")->title(), QString::fromUtf8("超时设置(s)"));
    QCOMPARE(child<QLabel>("TeLabel12")->buddy(), page->field(QStringLiteral("RING_TIMEOUT")));
    // The operator mode's hint is the whole text of its mode.
    QCOMPARE(child<QComboBox>("IVRAMode_TeSComboBox")->currentIndex(), 1);
    // Index 1 has text 204 as its hint; the next test shows index 2 with 205.
    QCOMPARE(child<QComboBox>("IVRAMode_TeSComboBox")->toolTip(), pack.text(204));
}

void TestSettingsPages::editedFieldsReachTheSettings()
{
    auto *length = child<QSpinBox>("TelNoLen_TeSpinEdit");
    length->setFocus();
    // Selecting first makes the typed 7 replace the value; Return commits it.
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("7"));
    QTest::keyClick(length, Qt::Key_Return);
    QCOMPARE(settings->value(QStringLiteral("PHONE_LEN")), QStringLiteral("7"));

    auto *night = child<QLineEdit>("NightTel_TeEdit");
    // No Return here: each keystroke in a line edit already reaches the settings.
    QTest::keyClicks(night, QStringLiteral("8001"));
    QCOMPARE(settings->value(QStringLiteral("EVENING_SRV_PHONE")), QStringLiteral("8001"));

    auto *mode = child<QComboBox>("IVRAMode_TeSComboBox");
    mode->setFocus();
    // Down moves the choice from the loaded 1 to 2.
    QTest::keyClick(mode, Qt::Key_Down);
    QCOMPARE(settings->choice(QStringLiteral("IVRA_MODE")), 2);
    QCOMPARE(mode->toolTip(), pack.text(205));

    // A step from a value outside the limits goes to the nearest limit.
    auto *ring = child<QSpinBox>("TimeOut_Ring_TeSpinEdit");
    // From the loaded 5, under the lower limit 10, the step gives 10 rather than 6.
    ring->stepUp();
    QCOMPARE(settings->value(QStringLiteral("RING_TIMEOUT")), QStringLiteral("10"));

    // A value set in the settings shows on the page.
    QVERIFY(settings->setNumber(QStringLiteral("TRUNK_OUT_LEN"), 9));
    QCOMPARE(child<QSpinBox>("TrunkOutLen_TeSpinEdit")->value(), 9);
    // None of the edits above raised a message.
    QVERIFY(prompter.messages.isEmpty());
}

void TestSettingsPages::refusedValuesKeepTheOldOne()
{
    // 6 lies below the ringing time-out's limits; only the loaded 5 may stay there.
    auto *ring = child<QSpinBox>("TimeOut_Ring_TeSpinEdit");
    // A value set in code goes through the same check as a typed one: refused, the field goes back
    // to 5 and one warning is recorded.
    ring->setValue(6);
    QCOMPARE(settings->value(QStringLiteral("RING_TIMEOUT")), QStringLiteral("5"));
    QCOMPARE(ring->value(), 5);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().icon, Prompter::Icon::Warning);

    // A character the code page cannot hold never reaches the file.
    auto *name = child<QLineEdit>("AdminName_TeEdit");
    name->setFocus();
    // Puts the cursor after the last character without selecting, so the character would be
    // appended.
    name->end(false);
    typeText(name, QString::fromUtf8("ก"));
    // The config set no user name, so "admin" is what the settings held before the refused
    // character.
    QCOMPARE(settings->value(QStringLiteral("USERNAME")), QStringLiteral("admin"));
    QCOMPARE(name->text(), QStringLiteral("admin"));
    // Two messages: the warning above and this refusal, since messages add up within a test.
    QCOMPARE(prompter.messages.size(), 2);
}

void TestSettingsPages::typedNumbersKeepEveryDigit_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held"); // the value the settings hold afterwards
    // An empty message means the prompter must record nothing at all.
    QTest::addColumn<QString>("message"); // empty: none
    // 25 is above 20 and refused, so PHONE_LEN keeps the 3 it held before.
    QTest::newRow("25 in 1..20") << QByteArray("TelNoLen_TeSpinEdit") << "PHONE_LEN" << "25" << "3"
                                 << QString::fromUtf8("25 超出范围 1 到 20。");
    QTest::newRow("20 in 1..20") << QByteArray("TelNoLen_TeSpinEdit") << "PHONE_LEN" << "20" << "20" << "";
    // Typing the loaded value outside the limits again changes nothing and says nothing.
    QTest::newRow("ring 5 as loaded") << QByteArray("TimeOut_Ring_TeSpinEdit") << "RING_TIMEOUT" << "5" << "5"
                                      << "";
    QTest::newRow("ring 7 below 10") << QByteArray("TimeOut_Ring_TeSpinEdit") << "RING_TIMEOUT" << "7" << "5"
                                     << QString::fromUtf8("7 超出范围 10 到 120。");
    QTest::newRow("ring 120") << QByteArray("TimeOut_Ring_TeSpinEdit") << "RING_TIMEOUT" << "120" << "120" << "";
    // Before typing, the test sets this key to 60. After that, 5 is refused even though 5 was
    // loaded, because only the loaded value may stay outside the limits.
    QTest::newRow("ring 5 over 60") << QByteArray("TimeOut_Ring_TeSpinEdit") << "RING_TIMEOUT" << "5" << "60"
                                    << QString::fromUtf8("5 超出范围 10 到 120。");
    // -25 is one below the lower limit -24, so the field keeps -6.
    QTest::newRow("gain -25") << QByteArray("BackGroundMusic_Gain_TeSpinEdit") << "BACK_MUSIC_GAIN" << "-25"
                              << "-6" << QString::fromUtf8("-25 超出范围 -24 到 24。");
}

void TestSettingsPages::typedNumbersKeepEveryDigit()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFETCH(QString, message);
    auto *spin = child<HostSpinEdit>(field.constData());
    QVERIFY(spin);
    // Only the row holding 60 needs the value set first.
    if (held == QLatin1String("60"))
        QVERIFY(settings->setNumber(key, 60));
    spin->setFocus();
    // Focus can arrive through the event loop, so it is polled rather than checked once.
    QTRY_VERIFY(spin->hasFocus());
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    // Nothing typed is cut to the limits or dropped while typing.
    QCOMPARE(spin->text(), typed);
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(settings->value(key), held);
    // Exactly the expected message, word for word, or none.
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A refused value leaves the field showing what is held, with the focus, to be typed again.
    QCOMPARE(spin->value(), held.toInt());
    QVERIFY(spin->hasFocus());
}

void TestSettingsPages::textMapFindsThePage()
{
    QWidget main;
    main.setObjectName(QStringLiteral("TMain_Form"));
    // The page goes under a widget named TMain_Form so the map's paths from the main form reach
    // its controls.
    page->setParent(&main);
    TLanguage_Pack english;
    english.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/lang_English.lan"));
    // The page goes back to the test whatever happens below.
    auto restore = qScopeGuard([this] { page->setParent(nullptr); });
    QStringList missing;
    // Applies the English pack to the tree under main and collects the entries it could not
    // resolve into missing.
    TextMap(interfaceTextEntries()).apply(english, {&main}, &missing);
    // The map also names the controls of other pages; none of this page's may be missing.
    for (const HostSettingKey &k : HostSettingKeys::all()) {
        for (const char *name : {k.field, k.labelName}) {
            if (!*name)
                continue;
            for (const QString &m : missing)
                QVERIFY2(!m.endsWith(QLatin1Char('/') + QLatin1String(name)), qPrintable(m));
        }
    }
    // Label 12 now holds English text 35.
    QCOMPARE(child<QLabel>("TeLabel12")->text(), english.text(35));
    // The lists keep their selections.
    QCOMPARE(child<QComboBox>("IVRAMode_TeSComboBox")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>("IVRAMode_TeSComboBox")->currentText(), english.text(204));
}

void TestSettingsPages::scriptPageEditsTheScript()
{
    VoiceScript script(pack, prompter);
    VoiceScriptPage scriptPage(script, pack, prompter);
    QPlainTextEdit *memo = scriptPage.findChild<QPlainTextEdit *>(QStringLiteral("Memo_hIVR"));
    QVERIFY(memo);
    // Each typed character updates the script text.
    QTest::keyClicks(memo, QStringLiteral("1=menu"));
    QCOMPARE(script.text(), QStringLiteral("1=menu"));
    // The refused character changes neither the script nor the memo and records one message.
    typeText(memo, QString::fromUtf8("ก"));
    QCOMPARE(script.text(), QStringLiteral("1=menu"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("1=menu"));
    QCOMPARE(prompter.messages.size(), 1);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Clearing the script empties the memo at once.
    script.ClearScript();
    QCOMPARE(memo->toPlainText(), QString());
    QVERIFY(script.save(out, nullptr));
    QCOMPARE(memo->toPlainText(), QString()); // written for a check or a compare: the field stays
    script.saved();
    QCOMPARE(memo->toPlainText(), QStringLiteral("        ")); // the library saved: what its file holds
}

void TestSettingsPages::refusalWhileTypingKeepsEveryKey()
{
    // The window's own prompter: a refused character is told beside the field, and the keys typed
    // after it go on into the field at the same place. A box would take the next key.
    MessageBoxPrompter boxes;
    // A real MessageBoxPrompter, so the test can show whether a refusal opens a modal box.
    HostSettings hostSettings(pack, boxes, QStringLiteral("pw"));
    QBuffer file;
    file.setData("[CALLCONTROL]\r\nRING_TIMEOUT=5\r\n");
    QVERIFY(hostSettings.load(file, QStringLiteral("sys.cfg")));
    HostSettingsPage settingsPage(hostSettings, pack, boxes);
    VoiceScript script(pack, boxes);
    VoiceScriptPage scriptPage(script, pack, boxes);
    QVERIFY(script.setText(QStringLiteral("1=menu")));
    int boxesOpened = 0;
    // Closing any modal widget found keeps the test from blocking on it and records that one
    // opened.
    auto closeAnyBox = [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            ++boxesOpened;
            box->close();
        }
    };
    // Two passes, one per page: the admin name field, then the script memo, each with only its own
    // window shown.
    for (QWidget *shown : {static_cast<QWidget *>(&settingsPage), static_cast<QWidget *>(&scriptPage)}) {
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        auto *name = settingsPage.findChild<QLineEdit *>(QStringLiteral("AdminName_TeEdit"));
        auto *memo = scriptPage.findChild<QPlainTextEdit *>(QStringLiteral("Memo_hIVR"));
        QWidget *field = shown == &settingsPage ? static_cast<QWidget *>(name) : static_cast<QWidget *>(memo);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        if (name == field) {
            // The x typed after the refused character must land here, giving "adxmin".
            name->setCursorPosition(2); // ad|min
        } else {
            QTextCursor caret = memo->textCursor();
            caret.setPosition(2); // 1=|menu
            memo->setTextCursor(caret);
        }
        // A box, if one opened, closes at once and is counted.
        QTimer::singleShot(0, this, closeAnyBox);
        // The timer fires on the next pass of the event loop, after typing has had the chance to
        // open a box.
        typeText(field, QString::fromUtf8("ก"));
        QTest::keyClicks(field, QStringLiteral("x"));
        QCOMPARE(boxesOpened, 0);
        // The refusal appears as a tool tip: text 932 for the settings page, 934 for the script
        // page.
        QTRY_COMPARE(QToolTip::text(), shown == &settingsPage ? pack.text(932) : pack.text(934));
        QVERIFY(field->hasFocus());
        shown->hide();
    }
    // Both fields took the x at the caret, so typing went on after the refusal.
    QCOMPARE(hostSettings.value(QStringLiteral("USERNAME")), QStringLiteral("adxmin"));
    QCOMPARE(script.text(), QStringLiteral("1=xmenu"));
}

// Generates the test program's main; the moc include below is needed because the Q_OBJECT class is
// declared in this file.
QTEST_MAIN(TestSettingsPages)
#include "tst_settingspages.moc"
