#pragma once

#include <filesystem>
#include <string>

namespace drovetta::bench {

// Loads the CSV file `csv` into `table` of the test server's `database` with psql's \copy,
// the plain load the benches measure the sync against. Returns psql's exit status.
int PsqlCopy(const std::string& database, const std::string& table, const std::filesystem::path& csv);

} // namespace drovetta::bench
