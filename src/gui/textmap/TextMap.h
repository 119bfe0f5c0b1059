#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace taroba {

class TLanguage_Pack;

// Every text number the interface uses is written as TextNo(N), so the numbers can be found in the sources.
constexpr int TextNo(int n) { return n; }

// What a text becomes on its control.
enum class TextTarget {
    Caption,       // button, label, menu item, group box, menu title
    Hint,          // tool tip
    Filter,        // file dialog filter: "description|pattern|..."
    DialogTitle,   // title of a file dialog
    TabCaption,    // caption of the tab that shows the page
    ListEntry,     // entry at `position` of a list; the whole list is rebuilt, a drop-down keeps its selection
    ColumnTitle,   // title of grid column `position`
    WindowCaption, // window title
};

// One line of the text map: text `textNo` of the loaded pack goes to `object` of `window` as `target`.
// An entry with `fixedText` set shows that text in every language (list entries such as "DTMF").
struct TextMapEntry {
    int textNo;
    const char *window;
    const char *object;
    TextTarget target;
    int position = 0;
    const char *fixedText = nullptr;

    QString text(const TLanguage_Pack &pack) const;
};

// Window names of the map.
inline constexpr const char *MainWindow = "TMain_Form";
inline constexpr const char *LoginWindow = "TLogin_Form";
inline constexpr const char *MusicWindow = "TMusic_Form";
inline constexpr const char *ProgressWindow = "TMessage_Form";

// A list of map entries and the means to put their texts on the controls, found by object name.
class TextMap
{
public:
    TextMap() = default;
    explicit TextMap(QList<TextMapEntry> entries) : m_entries(std::move(entries)) {}

    const QList<TextMapEntry> &entries() const { return m_entries; }
    void append(const QList<TextMapEntry> &more) { m_entries += more; }

    // Applies every entry in order. Windows are found among `windows` by object name; an entry whose
    // window or control does not exist (yet) is skipped and its "window/object" added to *missing.
    // With `within`, only the controls inside that widget (a page made later) are given their texts.
    void apply(const TLanguage_Pack &pack, const QList<QWidget *> &windows, QStringList *missing = nullptr,
               const QWidget *within = nullptr) const;

    // Windows file dialog filter ("desc|pattern|desc|pattern") as Qt name filters ("desc (pattern)").
    static QStringList toNameFilters(const QString &filter);

private:
    void applyEntry(const TextMapEntry &entry, const QString &text, QObject *object) const;
    QStringList listEntries(const TextMapEntry &first, const TLanguage_Pack &pack) const;

    QList<TextMapEntry> m_entries;
};

// The map of ApplyInterfaceTexts: captions, hints, dialog filters, value and choice lists, some column titles.
QList<TextMapEntry> interfaceTextEntries();
// The map of ApplyTableTexts: grid column titles and the texts of the login and music dialogs.
QList<TextMapEntry> tableTextEntries();

// Finds a control by object name below window (or window itself).
QObject *findControl(QWidget *window, const QString &name);

} // namespace taroba
