#pragma once

#include "core/base/Prompter.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace taroba {

// The progress window of long operations (packing, unpacking, downloads, uploads) together with the
// status line under the main window's tool bar. While the window is shown the main window takes no input.
class TMessage_Form : public QWidget, public ProgressSurface
{
    Q_OBJECT
public:
    explicit TMessage_Form(QWidget *parent = nullptr);

    // The window kept away from the user while progress shows, and the status line to write.
    void setMainWindow(QWidget *mainWindow);
    void setStatusLabel(QLabel *statusLine);

    void ShowProgress(const QString &title, const QString &text) override;
    void StepProgress(int percent) override;
    void CloseProgress() override;
    void SetStatusLine(const QString &text) override;

    // Whether the operation now showing can be stopped: the window then offers "Cancel"
    // (Cancel_TeButton), which reports cancelRequested(); the operation ends itself cleanly.
    void setCancellable(bool cancellable);
    bool isCancellable() const;

    // The value last set, not cut to the bar's range (a value above 100 shows a full bar).
    int percent() const { return m_percent; }
    QString title() const;
    QString contextText() const;
    int barValue() const;

Q_SIGNALS:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void letInterfaceRun();

    QLabel *m_title;
    QLabel *m_context;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    QPointer<QWidget> m_mainWindow;
    QPointer<QLabel> m_statusLine;
    int m_percent = 0;
};

} // namespace taroba
