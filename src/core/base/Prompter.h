#pragma once

#include <QString>

namespace taroba {

// Core never shows a window: it asks a Prompter. The GUI answers with message boxes, the
// command line prints to standard error, tests answer from a script.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum Button {
        NoButton = 0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
    };

    virtual ~Prompter() = default;
    // Shows text with the icon and buttons (a combination of Button) and returns the button chosen.
    virtual int ask(Icon icon, int buttons, const QString &text, const QString &title = {}) = 0;

    void inform(const QString &text, const QString &title = {}) { ask(Icon::Information, Ok, text, title); }
    void warn(const QString &text, const QString &title = {}) { ask(Icon::Warning, Ok, text, title); }
    void error(const QString &text, const QString &title = {}) { ask(Icon::Error, Ok, text, title); }
    void plain(const QString &text, const QString &title = {}) { ask(Icon::None, Ok, text, title); }
    // A refusal met while the user types in a field that judges each key: told without taking the
    // keyboard, so that the next key goes on into the field. Where nothing can show beside the
    // field, a warning.
    virtual void refuseWhileTyping(const QString &text) { warn(text); }
};

// Progress window and status line of long operations.
class ProgressSurface
{
public:
    virtual ~ProgressSurface() = default;
    virtual void ShowProgress(const QString &title, const QString &text) = 0;
    virtual void StepProgress(int percent) = 0;
    virtual void CloseProgress() = 0;
    virtual void SetStatusLine(const QString &text) = 0;
};

} // namespace taroba
