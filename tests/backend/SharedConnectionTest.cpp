#include "foundation/settings/IniFile.h"
#include "tests/android/AndroidRunSite.h"
#include "tests/get/Handheld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFinish = " ***************** Process finish.. ***************** ";

// The Android pane's GET against a back end whose session of the shared connection is ended
// from outside (pg_terminate_backend from another connection), as a back-end restart does.
class SharedConnectionTest : public test::AndroidRunSite {
protected:
    std::string CnPid() const { return state.Cn->Scalar("select pg_backend_pid()")->ToText(); }

    static std::string TerminateStatement(const std::string& pid)
    {
        return "select pg_terminate_backend(" + pid + ", 10000)";
    }

    void PutHandheld()
    {
        test::Handheld device(site.Tables());
        device.Rows("Orders", 2);
        const fs::path local = site.Paths().WorkFolder().parent_path() / "handheld" / "LumoDroid.db";
        device.Write(local);
        fake.PutDeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDroid.db", test::ReadBytes(local));
    }

    void Get()
    {
        ui.Clear();
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnGETANDR_Click();
    }

    bool Finished() const { return !ui.Messages().empty() && ui.Messages().back().text == kFinish; }

    std::string Stamp() { return AndroidRunSite::Stamp("LastSyncGetDT"); }

    // The GET ran whole: the rows stored, the tables uploaded, the stamp written, and the
    // shared connection on a session other than `before`.
    void ExpectAWholeGetOnANewSession(const std::string& before)
    {
        EXPECT_TRUE(Finished()) << ui.Messages().back().text;
        EXPECT_EQ(site.Db().Scalar("select count(*) from Orders"), "2");
        EXPECT_FALSE(sim.Uploads().empty());
        EXPECT_NE(Stamp(), "");
        EXPECT_NE(CnPid(), before);
    }

    // An adb that, at the first pull it is given, ends the shared connection's session: the
    // connection drops in the middle of the GET, after the operation began.
    void UseAdbThatDropsCnAtThePull()
    {
        const fs::path folder = site.Paths().WorkFolder().parent_path();
        const fs::path script = folder / "adb-dropping-cn";
        const fs::path mark = folder / "cn-dropped";
        const std::string connInfo = "host=" + test::TestDatabase::Host() + " port=" + test::TestDatabase::Port() +
                                     " user=" + test::TestDatabase::User() + " dbname=" + site.Db().Name();
        std::ofstream(script) << "#!/bin/sh\n"
                              << "if [ \"$3\" = pull ] && [ ! -e '" << mark.string() << "' ]; then\n"
                              << "  touch '" << mark.string() << "'\n"
                              << "  PGPASSWORD='" << test::TestDatabase::Password() << "' psql -X -q '" << connInfo
                              << "' -c '" << TerminateStatement(CnPid()) << "' >/dev/null || exit 9\n"
                              << "fi\n"
                              << "exec '" << test::FakeAdbHome::Program().string() << "' \"$@\"\n";
        fs::permissions(script, fs::perms::owner_all);
        IniFile::Write(site.Paths().SettingIni(), "Drovetta", "AdbProgram", script.string());
        // The pane reads the adb setting when it is made.
        ops = std::make_unique<AndroidPaneOperations>(state, ui, form, backEnd, site.Paths());
        ops->SetTransferPause([](std::chrono::milliseconds) {});
        ops->cmdAndroid_Click();
        ops->Timer_Timer();
        ASSERT_EQ(form.fldDeviceName(), kSerial);
        form.txtSLSANDR("SLS01"); // Android mode starts with an empty salesman code
        fake.ClearLog();
    }
};

TEST_F(SharedConnectionTest, TheFirstOperationAfterADropOpensTheConnectionAgain)
{
    PutHandheld();
    const std::string before = CnPid();
    site.Db().Exec(TerminateStatement(before));
    Get();
    ExpectAWholeGetOnANewSession(before);
}

TEST_F(SharedConnectionTest, ADropDuringAnOperationFailsOnlyThatOperation)
{
    PutHandheld();
    UseAdbThatDropsCnAtThePull();
    const std::string before = CnPid();
    Get();
    ASSERT_FALSE(ui.Messages().empty());
    // The import runs on the get's own connection; the dead shared one fails the upload step.
    EXPECT_FALSE(Finished()) << ui.Messages().back().text;
    EXPECT_TRUE(sim.Uploads().empty());
    EXPECT_EQ(Stamp(), "");

    // The next GET finds the connection dropped, opens it again and runs whole.
    Get();
    ExpectAWholeGetOnANewSession(before);
}

} // namespace
} // namespace drovetta
