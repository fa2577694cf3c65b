/*
 * Shells out to psql's client-side \copy with the test server's host, port, user and password. The
 * password is passed through PGPASSWORD for this one command only.
 */
#include "bench/support/PsqlCopy.h"

#include "tests/fixtures/pg/TestDatabase.h"

#include <cstdlib>

namespace drovetta::bench {

int PsqlCopy(const std::string& database, const std::string& table, const std::filesystem::path& csv)
{
    const std::string command = "PGPASSWORD='" + test::TestDatabase::Password() + "' psql -q -h " +
                                test::TestDatabase::Host() + " -p " + test::TestDatabase::Port() + " -U " +
                                test::TestDatabase::User() + " -d " + database + " -c \"\\copy " + table + " from '" +
                                csv.string() + "' with (format csv)\"";
    // std::system's result is 0 only when the shell finished with status 0.
    return std::system(command.c_str());
}

} // namespace drovetta::bench
