#pragma once

#include "tests/fixtures/support/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace drovetta::test {

// The demo site of scripts/run on this build: scripts/demo-site run as the script runs it, on a
// database of this test program's own (other builds may run the same tests on the same cluster
// at the same time). The served web service and the database go away with the test.
class DemoSiteFixture : public ::testing::Test {
protected:
    static std::string Database() { return "drovetta_demo_site_test_" + std::to_string(getpid()); }

    static std::string Psql(const std::string& database, const std::string& sql)
    {
        return CommandOutput("PGHOST=\"$DROVETTA_TEST_PGHOST\" PGPORT=\"$DROVETTA_TEST_PGPORT\" "
                             "PGUSER=\"$DROVETTA_TEST_PGUSER\" PGPASSWORD=\"$DROVETTA_TEST_PGPASSWORD\" "
                             "psql -X -tA -d " +
                             database + " -c \"" + sql + "\" 2>&1");
    }

    // One step of scripts/demo-site ("prepare", "serve") on `folder`; its exit status, and what
    // it printed in `output`.
    static int DemoSiteScript(const std::string& step, const std::filesystem::path& folder,
                              std::string* output = nullptr)
    {
        const std::string command = std::string("DROVETTA_BUILD_DIR='") + DROVETTA_BINARY_DIR +
                                    "' DROVETTA_DEMO_DB=" + Database() + " bash '" + DROVETTA_SOURCE_DIR +
                                    "/scripts/demo-site' " + step + " '" + folder.string() + "' 2>&1; echo \"exit=$?\"";
        std::string text = CommandOutput(command);
        const auto at = text.rfind("exit=");
        const int status = at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 5);
        if (output) {
            *output = text.substr(0, at);
        }
        return status;
    }

    // Serves the prepared site's web service; the service's address, empty on failure
    // (`output` then says why). The fake adb's world is the site's from now on.
    std::string Serve(const std::filesystem::path& folder, const std::filesystem::path& adbHome, std::string* output)
    {
        if (DemoSiteScript("serve", folder, output) != 0) {
            return {};
        }
        std::istringstream served(*output);
        std::string url;
        served >> m_websim >> url;
        if (m_websim <= 0) {
            return {};
        }
        setenv("FAKE_ADB_HOME", adbHome.c_str(), 1);
        return url;
    }

    void TearDown() override
    {
        if (m_websim > 0) {
            kill(m_websim, SIGTERM);
        }
        Psql("postgres", "DROP DATABASE IF EXISTS " + Database() + " WITH (FORCE)");
        Psql("postgres", "DROP ROLE IF EXISTS " + Database());
    }

    pid_t m_websim = 0;
};

} // namespace drovetta::test
