#pragma once

#include <QIcon>
#include <QStyle>

namespace taroba {

// The theme's icon of that name, else the style's standard icon: looked up and loaded when it is
// first drawn, not when it is made. Finding an icon in the theme's folders and loading the style's
// images costs more than the rest of the tool bar together, and a start-up has better to do.
QIcon lazyThemeIcon(const QString &themeName, QStyle::StandardPixmap fallback);

} // namespace taroba
