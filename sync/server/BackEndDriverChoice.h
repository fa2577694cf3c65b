#pragma once

#include "foundation/core/StepStatus.h"

#include <filesystem>
#include <string>
#include <vector>

namespace drovetta {

// The back end's ODBC driver as the server settings choose it: from the drivers the machine's
// driver manager (unixODBC, odbcinst.ini) has installed, kept as [DestDriver] driver.
class BackEndDriverChoice {
public:
    // The installed drivers' names, in the driver manager's order; empty when it lists none.
    static std::vector<std::string> Installed();

    // The driver Setting.ini names ([DestDriver] driver), or the default one.
    static std::string Configured(const std::filesystem::path& settingIni);

    // Writes [DestDriver] driver; an empty name is refused and writes nothing.
    static StepStatus Save(const std::filesystem::path& settingIni, const std::string& driver);
};

} // namespace drovetta
