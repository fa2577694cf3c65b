#pragma once

#include <filesystem>
#include <string>

namespace drovetta {

// How a handheld's slash dates ("05/03/2024") are read: month first or day first. The
// Windows version followed the machine's regional settings; here it is one setting.
enum class DeviceDateOrder {
    MDY,     // 05/03/2024 is 3 May 2024
    DMY,     // 05/03/2024 is 5 March 2024
    Unknown, // the setting holds neither: no slash date is read
};

inline constexpr const char* kDeviceDateOrderSetting = "DeviceDateOrder";

// Setting.ini [Drovetta] DeviceDateOrder: "MDY" (the default, also when missing or empty) or
// "DMY", in any case, blanks around it ignored; any other value is Unknown, so that a
// misspelt setting never reads a date in the wrong order.
DeviceDateOrder ReadDeviceDateOrder(const std::filesystem::path& settingIni);

// "MDY", "DMY", or "neither MDY nor DMY".
std::string DeviceDateOrderName(DeviceDateOrder order);

} // namespace drovetta
