#pragma once

#include "core/base/ProgramFolder.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/ports/PortNameTables.h"

#include <memory>

namespace taroba {

class HostSettings;
class AuthPasswordTable;
class DirectRouteClasses;
class FunctionTable;
class TimeSwitchTable;
class PortTable;
class PrefixCodeTable;
class VpnPrefixTable;
class WirelessRouteTable;
class RouteTable;
class ServiceClassTable;
class Prompter;
class TLanguage_Pack;
class VoiceScript;

// Every table of a configuration library, made once and listed in the order of the file set. The
// window and the command line build the same set, so both open and save a library the same way.
class LibrarySet
{
public:
    LibrarySet(const TLanguage_Pack &pack, Prompter &prompter, const ProgramFolder &programFiles);
    ~LibrarySet();

    LibraryTableList &tables() { return m_tables; }
    PortNameTables &names() { return m_names; }
    PortTable &ports() { return *m_ports; }
    FunctionTable &functions() { return *m_functions; }
    RouteTable &routes() { return *m_routes; }
    ServiceClassTable &serviceClasses() { return *m_serviceClasses; }
    PrefixCodeTable &prefixCodes() { return *m_prefixCodes; }
    WirelessRouteTable &wirelessRoutes() { return *m_wirelessRoutes; }
    // Values of sys.cfg edited as grids of their own; the host settings read into them and save from them.
    DirectRouteClasses &directRouteClasses() { return *m_directRouteClasses; }
    VpnPrefixTable &vpnPrefixes() { return *m_vpnPrefixes; }
    HostSettings &hostSettings() { return *m_hostSettings; }
    AuthPasswordTable &authPasswords() { return *m_authPasswords; }
    TimeSwitchTable &timeSwitch() { return *m_timeSwitch; }
    VoiceScript &voiceScript() { return *m_voiceScript; }

private:
    PortNameTables m_names;
    std::unique_ptr<PortTable> m_ports;
    std::unique_ptr<FunctionTable> m_functions;
    std::unique_ptr<RouteTable> m_routes;
    std::unique_ptr<ServiceClassTable> m_serviceClasses;
    std::unique_ptr<PrefixCodeTable> m_prefixCodes;
    std::unique_ptr<WirelessRouteTable> m_wirelessRoutes;
    std::unique_ptr<DirectRouteClasses> m_directRouteClasses;
    std::unique_ptr<VpnPrefixTable> m_vpnPrefixes;
    std::unique_ptr<HostSettings> m_hostSettings;
    std::unique_ptr<AuthPasswordTable> m_authPasswords;
    std::unique_ptr<TimeSwitchTable> m_timeSwitch;
    std::unique_ptr<VoiceScript> m_voiceScript;
    LibraryTableList m_tables;
};

} // namespace taroba
