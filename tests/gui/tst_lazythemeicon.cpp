// A tool-bar icon looked up when first drawn draws what the icon looked up at once would.

#include "gui/LazyThemeIcon.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace taroba;

class TestLazyThemeIcon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawsAsTheIconLookedUpAtOnce_data();
    void drawsAsTheIconLookedUpAtOnce();
};

void TestLazyThemeIcon::drawsAsTheIconLookedUpAtOnce_data()
{
    QTest::addColumn<QString>("themeName");
    QTest::addColumn<int>("fallback");
    // A name no theme has: the style's icon; names the tool bar uses: the theme's when it has them.
    QTest::newRow("no such name") << QStringLiteral("taroba-no-such-icon") << int(QStyle::SP_DialogOpenButton);
    QTest::newRow("document-save") << QStringLiteral("document-save") << int(QStyle::SP_DialogSaveButton);
    QTest::newRow("go-down") << QStringLiteral("go-down") << int(QStyle::SP_ArrowDown);
    QTest::newRow("application-exit") << QStringLiteral("application-exit") << int(QStyle::SP_DialogCloseButton);
}

void TestLazyThemeIcon::drawsAsTheIconLookedUpAtOnce()
{
    QFETCH(QString, themeName);
    QFETCH(int, fallback);
    const auto pixmap = QStyle::StandardPixmap(fallback);
    const QIcon eager = QIcon::fromTheme(themeName, QApplication::style()->standardIcon(pixmap));
    const QIcon lazy = lazyThemeIcon(themeName, pixmap);
    const QIcon copy = lazy; // a button keeps a copy of the icon it is given
    QVERIFY(!lazy.isNull());
    QCOMPARE(lazy.name(), eager.name());
    for (const int side : {16, 24, 32}) {
        const QImage expected = eager.pixmap(side, side).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(lazy.pixmap(side, side).toImage(), expected);
        QCOMPARE(copy.pixmap(side, side, QIcon::Disabled).toImage(), eager.pixmap(side, side, QIcon::Disabled).toImage());
        QCOMPARE(lazy.actualSize(QSize(side, side)), eager.actualSize(QSize(side, side)));
    }
}

QTEST_MAIN(TestLazyThemeIcon)
#include "tst_lazythemeicon.moc"
