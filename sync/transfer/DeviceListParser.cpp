#include "sync/transfer/DeviceListParser.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace drovetta {
namespace {

constexpr std::string_view kDeviceState = "\tdevice";

// The serial of a "<serial><TAB>device" line, or "" when the line is anything else.
std::string SerialOfDeviceLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.find("List of ") != std::string_view::npos || line.size() <= kDeviceState.size() ||
        line.substr(line.size() - kDeviceState.size()) != kDeviceState) {
        return {};
    }
    const std::string_view serial = line.substr(0, line.size() - kDeviceState.size());
    const bool control = std::any_of(serial.begin(), serial.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    // A line that begins with "device" has nothing in front of the state to be a serial.
    if (control || serial.front() == ' ' || serial.rfind("device", 0) == 0) {
        return {};
    }
    return std::string(serial);
}

} // namespace

std::string DeviceNameFromList(std::istream& list)
{
    std::string name;
    std::string line;
    while (std::getline(list, line)) {
        std::string serial = SerialOfDeviceLine(line);
        if (!serial.empty()) {
            name = std::move(serial);
        }
    }
    return name;
}

std::string DeviceNameFromListText(const std::string& text)
{
    std::istringstream list(text);
    return DeviceNameFromList(list);
}

} // namespace drovetta
