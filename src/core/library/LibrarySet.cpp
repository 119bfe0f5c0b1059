#include "core/library/LibrarySet.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/HostSettingKeys.h"
#include "core/settings/HostSettings.h"
#include "core/settings/VoiceScript.h"
#include "core/tables/ports/PortTable.h"

namespace taroba {

LibrarySet::LibrarySet(const TLanguage_Pack &pack, Prompter &prompter, const ProgramFolder &programFiles)
{
    m_names.FillNameTables(pack);
    m_names.FillValueLists(pack);
    m_ports = std::make_unique<PortTable>(pack, m_names, prompter);
    m_hostSettings = std::make_unique<HostSettings>(
        pack, prompter, HostSettingKeys::defaultAdminPassword(programFiles.writableFile(QString())));
    m_voiceScript = std::make_unique<VoiceScript>(pack, prompter);

    // The order of the file set.
    m_tables.append(m_ports.get());
    m_tables.append(m_hostSettings.get());
    m_tables.append(m_voiceScript.get());
}

LibrarySet::~LibrarySet() = default;

} // namespace taroba
