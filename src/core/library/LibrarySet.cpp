/*
 * Builds each table of a configuration library once, with the same language pack and prompter, and
 * links the tables that depend on one another. The steps run in a fixed order: name tables are
 * filled before the port table takes them, the route table exists before the service class table
 * that takes a reference to it, and both sys.cfg grids exist before the host settings are attached
 * to them. m_tables then lists ten of the tables as pointers owned by the unique_ptr members.
 */
#include "core/library/LibrarySet.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/HostSettingKeys.h"
#include "core/settings/HostSettings.h"
#include "core/settings/VoiceScript.h"
#include "core/tables/dialplan/AuthPasswordTable.h"
#include "core/tables/dialplan/DirectRouteClasses.h"
#include "core/tables/dialplan/FunctionTable.h"
#include "core/tables/dialplan/PrefixCodeTable.h"
#include "core/tables/dialplan/RouteTable.h"
#include "core/tables/dialplan/ServiceClassTable.h"
#include "core/tables/dialplan/TimeSwitchTable.h"
#include "core/tables/dialplan/VpnPrefixTable.h"
#include "core/tables/dialplan/WirelessRouteTable.h"
#include "core/tables/ports/PortTable.h"

#include <QFileInfo>

#include <memory>

namespace taroba {

LibrarySet::LibrarySet(const TLanguage_Pack &pack, Prompter &prompter, const ProgramFolder &programFiles)
{
    // Both fills come before the port table is built, because the port table receives m_names
    // itself.
    m_names.FillNameTables(pack);
    m_names.FillValueLists(pack);
    m_ports = std::make_unique<PortTable>(pack, m_names, prompter);
    // The route and service class tables read their reference files from the program's ini folder;
    // the service classes show the names of the route groups they grant.
    const QString iniFolder = QFileInfo(programFiles.readOnlyFile(QStringLiteral("ini/Rtn_FieldsIDTbl.csv"))).path()
                              + QLatin1Char('/');
    m_routes = std::make_unique<RouteTable>(pack, prompter, iniFolder);
    m_serviceClasses = std::make_unique<ServiceClassTable>(pack, prompter, *m_routes, iniFolder);
    m_hostSettings = std::make_unique<HostSettings>(
        pack, prompter, HostSettingKeys::defaultAdminPassword(programFiles.writableFile(QString())));
    m_voiceScript = std::make_unique<VoiceScript>(pack, prompter);
    m_functions = std::make_unique<FunctionTable>(pack, prompter);
    m_authPasswords = std::make_unique<AuthPasswordTable>(pack, prompter);
    m_timeSwitch = std::make_unique<TimeSwitchTable>(pack, prompter);
    m_prefixCodes = std::make_unique<PrefixCodeTable>(pack, prompter);
    m_wirelessRoutes = std::make_unique<WirelessRouteTable>(pack, prompter);
    m_directRouteClasses = std::make_unique<DirectRouteClasses>(pack, prompter);
    m_vpnPrefixes = std::make_unique<VpnPrefixTable>(pack, prompter);
    // The VPN prefixes are initialised before the host settings attach the grid.
    m_vpnPrefixes->InitVpnPrefixes();
    // The two grids hold the values of their sys.cfg keys: every save writes what they hold.
    m_hostSettings->attachList(QLatin1String(DirectRouteClasses::SettingKey), m_directRouteClasses.get());
    m_hostSettings->attachList(QLatin1String(VpnPrefixTable::SettingKey), m_vpnPrefixes.get());

    // The order of the file set.
    m_tables.append(m_ports.get());
    m_tables.append(m_functions.get());
    m_tables.append(m_routes.get());
    m_tables.append(m_serviceClasses.get());
    m_tables.append(m_prefixCodes.get());
    m_tables.append(m_hostSettings.get());
    m_tables.append(m_voiceScript.get());
    m_tables.append(m_authPasswords.get());
    m_tables.append(m_wirelessRoutes.get());
    m_tables.append(m_timeSwitch.get());
}

// The destructor is defined here, where every table type is complete, as unique_ptr to a
// forward-declared type requires. m_tables is declared last, so it goes before the tables its
// pointers refer to.
LibrarySet::~LibrarySet() = default;

} // namespace taroba
