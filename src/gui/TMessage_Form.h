#pragma once

#include "core/base/Prompter.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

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

    // The value last set, not cut to the bar's range (a value above 100 shows a full bar).
    int percent() const { return m_percent; }
    QString title() const;
    QString contextText() const;
    int barValue() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void letInterfaceRun();

    QLabel *m_title;
    QLabel *m_context;
    QProgressBar *m_bar;
    QPointer<QWidget> m_mainWindow;
    QPointer<QLabel> m_statusLine;
    int m_percent = 0;
};

} // namespace taroba
