#pragma once

#include "foundation/core/DateText.h"
#include "foundation/settings/DeviceDateOrder.h"

#include <optional>
#include <string>
#include <string_view>

namespace drovetta {

// A date read from a handheld's text, with the digits of its fraction of a second ("" for
// none), which DateTime does not hold.
struct DeviceDateTime {
    DateTime value;
    std::string fraction;
};

// Reads the date texts that reach the back end from a handheld, blanks around them ignored:
// - "yyyy-MM-dd", "yyyy/MM/dd", "yyyy-MMM-dd", "yyyy/MMM/dd", "dd-MMM-yyyy" (English month
//   abbreviations, any case; one-digit months and days too);
// - "MM/dd/yyyy" or "dd/MM/yyyy", as `order` says (none when it is Unknown);
// - any of these followed by a blank or "T" and a time of day;
// - a time of day alone, on the zero date 30 December 1899 (as a time column goes to the device);
// a time of day being "h:mm", "h:mm:ss" or "h:mm:ss.fff..." (any number of fraction digits),
// 24-hour or with " AM" / " PM". Empty when the text is none of these or the date does not exist.
std::optional<DeviceDateTime> ParseDeviceDate(std::string_view text, DeviceDateOrder order);

// "yyyy-MM-ddThh:mm:ss" with ".fraction" when there is one: a form both back ends read the
// same whatever their language or date-order settings.
std::string IsoDateText(const DeviceDateTime& date);

} // namespace drovetta
