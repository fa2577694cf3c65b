#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovetta {

// One field of a packaged row; no value stands for NULL.
struct PackageField {
    std::string column;
    std::optional<std::string> value;
};

struct PackageTable {
    std::string name;
    std::vector<std::vector<PackageField>> rows;
};

struct PackageDocument {
    bool loaded = false;
    std::string error;
    std::vector<PackageTable> tables;
    // Tables named by a block without text: no row of theirs is read, but the handheld wrote
    // them, empty.
    std::vector<std::string> emptyTables;
};

// Reads the handheld's package document: under the root, one element per table (its first
// attribute names the table), one element per row, one element per field (its first
// attribute names the column, its text is the value). Element names are not read. Blocks
// that carry no attribute are skipped; a block whose text is empty gives no rows and is
// listed in emptyTables. The value rules are applied here: "null" in any case is NULL, date
// columns lose their "T" (fractions and AM/PM stay), TTD is always NULL. External entities
// and DTDs are never expanded.
PackageDocument ReadPackageXml(const std::filesystem::path& file);

// The 15 date columns of the package, compared exactly.
bool IsPackageDateColumn(const std::string& column);
const std::array<std::string_view, 15>& PackageDateColumns();

} // namespace drovetta
