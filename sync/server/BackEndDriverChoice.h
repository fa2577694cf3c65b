#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace drovetta {

// The back end's ODBC driver as the server settings offer it: the drivers the machine's driver
// manager (unixODBC, odbcinst.ini) has installed, and the one [DestDriver] driver names
// (DestServerConfig saves the choice).
class BackEndDriverChoice {
public:
    // The installed drivers' names, in the driver manager's order; empty when it lists none.
    static std::vector<std::string> Installed();

    // The driver Setting.ini names ([DestDriver] driver), or the default one.
    static std::string Configured(const std::filesystem::path& settingIni);
};

} // namespace drovetta
