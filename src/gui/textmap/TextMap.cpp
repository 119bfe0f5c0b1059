/*
 * Puts the texts of a language pack on the controls of open windows, with each control found by
 * object name. apply walks the entries in order and finds each entry's window among the given
 * widgets, then its control inside that window. Most entries then go to applyEntry, which chooses
 * a property or setter by the entry's target. List entries are gathered per window and object by
 * listEntries and set once, as a whole list. An entry whose window or control can't be found is
 * reported as "window/object" and skipped, so apply can run again once later pages exist.
 */
#include "gui/textmap/TextMap.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/StringGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QVariant>
#include <QWidget>

namespace taroba {

// A fixed text wins over the pack: it is read as UTF-8, and textNo is then never looked up.
QString TextMapEntry::text(const TLanguage_Pack &pack) const
{
    return fixedText ? QString::fromUtf8(fixedText) : pack.text(textNo);
}

// The window itself is checked first, because findChild searches only its descendants. A null
// window gives null, and among several descendants with the name, the first one findChild meets is
// returned.
QObject *findControl(QWidget *window, const QString &name)
{
    if (!window)
        return nullptr;
    if (window->objectName() == name)
        return window;
    return window->findChild<QObject *>(name);
}

namespace {

// A linear search by object name that skips null entries and takes the first match, so of two
// windows with one name only the first gets texts.
QWidget *findWindow(const QList<QWidget *> &windows, const char *name)
{
    const QString wanted = QString::fromLatin1(name);
    for (QWidget *w : windows)
        if (w && w->objectName() == wanted)
            return w;
    return nullptr;
}

// The tab widget that shows page, if any: a page sits in the tab widget's stack.
QTabWidget *tabWidgetOf(QWidget *page)
{
    // Starts at the page's parent rather than the page and climbs until it meets a QTabWidget, so
    // the nearest tab widget wins. A null page gives null.
    for (QWidget *p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(p))
            return tabs;
    return nullptr;
}

// Writes only a property the meta-object declares. Without this check, setProperty would add a
// dynamic property and report false, so Caption could not fall back from text to title.
bool setTextProperty(QObject *object, const char *property, const QString &text)
{
    if (object->metaObject()->indexOfProperty(property) < 0)
        return false;
    object->setProperty(property, text);
    return true;
}

void setListItems(QObject *object, const QStringList &items)
{
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        // Choice lists keep their selection across a language change: the position is the stored value.
        const int selected = combo->currentIndex();
        // Keeps the combo from sending index-change signals while it is emptied, refilled and
        // given its index back.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
        // The old index is kept only while the new list is long enough. For example, index 3 on a
        // list that now has 3 items becomes -1, which means no selection.
        combo->setCurrentIndex(selected < combo->count() ? selected : -1);
    } else if (auto *list = qobject_cast<QListWidget *>(object)) {
        list->clear();
        list->addItems(items);
    } else {
        // Any other object gets the list as an "items" property, whether declared or dynamic.
        object->setProperty("items", items);
    }
}

void setColumnTitle(QObject *object, int column, const QString &text)
{
    if (auto *table = qobject_cast<QTableWidget *>(object)) {
        // A column past the table's count is ignored rather than making the table grow.
        if (column >= table->columnCount())
            return;
        // The table takes ownership of the new header item.
        table->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    QAbstractItemModel *model = nullptr;
    // A view hands over its model; otherwise the object may itself be a model.
    if (auto *view = qobject_cast<QAbstractItemView *>(object))
        model = view->model();
    else
        model = qobject_cast<QAbstractItemModel *>(object);
    if (!model)
        return;
    // A string grid keeps its titles in row 0, as its files do.
    if (auto *grid = qobject_cast<StringGrid *>(model))
        grid->setCell(0, column, text);
    else
        model->setHeaderData(column, Qt::Horizontal, text);
}

} // namespace

// Reads the filter as pairs: parts 0 and 1 make the first filter, parts 2 and 3 the next, and an
// odd last part is dropped. For example, "Text|*.txt;*.csv|All|*" gives "Text (*.txt *.csv)" and
// "All (*)".
QStringList TextMap::toNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
        // Qt reads the patterns from the last parentheses; a description that already ends with them is kept.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(') + patterns))
            out << description;
        else
            out << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    // A non-empty filter with no '|' makes no pair, so it is passed on whole as a single name
    // filter. An empty filter gives an empty list.
    if (out.isEmpty() && !filter.isEmpty())
        out << filter;
    return out;
}

