#pragma once

#include <QString>

class QMenu;
class QMenuBar;

namespace taroba {

// Keyboard access to the menus: every title of the menu bar and every item of its menus gets a
// mnemonic ("&") unique within its menu. A text with letters takes its first free letter; a text
// without one (Chinese) gets a letter in brackets after it, "库(&L)", as Chinese programs show it.
// Texts come from the language packs, which carry no "&": this runs after every language change.
void addMenuMnemonics(QMenuBar *bar);
void addMenuMnemonics(QMenu *menu);
// The text without its mnemonic: what the pack said.
QString withoutMnemonic(const QString &text);

} // namespace taroba
