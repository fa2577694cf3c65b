#pragma once

#include <filesystem>
#include <string>

namespace drovetta {

// A typed password as Setting.ini and UsersSec keep it: trimmed of blanks, then enciphered
// with the cipher key and code page that `settingIni` names.
std::string StoredPassword(const std::string& typed, const std::filesystem::path& settingIni);

// The kept form read back: trimmed of blanks, then deciphered the same way.
std::string PlainPassword(const std::string& stored, const std::filesystem::path& settingIni);

// The most characters a stored password may have: what a read of Setting.ini gives back.
inline constexpr size_t kStoredPasswordMaxLength = 199;

// Why the typed password cannot be kept so that it reads back exactly, or "" when it can. Every
// writer of a stored password asks this before it writes anything, and the login before it
// compares, since an altered stored form would let other passwords match it. Refused: a
// character the code page lacks (it would become "?"), and an enciphered form that holds NUL,
// CR or LF, begins or ends with a blank or tab (both stores trim), is enclosed in quotes (the
// INI reader strips them), begins with "Failed" (what a missing key reads as) or is longer
// than kStoredPasswordMaxLength. An empty (or all-blank) password is the caller's to judge.
// The text names character positions in `typed`, never characters.
std::string StoredPasswordProblem(const std::string& typed, const std::filesystem::path& settingIni);

} // namespace drovetta
