#pragma once

#include "cli/DeviceCommand.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"

#include <memory>

namespace taroba {
class MusicUpload;
}

namespace taroba::cli {

// taroba music FILE...: sends music and voice-prompt files to the exchange, each under its bare
// file name, in the order of their paths. Succeeds only when every file went up.
class MusicCommand : public DeviceCommand
{
public:
    MusicCommand();
    ~MusicCommand() override;

protected:
    QString prepare(const QStringList &arguments) override;
    void start(mtc &control) override;
    QString activity() const override;
    void fileSent(const QString &name) override;

private:
    // Messages of the chain: on the error stream.
    class StreamPrompter : public Prompter
    {
    public:
        explicit StreamPrompter(MusicCommand &command) : m_command(command) {}
        int ask(Icon icon, int buttons, const QString &text, const QString &title = {}) override;

    private:
        MusicCommand &m_command;
    };

    QStringList m_files;
    StreamPrompter m_prompter{*this};
    std::unique_ptr<MusicUpload> m_chain;
    int m_sent = 0;
    QString m_current;
};

} // namespace taroba::cli
