#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drovetta {

// The MD5 digest of some bytes as md5sum prints it: 32 lower-case hexadecimal digits. It
// tells whether a device file still holds the bytes a PC copy has; nothing secret rests on it.
std::string Md5Hex(std::string_view bytes);

// The MD5 digest of a file's bytes; none when the file cannot be read whole.
std::optional<std::string> FileMd5Hex(const std::filesystem::path& file);

} // namespace drovetta
