#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace drovetta {

// A calendar date and time of day, without a time zone (the programs work in local time).
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0; // 0-999; the back end keeps fractions of a second the handheld wrote

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Formats with the patterns the system uses: "yyyy", "yy", "MMM" (English month
// abbreviation), "MM", "dd", "HH" or "hh" (24-hour), "mm" (minutes), "ss", "fff"
// (milliseconds); other characters are copied. Never depends on the locale.
std::string FormatDate(const DateTime& value, std::string_view pattern);

// Parses "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" (also with a "T" and a fraction of seconds,
// which is dropped). Empty when the text is no such date or the date does not exist.
std::optional<DateTime> ParseIsoDateTime(std::string_view text);

// The local time now.
DateTime Now();

// Whole days from `from` to `to` (negative when `to` is earlier); times of day are ignored.
long DaysBetween(const DateTime& from, const DateTime& to);

} // namespace drovetta
