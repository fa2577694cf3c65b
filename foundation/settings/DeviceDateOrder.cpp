#include "foundation/settings/DeviceDateOrder.h"

#include "foundation/settings/DrovettaSetting.h"
#include "foundation/text/AsciiCase.h"

namespace drovetta {

DeviceDateOrder ReadDeviceDateOrder(const std::filesystem::path& settingIni)
{
    std::string value = DrovettaSetting(settingIni, kDeviceDateOrderSetting, "MDY");
    const auto first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(" \t") - first + 1);
    value = AsciiUpper(value);
    if (value.empty() || value == "MDY") {
        return DeviceDateOrder::MDY;
    }
    return value == "DMY" ? DeviceDateOrder::DMY : DeviceDateOrder::Unknown;
}

std::string DeviceDateOrderName(DeviceDateOrder order)
{
    switch (order) {
    case DeviceDateOrder::MDY:
        return "MDY";
    case DeviceDateOrder::DMY:
        return "DMY";
    case DeviceDateOrder::Unknown:
        break;
    }
    return "neither MDY nor DMY";
}

} // namespace drovetta
