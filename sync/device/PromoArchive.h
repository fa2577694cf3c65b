#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace drovetta {

// What writing the promo image archive came to.
struct PromoArchiveResult {
    bool ok = true;                   // the archive holds every picture that could be packed
    std::string error;                // why the archive could not be written
    std::vector<std::string> added;   // entry names, in row order
    std::vector<std::string> missing; // paths that name no regular file in the folder (not packed)
    std::vector<std::string> outside; // paths that lead out of the folder (not packed)
};

// Writes `archive` afresh (an old one is removed first) with the pictures named by
// `imagePaths`, each stored under its own file name only, so an entry cannot land outside the
// folder it is unpacked into. Pictures come from `folder` only: a relative path is taken
// inside it, and a path that leads out of it (after links are resolved) is left out and
// listed in `outside`, whatever it names. Paths that name no regular file are skipped and
// listed in `missing`; a second path with the same file name too. No archive is left when
// no picture can be packed.
PromoArchiveResult WritePromoArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                                     const std::vector<std::string>& imagePaths);

// The file name of a path written with "/" or "\" separators.
std::string GetFileName(const std::string& path);

} // namespace drovetta
