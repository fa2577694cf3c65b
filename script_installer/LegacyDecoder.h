#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

// An older digit cipher that the installer class still carries but no longer calls. Texts
// are bytes of the ANSI code page.
class LegacyDecoder {
public:
    // A number of the character codes of `s`, each shifted by two rotating amounts.
    static std::int32_t HashKey(std::string_view s);

    // Undoes a pseudo-random shift of the printable characters (32 to 126), seeded with a
    // fixed number; other characters are dropped. `accessCode` is hashed first, as the
    // Windows version did, and the hash is not used.
    static std::string DecodeShifted(std::string_view text, std::string_view accessCode);

    // Groups of 7 characters, each a number that scales back to one character code; the
    // text is first unshifted unless `mode` is 1. False (and `result` empty) when a group
    // gives no character code.
    static bool DecryptDigits(int mode, std::string_view text, std::string_view accessCode, std::string& result);
};

} // namespace kestrune
