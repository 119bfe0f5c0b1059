/*
 * Makes a QIcon whose engine postpones the QIcon::fromTheme lookup until the icon is first painted
 * or queried. Each engine method forwards to the icon resolved once, except isNull, which answers
 * without resolving.
 */
#include "gui/LazyThemeIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>

namespace taroba {

namespace {

// QIcon takes ownership of this engine, and copies of the icon use clone.
class LazyThemeIconEngine : public QIconEngine
{
public:
    LazyThemeIconEngine(const QString &themeName, QStyle::StandardPixmap fallback)
        : m_themeName(themeName), m_fallback(fallback)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Forwards the scale to the QIcon::pixmap overload that takes a device pixel ratio.
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Asked while the bar is laid out: the style has an image for every standard icon, so the
    // answer is known without looking.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("taroba-lazy-theme"); }
    // The copy also takes m_resolved and m_icon, so a copy of a resolved engine never looks up
    // again.
    QIconEngine *clone() const override { return new LazyThemeIconEngine(*this); }

private:
    // What QIcon::fromTheme(name, fallback) gives, made once.
    const QIcon &icon()
    {
        if (!m_resolved) {
            // The fallback is taken from the style current at first use, not at creation. With no
            // style, the fallback is an empty icon and only the theme is tried.
            QStyle *style = QApplication::style();
            m_icon = QIcon::fromTheme(m_themeName, style ? style->standardIcon(m_fallback) : QIcon());
            // The lookup is never repeated, so a theme change after first use is not picked up.
            m_resolved = true;
        }
        return m_icon;
    }

    QString m_themeName;
    QStyle::StandardPixmap m_fallback;
    QIcon m_icon;
    bool m_resolved = false;
};

} // namespace

QIcon lazyThemeIcon(const QString &themeName, QStyle::StandardPixmap fallback)
{
    // Creating the icon does no theme lookup.
    return QIcon(new LazyThemeIconEngine(themeName, fallback));
}

} // namespace taroba
