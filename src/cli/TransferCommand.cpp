#include "cli/TransferCommand.h"

#include "cli/CheckBeforeLeaving.h"
#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryFileSet.h"
#include "core/library/LibrarySet.h"
#include "core/library/LibraryTransfer.h"
#include "core/library/TManage_DataLib.h"
#include "devicelink/mtc.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace taroba::cli {

// The message boxes of the library and the chain: information goes to the output, everything
// else to the error stream. A question is answered as every command answers one.
class TransferCommand::Messages : public Prompter
{
public:
    Messages(std::function<void(const QString &)> inform, std::function<void(const QString &)> warn,
             Questions &questions)
        : m_inform(std::move(inform))
        , m_warn(std::move(warn))
        , m_questions(questions)
    {
    }

    int ask(Icon icon, int buttons, const QString &text, const QString &) override
    {
        (icon == Icon::Information && !Questions::isQuestion(buttons) ? m_inform : m_warn)(text);
        return m_questions.answer(buttons);
    }

private:
    std::function<void(const QString &)> m_inform;
    std::function<void(const QString &)> m_warn;
    Questions &m_questions;
};

// The status line of the window becomes a line per file on a terminal.
class TransferCommand::Progress : public ProgressSurface
{
public:
    explicit Progress(std::function<void(const QString &)> line)
        : m_line(std::move(line))
    {
    }

    void ShowProgress(const QString &, const QString &) override {}
    void StepProgress(int) override {}
    void CloseProgress() override {}
    void SetStatusLine(const QString &text) override { m_line(text); }

private:
    std::function<void(const QString &)> m_line;
};

TransferCommand::TransferCommand(Direction direction)
    : DeviceCommand(direction == Direction::Download ? QStringLiteral("download") : QStringLiteral("upload"),
                    direction == Direction::Download
                        ? QStringLiteral("Fetch a whole library from a slot of the exchange. The ten files go "
                                         "into the slot folder data/lib_a .. data/lib_d of the program folder, "
                                         "which is then checked by opening it.")
                        : QStringLiteral("Send a whole library to a slot of the exchange. The library is the "
                                         "slot folder data/lib_a .. data/lib_d of the program folder, or the "
                                         "folder library given with --from; it is written into the slot "
                                         "folder and its ten files are sent."),
                    {{QStringLiteral("SLOT"), QStringLiteral("Slot of the exchange: A, B, C or D.")}})
    , m_direction(direction)
    , m_fromOption(QStringLiteral("from"), QStringLiteral("Send the folder library in <dir> instead of the slot folder."),
                   QStringLiteral("dir"))
{
}

TransferCommand::~TransferCommand() = default;

void TransferCommand::addOptions(QCommandLineParser &parser)
{
    DeviceCommand::addOptions(parser);
    if (m_direction == Direction::Upload)
        parser.addOption(m_fromOption);
}

QString TransferCommand::checkOptions(const QCommandLineParser &parser)
{
    m_from.clear();
    if (m_direction == Direction::Upload && parser.isSet(m_fromOption)) {
        m_from = parser.value(m_fromOption);
        if (m_from.isEmpty())
            return say("--from needs a folder");
    }
    return DeviceCommand::checkOptions(parser);
}

QString TransferCommand::prepare(const QStringList &arguments)
{
    const QString slot = arguments.at(0);
    m_slot = slot.size() == 1 ? QStringLiteral("ABCD").indexOf(slot.toUpper()) : -1;
    if (m_slot < 0)
        return say("slot %1 does not exist; the exchange has slots A, B, C and D").arg(slot);

    m_transfer.reset();
    m_manager.reset();
    m_library.reset();
    m_messages = std::make_unique<Messages>([this](const QString &text) { out() << text << Qt::endl; },
                                            [this](const QString &text) { err() << "taroba: " << text << Qt::endl; },
                                            questions());
    m_progress = std::make_unique<Progress>([this](const QString &text) { progressLine(text); });
    m_library = std::make_unique<LibrarySet>(pack(), *m_messages, programFiles());
    if (!m_library->tables().setUpAll())
        return say("the tables of a library could not be set up");
    m_manager = std::make_unique<TManage_DataLib>(programFolder(), m_library->tables(), pack(), *m_messages);
    if (m_direction == Direction::Upload)
        return openLibraryToSend();
    return {};
}

