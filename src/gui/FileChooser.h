#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace taroba {

// A file dialog of the main window as a named component: it keeps the filter and title the language
// pack gives it ("description|pattern|..." as the packs write filters) and opens a QFileDialog with them.
class FileChooser : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    enum class Mode { Open, Save };

    FileChooser(const QString &name, Mode mode, QObject *parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    Mode mode() const { return m_mode; }
    // Added to a saved name typed without a suffix ("tzip": "export1" is saved as "export1.tzip",
    // which the open dialog's filter then shows).
    QString defaultSuffix() const { return m_defaultSuffix; }
    void setDefaultSuffix(const QString &suffix) { m_defaultSuffix = suffix; }
    // The caption of an entry "every file" offered after the pack's filter (empty: none), so a
    // file saved under another suffix can still be opened.
    QString allFilesCaption() const { return m_allFilesCaption; }
    void setAllFilesCaption(const QString &caption) { m_allFilesCaption = caption; }

    // The filter as Qt name filters.
    QStringList nameFilters() const;
    // Shows the dialog; returns the chosen file, or an empty text when cancelled. The dialog is the
    // child of parent named "<chooser name>_dialog" while it shows.
    QString choose(QWidget *parent, const QString &startFolder = {}) const;

private:
    Mode m_mode;
    QString m_filter;
    QString m_title;
    QString m_defaultSuffix;
    QString m_allFilesCaption;
};

} // namespace taroba
