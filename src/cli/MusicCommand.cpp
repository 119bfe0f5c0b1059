/*
 * The music command uploads .pcm files to the exchange through a MusicUpload chain. prepare checks
 * every file and keeps its absolute path before any login, and start builds and wires the chain
 * and starts it. fileSent counts and prints each finished file, and the chain's finished signal
 * turns that count into the exit code and closing line. m_current holds the file under way, so
 * failures and the activity text can name it.
 */
#include "cli/MusicCommand.h"

#include "core/ops/MusicNames.h"
#include "core/ops/MusicUpload.h"
#include "devicelink/mtc.h"

#include <QFileInfo>

namespace taroba::cli {

MusicCommand::MusicCommand()
    : DeviceCommand(QStringLiteral("music"),
                    QStringLiteral("Send music and voice-prompt files (.pcm) to the exchange. Each file goes "
                                   "under its own name, which must be one the exchange plays: music.pcm, "
                                   "talk0.pcm to talk128.pcm, seg1.pcm to seg5.pcm (any case). The files go in "
                                   "the order of their paths; the command succeeds only when every one went up."),
                    {{QStringLiteral("FILE..."), QStringLiteral("Local .pcm files to send.")}})
{
}

MusicCommand::~MusicCommand() = default;

QString MusicCommand::prepare(const QStringList &arguments)
{
    m_files.clear();
    m_sent = 0;
    if (arguments.isEmpty())
        return say("name at least one file to send");
    // Every file is checked before the login, so that nothing is sent when one of them is wrong.
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        if (!info.exists())
            return say("no file %1").arg(argument);
        if (!info.isFile() || !info.isReadable())
            return say("cannot read %1").arg(argument);
        if (!MusicNames::isMusicName(info.fileName()))
            return say("%1 is not a music file of the exchange: its name must be music.pcm, talk0.pcm to "
                       "talk128.pcm or seg1.pcm to seg5.pcm")
                .arg(argument);
        if (info.size() == 0)
            return say("%1 is empty; the exchange's file would be left empty, so nothing is sent")
                .arg(argument);
        m_files << info.absoluteFilePath();
    }
    return {};
}

void MusicCommand::start(mtc &control)
{
    m_chain = std::make_unique<MusicUpload>(control, pack(), m_prompter);
    m_chain->setLinkGuard(guard());
    // The chain is the context object of both connections, so they are dropped when m_chain is
    // destroyed.
    QObject::connect(m_chain.get(), &MusicUpload::fileStarted, m_chain.get(),
                     [this](const QString &path) { m_current = path; });
    QObject::connect(m_chain.get(), &MusicUpload::finished, m_chain.get(),
                     [this](bool complete, const QString &errCode, const QString &errDesc) {
                         if (complete)
                             finish(ExitOk, say("%1 of %1 files sent").arg(m_sent));
                         else
                             finish(ExitFailed, say("%1 not sent (%2 of %3 files sent): errCode:%4;errDesc:%5")
                                                    .arg(m_current)
                                                    .arg(m_sent)
                                                    .arg(m_files.size())
                                                    .arg(errCode, errDesc));
                     });
    m_chain->setFiles(m_files);
    // finish is called here only when the command has not already been finished, for instance by
    // the chain's finished signal.
    if (!m_chain->Upload() && !finished())
        finish(ExitFailed, say("nothing sent"));
}

QString MusicCommand::activity() const
{
    // The position shown is m_sent + 1, the file under way; after two files of five it reads "(3
    // of 5)".
    return QStringLiteral("music %1 (%2 of %3)").arg(MusicNames::fileNamePart(m_current)).arg(m_sent + 1).arg(m_files.size());
}

void MusicCommand::fileSent(const QString &name)
{
    // The chain goes on by itself; only the line is ours.
    ++m_sent;
    out() << say("sent %1").arg(name) << Qt::endl;
}

int MusicCommand::StreamPrompter::ask(Icon, int buttons, const QString &text, const QString &)
{
    m_command.err() << "taroba: " << text << Qt::endl;
    return m_command.questions().answer(buttons);
}

} // namespace taroba::cli
