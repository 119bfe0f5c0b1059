/*
 * Helpers for commands that name an exchange slot as a library: parsing @A..@D, picking the device
 * options to forward, and downloading a slot into a separate program folder. fetchSlotInto makes
 * that folder's ini and slot data folders, copies the writable sys.ini, then runs a
 * TransferCommand download whose success line is discarded and whose errors go to err.
 */
#include "cli/SlotFetch.h"

#include "cli/TransferCommand.h"
#include "core/base/ProgramFolder.h"
#include "core/library/LibraryTransfer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace taroba::cli {

int slotArgument(const QString &argument)
{
    // Example: "@b" gives 1 after toUpper; "@E" gives -1 since indexOf finds nothing; "@" and
    // "@AB" fail the length test.
    if (argument.size() != 2 || argument.at(0) != QLatin1Char('@'))
        return -1;
    return int(QStringLiteral("ABCD").indexOf(argument.at(1).toUpper()));
}

QStringList deviceArgumentsOf(const QCommandLineParser &parser)
{
    static const QStringList forwarded{QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("user"),
                                       QStringLiteral("timeout"), QStringLiteral("password")};
    QStringList arguments;
    // Each option given becomes two entries, e.g. --host h gives "--host" then "h".
    for (const QString &name : forwarded)
        if (parser.isSet(name))
            arguments << QStringLiteral("--") + name << parser.value(name);
    return arguments;
}

QString fetchSlotInto(Command &asker, const QString &home, int slot, const QStringList &deviceArguments,
                      QTextStream &err, bool errIsTerminal)
{
    const QString slotName = LibraryTransfer::slotName(slot);
    const QString folder = ProgramFolder::withSlash(home);
    // Either folder failing to appear ends the fetch with an empty result, before any login.
    if (!QDir().mkpath(folder + QStringLiteral("ini")) || !QDir().mkpath(folder + QStringLiteral("data/") + slotName))
        return {};
    const ProgramFolder &programFiles = asker.programFiles();
    const QString settings = programFiles.writableFile(QStringLiteral("ini/sys.ini"));
    if (QFileInfo::exists(settings))
        QFile::copy(settings, folder + QStringLiteral("ini/sys.ini"));
    const QString readOnlyFolder =
        QFileInfo(programFiles.readOnlyFile(QStringLiteral("ini/Rtn_FieldsIDTbl.csv"))).dir().absolutePath();
    TransferCommand download(TransferCommand::Direction::Download);
    QString discarded; // the download's own success line: the asking command says what it did
    QTextStream quiet(&discarded);
    download.setStreams(&quiet, &err, errIsTerminal);
    // The read-only root is the parent of the folder that holds Rtn_FieldsIDTbl.csv.
    download.setProgramFolder(ProgramFolder(folder, QFileInfo(readOnlyFolder).path()));
    download.setLinkGuard(asker.linkGuard());
    download.setLinkLogFolder(programFiles.linkLogFolder());
    // The letter is 'A' plus slot, so slot 2 gives C.
    const QStringList arguments = QStringList{QStringLiteral("download"), QString(QChar(QLatin1Char('A').unicode() + slot)),
                                              QStringLiteral("--lang"), QString::number(asker.languageId())}
                                  + deviceArguments;
    if (download.run(arguments) != Command::ExitOk)
        return {};
    return folder + QStringLiteral("data/") + slotName + QLatin1Char('/');
}

} // namespace taroba::cli
