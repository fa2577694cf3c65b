#pragma once

#include <filesystem>

namespace drovetta {

// Moves every file below the folder `from` into the folder `into`, in the same folders below
// it (made as needed), and removes `from`. A file whose name is taken there keeps both: with
// the same bytes it is there already, with other bytes it lands beside it under a numbered
// name ("a (2).jpg"). Nothing that `into` held is replaced.
void MergeFolderInto(const std::filesystem::path& from, const std::filesystem::path& into);

} // namespace drovetta