// Takes every ListEntry with the same window and object as first and places each one at its
// position. Gaps are filled with empty strings, and a later entry at the same position overwrites
// an earlier one. For example, positions 0 and 2 give three items with an empty middle.
QStringList TextMap::listEntries(const TextMapEntry &first, const TLanguage_Pack &pack) const
{
    QStringList items;
    for (const TextMapEntry &e : m_entries) {
        if (e.target != TextTarget::ListEntry || qstrcmp(e.window, first.window) != 0
            || qstrcmp(e.object, first.object) != 0)
            continue;
        while (items.size() <= e.position)
            items << QString();
        items[e.position] = e.text(pack);
    }
    return items;
}

void TextMap::apply(const TLanguage_Pack &pack, const QList<QWidget *> &windows, QStringList *missing,
                    const QWidget *within) const
{
    // Holds the "window/object" keys of the lists already filled in this call, so the other
    // entries of a list don't rebuild it.
    QSet<QString> listsDone;
    for (const TextMapEntry &e : m_entries) {
        const QString objectName = QString::fromLatin1(e.object);
        QObject *object = nullptr;
        // With within set, the window must contain that widget and the search starts at within.
        // Controls outside it are then listed as missing and left untouched.
        if (QWidget *window = findWindow(windows, e.window); window && (!within || window->isAncestorOf(within)))
            object = findControl(within ? const_cast<QWidget *>(within) : window, objectName);
        if (!object) {
            if (missing)
                missing->append(QString::fromLatin1(e.window) + QLatin1Char('/') + objectName);
            continue;
        }
        if (e.target == TextTarget::ListEntry) {
            // A list is cleared and filled in entry order once, when its first entry comes up.
            const QString key = QString::fromLatin1(e.window) + QLatin1Char('/') + objectName;
            if (listsDone.contains(key))
                continue;
            listsDone.insert(key);
            setListItems(object, listEntries(e, pack));
            continue;
        }
        applyEntry(e, e.text(pack), object);
    }
}

void TextMap::applyEntry(const TextMapEntry &entry, const QString &text, QObject *object) const
{
    switch (entry.target) {
    case TextTarget::Caption:
        // Buttons and labels take text. Objects without a text property, such as group boxes and
        // menus, are tried with title instead.
        if (!setTextProperty(object, "text", text))
            setTextProperty(object, "title", text);
        break;
    case TextTarget::Hint:
        // QAction is not a widget, so it gets its tool tip through its own setter. An object that
        // is neither an action nor a widget gets nothing.
        if (auto *action = qobject_cast<QAction *>(object))
            action->setToolTip(text);
        else if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setToolTip(text);
        break;
    case TextTarget::Filter:
        // The filter is set by property name, so any object takes it, declared or dynamic; the
        // same holds for title below.
        object->setProperty("filter", text);
        break;
    case TextTarget::DialogTitle:
        object->setProperty("title", text);
        break;
    case TextTarget::TabCaption:
        if (auto *page = qobject_cast<QWidget *>(object)) {
            if (QTabWidget *tabs = tabWidgetOf(page)) {
                // The whole name where the row has to shorten it.
                tabs->setTabText(tabs->indexOf(page), text);
                tabs->setTabToolTip(tabs->indexOf(page), text);
            }
            // The page's own title is set even when no tab widget holds the page.
            page->setWindowTitle(text);
        }
        break;
    case TextTarget::ColumnTitle:
        // For a column title, position is the column number.
        setColumnTitle(object, entry.position, text);
        break;
    case TextTarget::WindowCaption:
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setWindowTitle(text);
        break;
    case TextTarget::ListEntry:
        // List entries reach the controls only through apply, as whole lists.
        break;
    }
}

} // namespace taroba
