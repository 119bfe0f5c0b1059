#pragma once

#include <memory>

class mtc;

namespace taroba {

class LinkGuard;
class LoginSession;
class MusicUpload;
class ProfileIni;
class ProgressSurface;
class Prompter;
class TLanguage_Pack;
class TLogin_Form;
class TMain_Form;
class TManage_DataLib;
class TMusic_Form;

// The device operations of the main window: the login dialog over the login session, the restart,
// and the music upload dialog over its chain. install() plugs them into the window's tool bar
// commands (log in, restart, upload music) and registers both dialogs for the language's texts.
//
// The dialogs are windows of their own, not children of the main window, so the main window's text
// map never reaches into them by a shared control name.
class DeviceOperations
{
public:
    // control: mtc1; settings: ini/sys.ini, open for the whole run; progress: the status line;
    // dataLib: whose transferKind marks the music upload (may be null).
    DeviceOperations(mtc &control, ProfileIni &settings, const TLanguage_Pack &pack, Prompter &prompter,
                     ProgressSurface &progress, TManage_DataLib *dataLib);
    ~DeviceOperations();

    void install(TMain_Form &mainForm);
    // The process's operation guard of the link, for the restart and the music upload.
    void setLinkGuard(LinkGuard &guard);

    LoginSession &session() { return *m_session; }
    MusicUpload &music() { return *m_music; }
    TLogin_Form &loginForm() { return *m_loginForm; }
    TMusic_Form &musicForm() { return *m_musicForm; }

private:
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    std::unique_ptr<LoginSession> m_session;
    std::unique_ptr<MusicUpload> m_music;
    std::unique_ptr<TLogin_Form> m_loginForm;
    std::unique_ptr<TMusic_Form> m_musicForm;
};

} // namespace taroba
