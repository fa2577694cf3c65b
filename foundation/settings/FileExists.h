#pragma once

#include <filesystem>

namespace drovetta {

// True when a directory search for `path` finds a normal file: a regular file (or a link to
// one) that is not hidden (its name does not begin with "."). The last part of `path` may hold
// the wildcards "*" and "?", and is matched without regard to case as the Windows file
// system did. Folders, hidden files, invalid paths and any error give false.
bool FileExists(const std::filesystem::path& path);

} // namespace drovetta
