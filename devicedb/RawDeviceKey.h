#pragma once

#include "devicedb/CipherSettings.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace drovetta {

// The key SQLCipher would derive from a passphrase for one keyed file, derived here once so
// that a caller opening the same file many times pays the derivation (PBKDF2 with the
// iteration count of the file's compatibility) only once. The result is the raw key form
// "x'<32 key bytes hex><16 salt bytes hex>'" that sqlite3_key takes as it stands.
class RawDeviceKey {
public:
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kKeyBytes = 32;

    // The file's salt: its first 16 bytes, which SQLCipher keeps unencrypted. Empty when the
    // file cannot be read or is shorter.
    static std::optional<std::string> FileSalt(const std::filesystem::path& file);

    // The raw key for `salt` from the passphrase and compatibility of `cipher`; empty for a
    // compatibility whose defaults are not known here (the caller then keys with the passphrase).
    static std::optional<std::string> Derive(const CipherSettings& cipher, const std::string& salt);

    // `cipher` keyed with the raw key of `file`, or `cipher` itself when none can be derived.
    // The keys of the last few salts are kept for the life of the process: a handheld's file
    // keeps its salt from the send that made it until the next, so later gets of it derive
    // nothing.
    static CipherSettings ForFile(const CipherSettings& cipher, const std::filesystem::path& file);

    // How many keys this process derived, and the time it spent on them.
    static long long Derivations();
    static std::chrono::nanoseconds DerivationTime();
};

} // namespace drovetta
