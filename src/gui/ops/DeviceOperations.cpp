#include "gui/ops/DeviceOperations.h"

#include "core/ops/LoginSession.h"
#include "core/ops/MusicUpload.h"
#include "gui/TMain_Form.h"
#include "gui/ops/TLogin_Form.h"
#include "gui/ops/TMusic_Form.h"
#include "gui/textmap/InterfaceLanguage.h"

namespace taroba {

DeviceOperations::DeviceOperations(mtc &control, ProfileIni &settings, const TLanguage_Pack &pack,
                                   Prompter &prompter, ProgressSurface &progress, TManage_DataLib *dataLib)
    : m_session(std::make_unique<LoginSession>(control, settings, pack, prompter, &progress))
    , m_music(std::make_unique<MusicUpload>(control, pack, prompter))
{
    m_music->setProgressSurface(&progress);
    m_music->setLibraryManager(dataLib);
    m_loginForm = std::make_unique<TLogin_Form>(*m_session, pack, prompter);
    m_musicForm = std::make_unique<TMusic_Form>(*m_music, *m_session, pack, prompter);
}

DeviceOperations::~DeviceOperations() = default;

void DeviceOperations::setLinkGuard(LinkGuard &guard)
{
    m_session->setLinkGuard(guard);
    m_music->setLinkGuard(guard);
}

void DeviceOperations::install(TMain_Form &mainForm)
{
    auto &commands = mainForm.commands();
    commands.login = [this] { m_loginForm->Execute(); };
    commands.reboot = [this] { m_session->Reboot(); };
    commands.uploadMusic = [this, &mainForm] {
        m_musicForm->Execute(mainForm.fileChooser(QStringLiteral("Music_OpenDialog")), &mainForm);
    };
    mainForm.language().addWindow(m_loginForm.get());
    mainForm.language().addWindow(m_musicForm.get());
}

} // namespace taroba
