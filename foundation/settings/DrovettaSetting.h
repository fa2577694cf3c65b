#pragma once

#include <filesystem>
#include <string>

namespace drovetta {

// The section of Setting.ini that holds the settings this program added to the Windows version's.
inline constexpr const char* kDrovettaSettingsSection = "Drovetta";

// The value of `key` in the [Drovetta] section of `settingIni`, or `defaultValue` when the
// file, the key or its value is missing or empty (every added setting defaults so).
std::string DrovettaSetting(const std::filesystem::path& settingIni, const std::string& key,
                            const std::string& defaultValue);

} // namespace drovetta
