#pragma once

#include <istream>
#include <string>

namespace drovetta {

// The device name that the output of "adb devices" announces. Only a well-formed device
// line counts: a serial, one TAB and the state word "device", nothing more (a CR at the end
// is allowed). The serial is not empty, holds no TAB or control character, does not begin
// with a blank and does not begin with "device"; header lines ("List of ...") never count.
// Error texts, daemon notes and lines of any other state ("unauthorized", "offline",
// "no permissions ...") do not count. The last device line wins; "" when none qualifies.
std::string DeviceNameFromList(std::istream& list);
std::string DeviceNameFromListText(const std::string& text);

} // namespace drovetta
