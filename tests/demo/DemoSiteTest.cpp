#include "tests/demo/DemoSite.h"
#include "foundation/core/AppPaths.h"
#include "foundation/settings/IniFile.h"
#include "sync/EngineState.h"
#include "sync/PlainMainForm.h"
#include "sync/admin/CompanyProfileStore.h"
#include "sync/android/AndroidPaneOperations.h"
#include "sync/backend/BackEnd.h"
#include "sync/startup/LoginCheck.h"
#include "tests/fixtures/support/Scratch.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

// Of this run only: other builds may run the same test on the same cluster at the same time.
const std::string kDatabase = "drovetta_demo_site_test_" + std::to_string(getpid());

std::string Psql(const std::string& database, const std::string& sql)
{
    return test::CommandOutput("PGHOST=\"$DROVETTA_TEST_PGHOST\" PGPORT=\"$DROVETTA_TEST_PGPORT\" "
                               "PGUSER=\"$DROVETTA_TEST_PGUSER\" PGPASSWORD=\"$DROVETTA_TEST_PGPASSWORD\" "
                               "psql -X -tA -d " +
                               database + " -c \"" + sql + "\" 2>&1");
}

// scripts/demo-site run as scripts/run runs it, on this build and a database of its own.
int DemoSiteScript(const std::string& step, const fs::path& folder, std::string* output = nullptr)
{
    const std::string command = std::string("DROVETTA_BUILD_DIR='") + DROVETTA_BINARY_DIR +
                                "' DROVETTA_DEMO_DB=" + kDatabase + " bash '" + DROVETTA_SOURCE_DIR +
                                "/scripts/demo-site' " + step + " '" + folder.string() + "' 2>&1; echo \"exit=$?\"";
    std::string text = test::CommandOutput(command);
    const auto at = text.rfind("exit=");
    const int status = at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 5);
    if (output) {
        *output = text.substr(0, at);
    }
    return status;
}

class DemoSiteTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_websim > 0) {
            kill(m_websim, SIGTERM);
        }
        Psql("postgres", "DROP DATABASE IF EXISTS " + kDatabase + " WITH (FORCE)");
        Psql("postgres", "DROP ROLE IF EXISTS " + kDatabase);
    }
    pid_t m_websim = 0;
};

TEST_F(DemoSiteTest, PreparedTwiceThenServedItSendsAndGets)
{
    const fs::path folder = test::ScratchFolder("demo-site");
    std::string printed;
    ASSERT_EQ(DemoSiteScript("prepare", folder, &printed), 0) << printed;
    Psql(kDatabase, "insert into Visit (VISITNO) values ('KEPT-OVER-A-RERUN')");
    ASSERT_EQ(DemoSiteScript("prepare", folder, &printed), 0) << printed;
    EXPECT_NE(printed.find("console login:  user admin, password admin0001"), std::string::npos) << printed;
    EXPECT_EQ(Psql(kDatabase, "select count(*) from Visit where VISITNO = 'KEPT-OVER-A-RERUN'"), "1\n")
        << "a second preparation on the same day keeps the database";

    const test::DemoSite site(folder);
    const AppPaths paths(site.ProgramFolder(), site.WorkFolder(), folder / "lumo" / "Config.ini");
    EXPECT_EQ(fs::status(paths.SettingIni()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(IniFile::Read(paths.SettingIni(), "DestDriver", "driver", "", 256),
              std::getenv("DROVETTA_TEST_ODBC_DRIVER"));
    EXPECT_TRUE(fs::exists(paths.ImagesFolder() / "main.gif"));

    ASSERT_EQ(DemoSiteScript("serve", folder, &printed), 0) << printed;
    std::istringstream served(printed);
    std::string url;
    served >> m_websim >> url;
    ASSERT_GT(m_websim, 0) << printed;
    setenv("FAKE_ADB_HOME", site.AdbHome().c_str(), 1);

    // The console's way in: the start-up check, the demo's login, the profile.
    EngineState state;
    test::RecordingUi ui;
    BackEnd backEnd(state, ui, paths);
    ASSERT_TRUE(backEnd.ConnectBackEnd()) << ui.Events().size();
    LoginCheck login(state, ui, backEnd, paths);
    ASSERT_EQ(login.Login(test::DemoSite::kConsoleUser, test::DemoSite::kConsolePassword), LoginOutcome::LoggedIn);
    CompanyProfileStore store(state, backEnd);
    const CompanyProfileLoad profile = store.Load();
    ASSERT_TRUE(profile.profile);
    EXPECT_EQ(profile.profile->ServiceURL, url);
    state.CompanyCD = profile.profile->CompanyCD;
    state.PlantCD = profile.profile->PlantCD;
    state.BACD = profile.profile->BACD;
    state.SalespointCD = profile.profile->SalespointCD;

    PlainMainForm form;
    form.txtCompanyCD(profile.profile->CompanyCD);
    form.txtPlantCD(profile.profile->PlantCD);
    form.txtBACD(profile.profile->BACD);
    form.txtSalespointCD(profile.profile->SalespointCD);
    form.txtServiceURL(profile.profile->ServiceURL);
    AndroidPaneOperations ops(state, ui, form, backEnd, paths);
    ops.cmdAndroid_Click();
    ops.Timer_Timer();
    const std::string device = form.fldDeviceName();
    const std::string salesman = Psql(kDatabase, "select SLSCD from usersDevice where DevID = '" + device + "'");
    ASSERT_EQ(salesman.size(), 5u) << "the handheld shown is a demo salesman's: " << device << " " << salesman;
    form.txtSLSANDR(salesman.substr(0, 4));
    const DemoDay today = DemoDay::Today();
    form.tglANDRMulai(DateTime{today.year, today.month, today.day});
    form.tglANDRSampai(DateTime{today.year, today.month, today.day});

    // The day's end first: the handheld's database comes in; then the next day's data goes out.
    ui.Clear();
    ui.AnswerNext(MsgAnswer::Yes);
    ops.btnGETANDR_Click();
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back().text, " ***************** Process finish.. ***************** ")
        << ::testing::PrintToString(ui.Statuses());
    EXPECT_NE(Psql(kDatabase, "select count(*) from Orders where SLSCD = '" + salesman.substr(0, 4) + "'"), "0\n");
    EXPECT_NE(Psql(kDatabase, "select count(*) from usersDevice where LastSyncGetDT is not null and SLSCD = '" +
                                  salesman.substr(0, 4) + "'"),
              "0\n");

    ui.Clear();
    ui.AnswerNext(MsgAnswer::Yes);
    ops.btnSendANDR_Click();
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back().text, "***************** Process finish.. *****************") << ui.LastStatus();
    EXPECT_TRUE(fs::exists(site.AdbHome() / "devices" / device / "sdcard/Android/data/com.lumo.droid/files/databases" /
                           "LumoDROID.db"));
}

} // namespace
} // namespace drovetta
