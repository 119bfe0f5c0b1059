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

    // The filter as Qt name filters.
    QStringList nameFilters() const;
    // Shows the dialog; returns the chosen file, or an empty text when cancelled.
    QString choose(QWidget *parent, const QString &startFolder = {}) const;

private:
    Mode m_mode;
    QString m_filter;
    QString m_title;
};

} // namespace taroba
