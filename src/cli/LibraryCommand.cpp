#include "cli/LibraryCommand.h"

#include "cli/SlotFetch.h"
#include "cli/StreamPrompter.h"
#include "core/base/AtomicSave.h"
#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibraryFileSet.h"
#include "core/tables/grid/CellChecks.h"
#include "core/library/LibrarySet.h"
#include "core/library/ProgramStartup.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/common/LibraryTableList.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace taroba::cli {

LibraryCommand::LibraryCommand(const QString &name, const QString &description, const QList<Argument> &arguments)
    : Command(name, description, arguments)
{
}

LibraryCommand::~LibraryCommand() = default;

void LibraryCommand::addOptions(QCommandLineParser &parser)
{
    // Taken by the command line before the command; listed here for the help.
    parser.addOption(QCommandLineOption(
        QStringLiteral("home"),
        QStringLiteral("Program folder holding ini/ (default: the folder of taroba, or TAROBA_HOME)."),
        QStringLiteral("DIR")));
}

int LibraryCommand::execute(const QCommandLineParser &parser)
{
    // The start as the window makes it: the code page of every 8-bit file first, then the language.
    m_startup = std::make_unique<ProgramStartup>(programFiles());
    if (const QString unknown = m_startup->applyCodePage(); !unknown.isEmpty())
        err() << "taroba: " << say("unknown code page %1 in ini/sys.ini, using GBK").arg(unknown) << Qt::endl;

    m_prompter = std::make_unique<StreamPrompter>(err(), languageId(), &questions());
    loadLanguagePack(m_startup->pack(), m_prompter.get());
    // The tables hold their coded values as the pack's texts: without one, a library would be read
    // as "(Null)" everywhere, judged wrongly and written without its values.
    if (m_startup->pack().loadedPath().isEmpty()) {
        err() << "taroba: " << say("a library cannot be read or written without the language pack") << Qt::endl;
        m_startup.reset();
        m_prompter.reset();
        return troubleExit();
    }
    // As at the window's first showing: reference files and titles; a table that cannot be set up
    // has told why.
    const int code = library().tables().setUpAll() ? work(parser.positionalArguments()) : ExitFailed;
    out().flush();
    err().flush();
    m_startup.reset();
    m_prompter.reset();
    return code;
}

const TLanguage_Pack &LibraryCommand::pack() const
{
    return m_startup->pack();
}

LibrarySet &LibraryCommand::library()
{
    return m_startup->library(*m_prompter);
}

int LibraryCommand::openLibrary(TManage_DataLib &manager, const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return failure(info.exists() ? say("%1 is no folder").arg(shown(folder))
                                     : say("no folder %1").arg(shown(folder)));
    return manager.OpenFolderLibrary(info.absoluteFilePath()) ? ExitOk : ExitFailed;
}

int LibraryCommand::openNamed(TManage_DataLib &manager, const QString &given, const QStringList &deviceArguments,
                              QTemporaryDir &working, QString *opened)
{
    constexpr int CannotFetchText = 1106; // "Cannot fetch library %s from the exchange"
    const QFileInfo info(given);
    QString folder = given;
    if (const int slot = slotArgument(given); slot >= 0) {
        // A slot is fetched into a program folder of its own; the slot folder of this program folder
        // stays as it was.
        if (!working.isValid())
            return failure(say("cannot make a working folder: %1").arg(working.errorString()));
        folder = fetchSlotInto(*this, working.path(), slot, deviceArguments, err(), errIsTerminal());
        if (folder.isEmpty())
            return failure(formatPackText(pack().text(CannotFetchText), given));
    } else if (info.isFile()) {
        // An archive is unpacked into a working folder of its own; its files keep the names they
        // have in the archive.
        if (!working.isValid())
            return failure(say("cannot make a working folder: %1").arg(working.errorString()));
        LibraryArchive archive(pack(), prompter());
        if (!archive.extract(info.absoluteFilePath(), working.path(), LibraryArchive::librarySetNames()))
            return ExitFailed;
        folder = working.path();
    }
    if (opened)
        *opened = folder;
    return openLibrary(manager, folder);
}

int LibraryCommand::carryFilesWithoutTable(const QString &from, const QString &to, bool slotNames)
{
    for (int index = 0; index < LibraryFileSet::Count; ++index) {
        const LibraryFileSet::Entry &entry = LibraryFileSet::entry(index);
        const QString name = QLatin1String(entry.readAs);
        if (library().tables().byFileName(QLatin1String(entry.writtenAs)) || !existsCaseBlind(from, name))
            continue;
        QFile source(findCaseBlind(from, name));
        if (!source.open(QIODevice::ReadOnly))
            return failure(say("cannot read %1: %2").arg(shown(source.fileName()), source.errorString()));
        const QByteArray bytes = source.readAll();
        source.close();
        const QString target = QDir(to).filePath(QLatin1String(slotNames ? entry.slotWrittenAs : entry.writtenAs));
        QString why;
        const bool ok = saveAtomically(
            target,
            [&bytes](QIODevice &device, QString *error) {
                if (device.write(bytes) == bytes.size())
                    return true;
                *error = device.errorString();
                return false;
            },
            &why);
        if (!ok)
            return failure(say("cannot write %1: %2").arg(shown(target), why));
    }
    return ExitOk;
}

QString LibraryCommand::shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace taroba::cli
