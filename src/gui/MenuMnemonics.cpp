/*
 * Gives menu-bar titles and menu items keyboard mnemonics that do not repeat within one menu, and
 * keeps any mnemonic a text already carries. Each menu first collects its texts' own letters. It
 * then walks its items in order and recurses into submenus with a fresh set, so letters repeat
 * only across different menus. withoutMnemonic undoes both forms the code adds.
 */
#include "gui/MenuMnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

namespace taroba {

namespace {

bool isKeyLetter(QChar c)
{
    // Only ASCII letters and digits count, so a Chinese character, though a letter to Qt, never
    // becomes a mnemonic, and such texts take the bracketed form.
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// The text's own mnemonic, if it has one ("&&" is a plain ampersand).
QChar mnemonicOf(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        // "&&" is skipped as a pair: "Save && Quit" has no mnemonic, "&File" gives 'f', and a lone
        // "&" at the end gives none.
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

QString withMnemonic(const QString &text, const QString &name, QSet<QChar> &used)
{
    if (text.isEmpty())
        return text;
    if (const QChar own = mnemonicOf(text); !own.isNull()) {
        used.insert(own);
        return text;
    }
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isKeyLetter(c) && !used.contains(c.toLower())) {
            used.insert(c.toLower());
            // Example: with 'o' taken, "Open" becomes "O&pen".
            return text.left(i) + QLatin1Char('&') + text.mid(i);
        }
    }
    // No free letter of its own: one of the control's name, else the first free one.
    const QString candidates = name + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (const QChar c : candidates)
        if (isKeyLetter(c) && !used.contains(c.toLower())) {
            used.insert(c.toLower());
            // Example: "库" in the menu named "Lib_PopupMenu", with 'l' free, becomes "库(&L)";
            // characters such as '_' are passed over.
            return text + QStringLiteral("(&") + c.toUpper() + QLatin1Char(')');
        }
    // When all 36 letters and digits are taken, the text stays without a mnemonic.
    return text;
}

} // namespace

void addMenuMnemonics(QMenu *menu)
{
    QSet<QChar> used;
    const QList<QAction *> actions = menu->actions();
    // Letters the texts already carry are kept first.
    for (QAction *action : actions)
        if (const QChar own = mnemonicOf(action->text()); !own.isNull())
            used.insert(own);
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
        action->setText(withMnemonic(action->text(), name, used));
        if (action->menu())
            addMenuMnemonics(action->menu());
    }
}

void addMenuMnemonics(QMenuBar *bar)
{
    QSet<QChar> used;
    const QList<QAction *> actions = bar->actions();
    for (QAction *action : actions)
        if (const QChar own = mnemonicOf(action->text()); !own.isNull())
            used.insert(own);
    for (QAction *action : actions) {
        QMenu *menu = action->menu();
        const QString text = withMnemonic(action->text(), menu ? menu->objectName() : action->objectName(), used);
        if (menu)
            menu->setTitle(text);
        else
            action->setText(text);
        if (menu)
            addMenuMnemonics(menu);
    }
}

QString withoutMnemonic(const QString &text)
{
    // Strips only a trailing bracketed form, then turns "&x" into "x" and "&&" into "&": "O&pen"
    // gives "Open" and "库(&L)" gives "库".
    static const QRegularExpression bracketed(QStringLiteral("\\(&[A-Za-z0-9]\\)$"));
    QString out = text;
    out.remove(bracketed);
    QString plain;
    for (int i = 0; i < out.size(); ++i) {
        if (out.at(i) == QLatin1Char('&') && i + 1 < out.size()) {
            plain += out.at(++i);
            continue;
        }
        plain += out.at(i);
    }
    return plain;
}

} // namespace taroba
