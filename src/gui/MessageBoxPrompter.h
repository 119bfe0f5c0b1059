#pragma once

#include "core/base/Prompter.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace taroba {

// Messages of the core as modal message boxes over a parent window.
class MessageBoxPrompter : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr);

    void setParentWidget(QWidget *parent) { m_parent = parent; }
    // The progress window: while it shows, boxes open over it, never behind it (it stays on top
    // and the main window under it takes no input).
    void setProgressWindow(QWidget *progress) { m_progress = progress; }
    // The title of a box asked without one: the application title.
    void setDefaultTitle(const QString &title) { m_defaultTitle = title; }
    int ask(Icon icon, int buttons, const QString &text, const QString &title = {}) override;
    // A tip under the field that has the keyboard, which keeps it; a box when no field has it.
    void refuseWhileTyping(const QString &text) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_progress;
    QString m_defaultTitle;
};

} // namespace taroba
