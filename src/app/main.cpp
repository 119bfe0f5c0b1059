#include "app/SingleCopy.h"
#include "app/TForm_DDEServer.h"
#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/base/ProgramFolder.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/dialplan/AuthPasswordTable.h"
#include "core/tables/dialplan/FunctionTable.h"
#include "core/tables/dialplan/TimeSwitchTable.h"
#include "core/tables/ports/PortNameTables.h"
#include "core/tables/ports/PortTable.h"
#include "devicelink/mtc.h"
#include "gui/MessageBoxPrompter.h"
#include "gui/TMain_Form.h"
#include "gui/TMessage_Form.h"
#include "gui/dialplan/AuthPasswordPage.h"
#include "gui/dialplan/FunctionPage.h"
#include "gui/dialplan/TimeSwitchPage.h"
#include "gui/ports/PortPage.h"
#include "gui/textmap/InterfaceLanguage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

using namespace taroba;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    const QString programFolder = ProgramFolder::resolve(&args);
    // At most one argument, the link; further ones are ignored.
    const QString link = SingleCopy::linkFromArgument(args.value(0));

    // A later copy hands its link to the running one and ends without a window or a language.
    TForm_DDEServer receiver;
    QString handOffError;
    switch (SingleCopy::decide(receiver, link, &handOffError)) {
    case SingleCopy::Role::HandedOff:
        return 0;
    case SingleCopy::Role::HandOffFailed:
        std::fprintf(stderr, "TarobaMgr: %s\n", qPrintable(handOffError));
        QMessageBox::critical(nullptr, QStringLiteral("TarobaMgr"), handOffError);
        return 1;
    case SingleCopy::Role::First:
        break;
    }

    // The settings file, kept open for the whole run; its code page governs every 8-bit file.
    const QString settingsPath = findCaseBlind(programFolder, QStringLiteral("ini/sys.ini"));
    ProfileIni settings(settingsPath);
    const QString codePage = settings.readString(QStringLiteral("Sys"), QStringLiteral("codePage"));
    if (!codePage.isEmpty() && !TextCodec::setAnsi(codePage.toLatin1()))
        qWarning("Unknown code page %s, using GBK", qPrintable(codePage));
    settings.reload();

    MessageBoxPrompter prompter;
    TLanguage_Pack pack;
    pack.SelectStartupLanguage(programFolder, &prompter);
    PortNameTables nameTables;
    nameTables.FillNameTables(pack);

    QApplication::setApplicationDisplayName(QStringLiteral("RAV Urazode"));

    // The objects the windows use outlive them: declared first, they are destroyed last.
    mtc mtc1;
    mtc1.setObjectName(QStringLiteral("mtc1"));
    mtc1.setCodePage(QString::fromLatin1(TextCodec::ansi().name()));
    PortTable portTable(pack, nameTables, prompter);
    FunctionTable functionTable(pack, prompter);
    AuthPasswordTable authPasswordTable(pack, prompter);
    TimeSwitchTable timeSwitchTable(pack, prompter);
    // The tables of a library, in the order of its file set.
    LibraryTableList tables;
    tables.append(&portTable);
    tables.append(&functionTable);
    tables.append(&authPasswordTable);
    tables.append(&timeSwitchTable);

    // Windows, the main window first: it is the application's main window.
    TMain_Form mainForm(pack, programFolder, settings, prompter);
    prompter.setParentWidget(&mainForm);
    mainForm.setCommandLineLink(link);
    mainForm.setTables(&tables);

    // The device-link control of the main window.
    QObject::connect(&mtc1, &mtc::notice, &mainForm,
                     [&prompter](const QString &title, const QString &text) { prompter.warn(text, title); });
    mainForm.commands().logout = [&mtc1] { mtc1.logout(); };

    // One page per table, placed on its sheet by name.
    auto *portPage = new PortPage(portTable);
    mainForm.setPage(QStringLiteral("TeTabSheet1"), portPage);
    mainForm.setPage(QStringLiteral("TeTabSheet2"), new FunctionPage(functionTable));
    mainForm.setPage(QStringLiteral("TeTabSheet13"), new AuthPasswordPage(authPasswordTable));
    mainForm.setPage(QStringLiteral("TeTabSheet_Skip"), new TimeSwitchPage(timeSwitchTable));
    // Until the whole library opens from a folder, a folder opens its port table.
    mainForm.commands().openFolderLibrary = [&mainForm, portPage, &prompter, &pack](const QString &folder) {
        if (!existsCaseBlind(folder, QStringLiteral("TP.csv"))) {
            prompter.error(pack.text(577));
            return false;
        }
        if (!portPage->loadFile(findCaseBlind(folder, QStringLiteral("TP.csv"))))
            return false;
        mainForm.ShowTablePages();
        mainForm.setWindowTitle(TMain_Form::BaseCaption + QStringLiteral(" - ") + QDir::toNativeSeparators(folder));
        return true;
    };

    // The login dialog comes next (it shares `settings`); every dialog with texts of the map is
    // registered with mainForm.language().addWindow().

    TMessage_Form progress;
    progress.setAttribute(Qt::WA_QuitOnClose, false);
    progress.setMainWindow(&mainForm);
    progress.setStatusLabel(mainForm.statusLine());

    // Then the music upload and batch copy dialogs; the link receiver, listening since the decision
    // above, hands its links to the main window.
    QObject::connect(&receiver, &TForm_DDEServer::linkReceived, &mainForm, &TMain_Form::ReceiveLink);

    mainForm.show();
    return QApplication::exec();
}
