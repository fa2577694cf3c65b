#pragma once

#include <filesystem>

namespace drovetta {

// Moves every file below the folder `from` into the folder `into`, in the same folders below
// it (made as needed), and removes `from`. A file whose name is taken there keeps what `into`
// holds: when that name or one of its numbered names ("a (2).jpg") holds the same bytes, it is
// there already; when one holds the file's beginning alone (a copy cut off while it was being
// written, or before more was added to it), that copy is replaced, as nothing of it is lost;
// with other bytes the file lands beside them under the first free numbered name.
void MergeFolderInto(const std::filesystem::path& from, const std::filesystem::path& into);

} // namespace drovetta
