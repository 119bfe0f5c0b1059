#pragma once

#include "core/base/Prompter.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace taroba {

// Test double: records every message and answers from a script (default: the first button offered).
class RecordingPrompter : public Prompter
{
public:
    struct Message {
        Icon icon;
        int buttons;
        QString text;
        QString title;
    };

    int ask(Icon icon, int buttons, const QString &text, const QString &title = {}) override
    {
        messages.append({icon, buttons, text, title});
        // What a modal box would let happen meanwhile, or what the test checks while it is up.
        if (whileShown)
            whileShown(messages.constLast());
        if (!answers.isEmpty())
            return answers.takeFirst();
        for (int b = Ok; b <= Ignore; b <<= 1)
            if (buttons & b)
                return b;
        return Ok;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : messages)
            out << m.text;
        return out;
    }

    QList<Message> messages;
    QList<int> answers;
    std::function<void(const Message &)> whileShown;
};

// Test double for the progress window and status line.
class RecordingProgress : public ProgressSurface
{
public:
    void ShowProgress(const QString &title, const QString &text) override
    {
        shown = true;
        events << QStringLiteral("show:%1|%2").arg(title, text);
        percent = 5;
    }
    void StepProgress(int p) override
    {
        percent = p;
        events << QStringLiteral("step:%1").arg(p);
        if (p == 100)
            shown = false;
    }
    void CloseProgress() override
    {
        shown = false;
        events << QStringLiteral("close");
    }
    void SetStatusLine(const QString &text) override
    {
        statusLine = text;
        events << QStringLiteral("status:%1").arg(text);
    }

    bool shown = false;
    int percent = 0;
    QString statusLine;
    QStringList events;
};

} // namespace taroba