QString TransferCommand::openLibraryToSend()
{
    // What would be refused once logged in is refused now, before a login.
    const QString folder = m_from.isEmpty() ? m_manager->slotFolder(LibraryTransfer::slotName(m_slot))
                                            : QFileInfo(m_from).absoluteFilePath() + QLatin1Char('/');
    if (!QFileInfo(folder).isDir())
        return say("folder %1 does not exist").arg(QDir::toNativeSeparators(folder));
    if (!m_manager->OpenFolderLibrary(folder))
        return say("the library in %1 could not be opened").arg(QDir::toNativeSeparators(folder));
    // As the window's upload: a library with errors the exchange cannot carry out is asked about.
    if (!checkBeforeLeaving(m_library->tables(), pack(), *m_messages, CheckGate::Purpose::Upload, err(), folder))
        return say("nothing sent");
    return m_from.isEmpty() ? QString() : carryOverFilesWithoutTable();
}

QString TransferCommand::carryOverFilesWithoutTable()
{
    // The slot folder receives the tables it is written from; a file of the set that no table of
    // this program writes goes over as it stands, so that the slot sends the library named.
    const QString slotFolder = m_manager->slotFolder(LibraryTransfer::slotName(m_slot));
    const QString from = QFileInfo(m_from).absoluteFilePath() + QLatin1Char('/');
    QDir().mkpath(slotFolder);
    for (int index = 0; index < LibraryFileSet::Count; ++index) {
        const LibraryFileSet::Entry &entry = LibraryFileSet::entry(index);
        const QString name = QLatin1String(entry.slotWrittenAs);
        if (m_library->tables().byFileName(QLatin1String(entry.writtenAs)))
            continue;
        for (const QString &stale : QDir(slotFolder).entryList(QDir::Files))
            if (stale.compare(name, Qt::CaseInsensitive) == 0)
                QFile::remove(slotFolder + stale);
        if (!existsCaseBlind(from, name))
            continue; // an optional file the library lacks stays missing
        const QString source = findCaseBlind(from, name);
        if (!QFile::copy(source, slotFolder + name))
            return say("cannot copy %1 into %2").arg(QDir::toNativeSeparators(source),
                                                                QDir::toNativeSeparators(slotFolder));
    }
    return {};
}

void TransferCommand::connectFileEvents(mtc &control)
{
    // What the exchange answered to a file it refused: the chain shows it on the status line only,
    // which the command line prints on a terminal only; the last line carries it always. Bound
    // before the chain, whose handler of the same event ends it.
    m_exchangeAnswer.clear();
    auto refused = [this](const QString &, const QString &errCode, const QString &errDesc) {
        m_exchangeAnswer = QStringLiteral("errCode:%1;errDesc:%2").arg(errCode, errDesc);
    };
    QObject::connect(&control, &mtc::getFileErr, &control, refused);
    QObject::connect(&control, &mtc::putFileErr, &control, refused);
    m_transfer = std::make_unique<LibraryTransfer>(*m_manager, control, pack(), *m_messages, *m_progress);
    m_transfer->setLinkGuard(guard());
    // The chain starts only once the exchange has accepted the login.
    m_transfer->setLoggedInCheck([] { return true; });
    // A file the slot may lack is no failure: its answer does not belong to the end of the chain.
    QObject::connect(m_transfer.get(), &LibraryTransfer::fileDone, m_transfer.get(),
                     [this](int, const QString &) { m_exchangeAnswer.clear(); });
    QObject::connect(m_transfer.get(), &LibraryTransfer::chainEnded, m_transfer.get(), [this](bool completed) {
        const QString slot = LibraryTransfer::slotName(m_slot);
        if (!completed) {
            const QString line = (m_direction == Direction::Download ? say("the download of %1 did not complete")
                                                                     : say("the upload of %1 did not complete"))
                                     .arg(slot);
            finish(ExitFailed, m_exchangeAnswer.isEmpty() ? line : line + QStringLiteral(": ") + m_exchangeAnswer);
        } else if (m_direction == Direction::Download) {
            finish(ExitOk, say("downloaded %1 into %2").arg(slot, QDir::toNativeSeparators(m_manager->slotFolder(slot))));
        } else {
            finish(ExitOk, say("uploaded %1").arg(slot));
        }
    });
}

void TransferCommand::start(mtc &)
{
    if (m_direction == Direction::Download)
        m_transfer->downloadCommand(m_slot);
    else
        m_transfer->beginUpload(m_slot); // the library to send is open: no window rule applies
}

QString TransferCommand::activity() const
{
    const QStringList files = m_transfer ? m_transfer->fileList() : QStringList();
    const int position = m_transfer ? m_transfer->position() : 0;
    return say("%1 %2: file %3 of %4 %5")
        .arg(name(), LibraryTransfer::slotName(m_slot))
        .arg(position + 1)
        .arg(LibraryTransfer::FileCount)
        .arg(files.value(position));
}

} // namespace taroba::cli
