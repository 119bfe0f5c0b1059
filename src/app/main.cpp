#include "app/LibraryCommands.h"
#include "app/LibraryWindowWiring.h"
#include "app/SingleCopy.h"
#include "app/TForm_DDEServer.h"
#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/base/ProgramFolder.h"
#include "core/base/TemporaryFolder.h"
#include "core/base/TextCodec.h"
#include "core/compare/SlotCompare.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibrarySet.h"
#include "core/library/ProgramStartup.h"
#include "core/library/LibraryTransfer.h"
#include "core/ops/LinkGuard.h"
#include "core/ops/LinkGuards.h"
#include "core/ops/LoginSession.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/ports/PortNameTables.h"
#include "core/tables/dialplan/ServiceClassTable.h"
#include "core/tables/ports/PortTable.h"
#include "devicelink/mtc.h"
#include "gui/MessageBoxPrompter.h"
#include "gui/TMain_Form.h"
#include "gui/TMessage_Form.h"
#include "gui/table/GridUndo.h"
#include "gui/dialplan/RoutePage.h"
#include "gui/dialplan/ServiceClassPage.h"
#include "gui/dialplan/PrefixCodePage.h"
#include "gui/dialplan/VpnPrefixPage.h"
#include "gui/dialplan/WirelessRoutePage.h"
#include "gui/dialplan/AuthPasswordPage.h"
#include "gui/check/LibraryCheckPanel.h"
#include "gui/ops/DeviceOperations.h"
#include "gui/ops/TCompare_Form.h"
#include "gui/dialplan/FunctionPage.h"
#include "gui/dialplan/TimeSwitchPage.h"
#include "gui/ports/PortPage.h"
#include "gui/settings/HostSettingsPage.h"
#include "gui/settings/VoiceScriptPage.h"
#include "gui/textmap/InterfaceLanguage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <functional>

