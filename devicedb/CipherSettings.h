#pragma once

#include <filesystem>
#include <string>

namespace drovetta {

// Every SQLCipher parameter of the keyed device database, in one place. The device reads
// the file with SQLCipher 4 defaults and this passphrase; nothing else may set them.
class CipherSettings {
public:
    // The passphrase the handheld application was built with.
    static constexpr const char* kDefaultDeviceKey = "418205736194";
    // SQLCipher major version whose defaults (page size, KDF, HMAC) the file uses.
    static constexpr int kDefaultCompatibility = 4;

    CipherSettings() = default;
    CipherSettings(std::string key, int compatibility) : m_key(std::move(key)), m_compatibility(compatibility) {}

    // The built-in values: the device key and SQLCipher 4 compatibility.
    static CipherSettings Defaults() { return {kDefaultDeviceKey, kDefaultCompatibility}; }

    const std::string& Key() const { return m_key; }
    int Compatibility() const { return m_compatibility; }

    // The same settings keyed with a key already derived from the passphrase, in SQLCipher's
    // raw form "x'<key hex><salt hex>'": an open then skips the costly key derivation. Such a
    // key fits only the file whose salt it carries.
    CipherSettings WithRawKey(std::string rawKey) const
    {
        CipherSettings keyed = *this;
        keyed.m_rawKey = std::move(rawKey);
        return keyed;
    }
    const std::string& RawKey() const { return m_rawKey; }

private:
    std::string m_key = kDefaultDeviceKey;
    int m_compatibility = kDefaultCompatibility;
    std::string m_rawKey;
};

} // namespace drovetta
