// The programs of a build, run as on a sales point's PC: the source tree's schema folder is
// out of their reach (an empty file system is mounted over it, in a mount namespace of this
// test process alone) and DROVETTA_SCHEMA_DIR is not set. The console's GET and SEND, linked
// into this program beside this file, and the schema tool must do their work all the same.
#include "schema/PostgresBackEnd.h"
#include "schema/SqlServerBackEnd.h"
#include "tests/fixtures/support/Scratch.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceSchema = fs::path(DROVETTA_SOURCE_DIR) / "schema";

std::string Failed(const std::string& step)
{
    return step + ": " + std::strerror(errno);
}

// Mounts an empty, read-only file system over `folder` for this process and the programs it
// starts, and for nobody else; empty when done, else why not.
std::string HideFolder(const fs::path& folder)
{
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0) {
            return Failed("unshare(CLONE_NEWNS)");
        }
    } else {
        // Without root, a user namespace of our own grants the right to mount; its one user
        // is ours, so every file keeps its owner.
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return Failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        }
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
    }
    // Private first: a mount made below must never reach the machine's own namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return Failed("making the mounts private");
    }
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") != 0) {
        return Failed("mounting over " + folder.string());
    }
    return {};
}

class SourceSchemaOutOfReach : public ::testing::Environment {
public:
    void SetUp() override
    {
        unsetenv("DROVETTA_SCHEMA_DIR");
        ASSERT_TRUE(fs::exists(kSourceSchema / "catalogue.txt")) << "the source tree is not where it was built";
        const std::string why = HideFolder(kSourceSchema);
        if (!why.empty()) {
            GTEST_SKIP() << "this machine does not let a test hide a folder (" << why << ")";
        }
        ASSERT_TRUE(fs::is_directory(kSourceSchema));
        ASSERT_TRUE(fs::is_empty(kSourceSchema)) << "the source tree's schema folder is still in reach";
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SourceSchemaOutOfReach);

TEST(SourceSchemaOutOfReach, TheSchemaToolWritesBothBackEndScripts)
{
    const fs::path tool = fs::path(DROVETTA_BINARY_DIR) / "schema" / "tools" / "drovetta-schema";
    const std::string pg = test::CommandOutput("'" + tool.string() + "' pg-script 2>&1; echo \"exit=$?\"");
    EXPECT_TRUE(pg.ends_with("exit=0\n")) << pg.substr(0, 400);
    EXPECT_NE(pg.find("create or replace function dbo.pelloran_insertrestdata("), std::string::npos);
    EXPECT_NE(pg.find("create table if not exists dbo.usersdevice"), std::string::npos) << pg.substr(0, 400);

    const std::string mssql = test::CommandOutput("'" + tool.string() + "' mssql-script 2>&1; echo \"exit=$?\"");
    EXPECT_TRUE(mssql.ends_with("exit=0\n")) << mssql.substr(0, 400);
    EXPECT_NE(mssql.find("CREATE OR ALTER PROCEDURE dbo.PELLORAN_INSERTRESTDATA "), std::string::npos);
}

} // namespace
} // namespace drovetta
