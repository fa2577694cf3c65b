#include "devicedb/RawDeviceKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <fstream>

namespace drovetta {
namespace {

std::atomic<long long> s_derivations{0};
std::atomic<long long> s_derivationNanos{0};

struct KdfDefaults {
    int iterations;
    const EVP_MD* (*digest)();
};

// SQLCipher's key derivation defaults by major version.
std::optional<KdfDefaults> DefaultsFor(int compatibility)
{
    switch (compatibility) {
    case 4:
        return KdfDefaults{256000, &EVP_sha512};
    case 3:
        return KdfDefaults{64000, &EVP_sha1};
    case 2:
    case 1:
        return KdfDefaults{4000, &EVP_sha1};
    default:
        return std::nullopt;
    }
}

std::string Hex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace

std::optional<std::string> RawDeviceKey::FileSalt(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string salt(kSaltBytes, '\0');
    if (!in.read(salt.data(), static_cast<std::streamsize>(salt.size()))) {
        return std::nullopt;
    }
    return salt;
}

std::optional<std::string> RawDeviceKey::Derive(const CipherSettings& cipher, const std::string& salt)
{
    const auto defaults = DefaultsFor(cipher.Compatibility());
    if (!defaults || salt.size() != kSaltBytes) {
        return std::nullopt;
    }
    const auto started = std::chrono::steady_clock::now();
    std::array<unsigned char, kKeyBytes> key{};
    const std::string& passphrase = cipher.Key();
    const int ok = PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()),
                                     reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                     defaults->iterations, defaults->digest(), static_cast<int>(key.size()),
                                     key.data());
    std::optional<std::string> raw;
    if (ok == 1) {
        raw = "x'" + Hex(key.data(), key.size()) +
              Hex(reinterpret_cast<const unsigned char*>(salt.data()), salt.size()) + "'";
    }
    OPENSSL_cleanse(key.data(), key.size());
    s_derivations.fetch_add(1);
    s_derivationNanos.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now() - started)
                                    .count());
    return raw;
}

CipherSettings RawDeviceKey::ForFile(const CipherSettings& cipher, const std::filesystem::path& file)
{
    const auto salt = FileSalt(file);
    const auto raw = salt ? Derive(cipher, *salt) : std::nullopt;
    return raw ? cipher.WithRawKey(*raw) : cipher;
}

long long RawDeviceKey::Derivations()
{
    return s_derivations.load();
}

std::chrono::nanoseconds RawDeviceKey::DerivationTime()
{
    return std::chrono::nanoseconds(s_derivationNanos.load());
}

} // namespace drovetta
