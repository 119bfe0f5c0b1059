/*
 * Builds the login session and the music upload chain over one control, wraps each in its dialog,
 * and plugs them into the main window. The constructor makes the session and the chain first,
 * because both forms are built on references to them. install() then sets the window's log in,
 * restart and upload commands to lambdas that capture this, so this object has to live as long as
 * those commands can run. It also keeps the status bar's login text in step with the session and
 * reports a restart that reached the exchange.
 */
#include "gui/ops/DeviceOperations.h"

#include "core/ops/LoginSession.h"
#include "core/ops/MusicUpload.h"
#include "gui/TMain_Form.h"
#include "gui/ops/TLogin_Form.h"
#include "gui/ops/TMusic_Form.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "gui/textmap/InterfaceLanguage.h"
#include "gui/textmap/TextMap.h"

namespace taroba {

DeviceOperations::DeviceOperations(mtc &control, ProfileIni &settings, const TLanguage_Pack &pack,
                                   Prompter &prompter, ProgressSurface &progress, TManage_DataLib *dataLib)
    : m_pack(pack)
    , m_prompter(prompter)
    , m_session(std::make_unique<LoginSession>(control, settings, pack, prompter, &progress))
    , m_music(std::make_unique<MusicUpload>(control, pack, prompter))
{
    m_music->setProgressSurface(&progress);
    m_music->setLibraryManager(dataLib);
    // The forms come after the session and the chain because they keep references to both.
    m_loginForm = std::make_unique<TLogin_Form>(*m_session, pack, prompter);
    m_musicForm = std::make_unique<TMusic_Form>(*m_music, *m_session, pack, prompter);
}

DeviceOperations::~DeviceOperations() = default;

void DeviceOperations::setLinkGuard(LinkGuard &guard)
{
    // One guard object goes to both the session and the upload chain.
    m_session->setLinkGuard(guard);
    m_music->setLinkGuard(guard);
}

void DeviceOperations::install(TMain_Form &mainForm)
{
    auto &commands = mainForm.commands();
    commands.login = [this] { m_loginForm->Execute(); };
    commands.reboot = [this] { m_session->Reboot(); };
    commands.uploadMusic = [this, &mainForm] {
        // The window's file chooser is looked up by name on each click, and the window is passed
        // as the chooser's parent.
        m_musicForm->Execute(mainForm.fileChooser(QStringLiteral("Music_OpenDialog")), &mainForm);
    };
    // The status bar says who is logged in where, until a restart or the next login changes it.
    QObject::connect(m_session.get(), &LoginSession::loggedInChanged, &mainForm, [this, &mainForm](bool loggedIn) {
        const TloginParam &param = m_session->loginParam();
        mainForm.setLoginState(loggedIn, param.loginName + QLatin1Char('@') + param.hostIP);
    });
    // The signal reports only later changes, so the state at install time is set here once, with
    // no login text.
    mainForm.setLoginState(m_session->LoggedIn());
    // A restart that reached the exchange ended the session: say so, as the exchange is gone a while.
    QObject::connect(m_session.get(), &LoginSession::rebootFinished, &mainForm, [this](bool reached) {
        if (reached)
            m_prompter.inform(m_pack.text(TextNo(1017)));
    });
    // Each dialog is registered on its own because they are not children of the main window.
    mainForm.language().addWindow(m_loginForm.get());
    mainForm.language().addWindow(m_musicForm.get());
}

} // namespace taroba
