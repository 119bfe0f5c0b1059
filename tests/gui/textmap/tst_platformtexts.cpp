// Qt's own button texts (Yes, No, OK, Cancel) follow the language the program applies.

#include "support/ProgramHome.h"

#include "core/i18n/TLanguage_Pack.h"
#include "gui/textmap/InterfaceLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>

using namespace taroba;

namespace {

// Builds a throwaway message box holding only the requested button and reads that button's text,
// so the result reflects whichever translators the application has installed at that moment.
QString buttonText(QMessageBox::StandardButton which)
{
    QMessageBox box;
    box.setStandardButtons(which);
    return box.button(which)->text();
}

// What Qt's translation for a language calls a button, read from the translation itself.
QString translated(const QString &name, const char *source)
{
    // Loads the named file from Qt's own translations folder and looks the text up under the
    // QPlatformTheme context; an empty string means the file could not be loaded, which the
    // callers treat as failure.
    QTranslator translator;
    if (!translator.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return {};
    return translator.translate("QPlatformTheme", source);
}

} // namespace

class TestPlatformTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void qtTranslationsAreInstalled();
    void buttonsFollowTheLanguage_data();
    void buttonsFollowTheLanguage();
};

void TestPlatformTexts::qtTranslationsAreInstalled()
{
    // Package qt6-translations-l10n; without it the buttons stay in English.
    for (const int id : {0, 2}) {
        const QString name = InterfaceLanguage::platformTextsName(id);
        QVERIFY2(!translated(name, "&Yes").isEmpty(), qPrintable(name));
        QVERIFY2(translated(name, "Cancel") != QLatin1String("Cancel"), qPrintable(name));
    }
    // Id 1 has no Qt translation name, so the "English" rows expect Qt's untranslated texts.
    QVERIFY(InterfaceLanguage::platformTextsName(1).isEmpty());
}

void TestPlatformTexts::buttonsFollowTheLanguage_data()
{
    QTest::addColumn<QList<int>>("applied"); // languages applied one after the other
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");
    // The expected texts are read from the same Qt files the program installs, so no Chinese
    // button text is written into the test.
    const QString cnYes = translated(QStringLiteral("qtbase_zh_CN"), "&Yes");
    const QString cnCancel = translated(QStringLiteral("qtbase_zh_CN"), "Cancel");
    const QString twYes = translated(QStringLiteral("qtbase_zh_TW"), "&Yes");
    const QString twCancel = translated(QStringLiteral("qtbase_zh_TW"), "Cancel");
    QTest::newRow("Simplified Chinese") << QList<int>{0} << cnYes << cnCancel;
    QTest::newRow("Traditional Chinese") << QList<int>{2} << twYes << twCancel;
    QTest::newRow("English") << QList<int>{1} << QStringLiteral("&Yes") << QStringLiteral("Cancel");
    QTest::newRow("Chinese, then English") << QList<int>{0, 1} << QStringLiteral("&Yes") << QStringLiteral("Cancel");
    // When one language follows another, the last one applied must win: {0, 2} ends with
    // Traditional texts, so the earlier translation must not stay in force.
    QTest::newRow("Simplified, then Traditional") << QList<int>{0, 2} << twYes << twCancel;
    QTest::newRow("Traditional, then Simplified") << QList<int>{2, 0} << cnYes << cnCancel;
}

void TestPlatformTexts::buttonsFollowTheLanguage()
{
    QFETCH(QList<int>, applied);
    QFETCH(QString, yes);
    QFETCH(QString, cancel);
    // A row whose translation could not be read proves nothing.
    QVERIFY(!yes.isEmpty());
    // The language object and the pack paths below both take their folder from this home.
    ProgramHome home("[Sys]\r\nLan=0\r\n", shippedPacks());
    TLanguage_Pack pack;
    {
        InterfaceLanguage language(pack, home.folder());
        for (const int id : applied)
            language.ApplyLanguage(TLanguage_Pack::packPath(home.folder(), id), id);
        QCOMPARE(buttonText(QMessageBox::Yes), yes);
        QCOMPARE(buttonText(QMessageBox::Cancel), cancel);
    }
    // Qt's translation leaves with the language object.
    QCOMPARE(buttonText(QMessageBox::Yes), QStringLiteral("&Yes"));
}

QTEST_MAIN(TestPlatformTexts)
#include "tst_platformtexts.moc"