using namespace taroba;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (ProgramFolder::homeWithoutFolder(args)) {
        std::fprintf(stderr, "TarobaMgr: no value given for --home\n");
        return 2;
    }
    const ProgramFolder programFiles = ProgramFolder::resolve(&args);
    // At most one argument, the link; further ones are ignored.
    // A relative folder means one below the folder this copy was started in, wherever it is opened.
    const QString link = SingleCopy::absoluteLink(SingleCopy::linkFromArgument(args.value(0)), QDir::currentPath());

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

    // First start of an installed program: the user's program folder is made from the install. What
    // went wrong is told once the language is known.
    QString seedError;
    const bool seeded = programFiles.prepare(&seedError);
    // What killed runs left in the temporary folder holds fetched slots, passwords included.
    TemporaryFolder::removeStale();

    // The settings file, kept open for the whole run; its code page governs every 8-bit file.
    ProgramStartup startup(programFiles);
    if (const QString unknown = startup.applyCodePage(); !unknown.isEmpty())
        qWarning("Unknown code page %s, using GBK", qPrintable(unknown));
    ProfileIni &settings = startup.settings();

    // The application title: the title of message boxes asked without one. It is not Qt's display
    // name, which Qt would append to every window title.
    MessageBoxPrompter prompter;
    prompter.setDefaultTitle(QStringLiteral("RAV Urazode"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarobamgr"));
    TLanguage_Pack &pack = startup.pack();
    startup.loadStartupLanguage(&prompter);
    if (!seeded) {
        std::fprintf(stderr, "TarobaMgr: %s\n", qPrintable(seedError));
        prompter.warn(pack.text(970) + QStringLiteral("\n\n") + seedError);
    }

    // The objects the windows use outlive them: declared first, they are destroyed last.
    mtc mtc1;
    mtc1.setObjectName(QStringLiteral("mtc1"));
    mtc1.setLogFolder(programFiles.linkLogFolder());
    mtc1.setCodePage(QString::fromLatin1(TextCodec::ansi().name()));
    // One operation at a time on mtc1, whichever command starts it.
    LinkGuard linkGuard;
    // Every table of a library, in the order of its file set.
    LibrarySet &library = startup.library(prompter);

    // Windows, the main window first: it is the application's main window.
    TMain_Form mainForm(pack, programFiles, settings, prompter);
    // One undo history for the open library.
    GridUndo undo;
    prompter.setParentWidget(&mainForm);
    mainForm.setCommandLineLink(link);
    mainForm.setTables(&library.tables());

    // The device-link control of the main window.
    QObject::connect(&mtc1, &mtc::notice, &mainForm,
                     [&prompter](const QString &title, const QString &text) { prompter.warn(text, title); });
    mainForm.commands().logout = [&mtc1] { mtc1.logout(); };

    // One page per table, placed on its sheet by name, made when its sheet is first shown.
    auto page = [&mainForm](const char *sheet, std::function<QWidget *()> make) {
        mainForm.setPageMaker(QLatin1String(sheet), std::move(make));
    };
    page("TeTabSheet1", [&library] { return new PortPage(library.ports()); });
    page("TeTabSheet9", [&] { return new HostSettingsPage(library.hostSettings(), pack, prompter); });
    page("TeTabSheet11", [&] { return new VoiceScriptPage(library.voiceScript(), pack, prompter); });
    page("TeTabSheet3", [&library] { return new RoutePage(library.routes()); });
    page("TeTabSheet7", [&library] { return new ServiceClassPage(library.serviceClasses()); });
    mainForm.commands().switchOffServiceFilter = [&library] { library.serviceClasses().switchOffItemFilter(); };
    page("TeTabSheet10", [&library] { return new PrefixCodePage(library.prefixCodes()); });
    page("TeTabSheet_RadioRoute",
         [&library] { return new WirelessRoutePage(library.wirelessRoutes(), library.directRouteClasses()); });
    page("TeTabSheet12", [&library] { return new VpnPrefixPage(library.vpnPrefixes()); });
    page("TeTabSheet2", [&library] { return new FunctionPage(library.functions()); });
    page("TeTabSheet_Skip", [&library] { return new TimeSwitchPage(library.timeSwitch()); });
    page("TeTabSheet13", [&library] { return new AuthPasswordPage(library.authPasswords()); });

    TMessage_Form progress;
    progress.setAttribute(Qt::WA_QuitOnClose, false);
    progress.setMainWindow(&mainForm);
    progress.setStatusLabel(mainForm.statusLine());
    prompter.setProgressWindow(&progress);
    mainForm.language().addWindow(&progress);

    // The library manager and the library commands of the window.
    TManage_DataLib dataLib(programFiles.path(), library.tables(), pack, prompter);
    LibraryArchive archive(pack, prompter, &progress);
    LibraryCommands libraryCommands(mainForm, dataLib, archive, pack, prompter);
    libraryCommands.programFiles = programFiles;
    libraryCommands.install();
    // A backup from the Exchanges dialog and the window's chains never talk to one exchange at once.
    libraryCommands.bindMainLink = [&mtc1, &linkGuard](LinkGuards &guards) {
        guards.bind(mtc1.remoteHostIP(), mtc1.remotePort(), &linkGuard);
    };

    // Log in, restart and music upload: their dialogs and the commands of the tool bar.
    DeviceOperations deviceOps(mtc1, settings, pack, prompter, progress, &dataLib);
    deviceOps.setLinkGuard(linkGuard);
    deviceOps.install(mainForm);

    // Library download and upload with the exchange; one chain at a time, its commands disabled meanwhile.
    LibraryTransfer transfer(dataLib, mtc1, pack, prompter, progress);
    transfer.setLinkGuard(linkGuard);
    transfer.setLoggedInCheck([&deviceOps] { return deviceOps.session().LoggedIn(); });
    mainForm.commands().downloadLibrary = [&transfer, &libraryCommands](int slot) {
        if (libraryCommands.mayDiscardChanges())
            transfer.downloadCommand(slot);
    };
    mainForm.commands().uploadLibrary = [&transfer](int slot) { transfer.uploadCommand(slot); };
    // A download that ended well says so; the chain knows its own kind and slot. An upload says so
    // itself: one box for one outcome.
    QObject::connect(&transfer, &LibraryTransfer::chainEnded, &mainForm, [&transfer, &mainForm](bool completed) {
        if (completed && !transfer.lastChainWasUpload())
            mainForm.showTransferCompleted(transfer.lastChainWasUpload(), transfer.lastChainSlot());
    });

    // The library check: its command and dock, and the question before a save or an upload of a
    // library with errors.
    LibraryCheckPanel checkPanel(mainForm, library, dataLib, pack, prompter);
    checkPanel.install();
    wireLibraryWindow(mainForm, library, dataLib, undo, programFiles, &checkPanel);
    dataLib.confirmFolderSave = [&checkPanel] { return checkPanel.gate().confirm(CheckGate::Purpose::Save); };
    transfer.confirmUpload = [&checkPanel] { return checkPanel.gate().confirm(CheckGate::Purpose::Upload); };
    // "Compare with the exchange": the slot fetched aside, the changes shown, Upload runs the upload.
    SlotCompare slotCompare(library.tables(), mtc1, programFiles, pack, prompter, progress);
    slotCompare.setLinkGuard(linkGuard);
    slotCompare.setLoggedInCheck([&deviceOps] { return deviceOps.session().LoggedIn(); });
    mainForm.commands().compareWithExchange = [&slotCompare, &dataLib, &prompter, &pack](int slot) {
        if (!dataLib.isOpen()) {
            prompter.warn(pack.text(1472)); // open a library first
            return;
        }
        slotCompare.start(slot);
    };
    QObject::connect(&slotCompare, &SlotCompare::finished, &mainForm,
                     [&mainForm, &transfer, &prompter, &pack](int slot, bool compared,
                                                             const QList<LibraryChange> &changes, const QString &error) {
                         if (!compared) {
                             if (!error.isEmpty())
                                 prompter.error(error);
                             return;
                         }
                         TCompare_Form form(pack, slot, changes, &mainForm);
                         if (form.exec() == QDialog::Accepted)
                             transfer.uploadCommand(slot);
                     });
    // A running chain can be stopped from the progress window; it ends as on a lost link.
    QObject::connect(&transfer, &LibraryTransfer::runningChanged, &progress, &TMessage_Form::setCancellable);
    QObject::connect(&progress, &TMessage_Form::cancelRequested, &transfer, [&transfer, &progress, &pack] {
        if (!transfer.isRunning())
            return;
        transfer.cancelChain();
        progress.SetStatusLine(pack.text(974));
    });
    QObject::connect(&transfer, &LibraryTransfer::runningChanged, &mainForm, [&mainForm](bool running) {
        for (const char *name : {"TeSpeedButton6", "TeSpeedButton7", "TeSpeedButton12", "TeSpeedButton14"})
            if (auto *button = mainForm.findChild<QWidget *>(QLatin1String(name)))
                button->setEnabled(!running);
    });

    // Then the music upload and batch copy dialogs; the link receiver, listening since the decision
    // above, hands its links to the main window.
    QObject::connect(&receiver, &TForm_DDEServer::linkReceived, &mainForm, &TMain_Form::ReceiveLink);

    mainForm.show();
    return QApplication::exec();
}
