#pragma once

#include "core/base/ProgramFolder.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/ports/PortNameTables.h"

#include <memory>

namespace taroba {

class HostSettings;
class PortTable;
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
    RouteTable &routes() { return *m_routes; }
    ServiceClassTable &serviceClasses() { return *m_serviceClasses; }
    HostSettings &hostSettings() { return *m_hostSettings; }
    VoiceScript &voiceScript() { return *m_voiceScript; }

private:
    PortNameTables m_names;
    std::unique_ptr<PortTable> m_ports;
    std::unique_ptr<RouteTable> m_routes;
    std::unique_ptr<ServiceClassTable> m_serviceClasses;
    std::unique_ptr<HostSettings> m_hostSettings;
    std::unique_ptr<VoiceScript> m_voiceScript;
    LibraryTableList m_tables;
};

} // namespace taroba
