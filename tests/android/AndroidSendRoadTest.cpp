#include "tests/android/AndroidSendSite.h"

#include "foundation/settings/IniFile.h"
#include "foundation/text/AsciiCase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

using test::kFinish;
using test::kSyncFailed;

// The SEND road's faults: runs that overlap, pushes that fail, salesman codes, device keys,
// device paths, and what the handheld carries back to a get.
class AndroidSendRoadTest : public test::AndroidSendSite {};

TEST_F(AndroidSendRoadTest, EveryOtherCommandIsRefusedWhileASendRuns)
{
    struct Click {
        const char* name;
        std::function<void()> click;
    };
    const std::vector<Click> clicks = {
        {"GET", [this] { ops->btnGETANDR_Click(); }},
        {"SEND", [this] { ops->btnSendANDR_Click(); }},
        {"stock", [this] { ops->btnUpdateStockANDR_Click(); }},
        {"file mode", [this] { ops->chkisFileAndr_Click(); }},
        {"pick", [this] { ops->cmdSLSANDR_Click(); }},
        {"SYNCHRONIZE", [this] { ops->cmdAndroid_Click(); }},
        {"poll tick", [this] { ops->Timer_Timer(); }},
        {"device session reset", [this] { ops->CloseDeviceSession(); }},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        site.Db().Exec("update usersDevice set LastSyncSendDT = null");
        fs::remove(PushedDatabase());
        fake.ClearLog();
        ui.Clear();
        form.PickNext("SLS02");
        // The click arrives with the first window events of the run and again while the
        // database goes to the handheld, each time answered Yes if it asks.
        bool inClick = false;
        bool clickedEarly = false;
        bool clickedDuringPush = false;
        ui.OnPump = [&] {
            const bool pushing = ui.HasStatus("Data Ready For sending To Device..");
            if (inClick || (clickedEarly && (!pushing || clickedDuringPush))) {
                return;
            }
            (clickedEarly ? clickedDuringPush : clickedEarly) = true;
            inClick = true;
            ui.AnswerNext(MsgAnswer::Yes);
            c.click();
            inClick = false;
        };
        Send();
        ui.OnPump = nullptr;

        EXPECT_TRUE(clickedEarly);
        EXPECT_TRUE(clickedDuringPush);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to send data to device?",
                                                        std::string("Information | ") + kFinish}));
        EXPECT_EQ(state.TransferDirection, "Download");
        EXPECT_EQ(form.txtSLSANDR(), "SLS01");
        EXPECT_EQ(form.fldDeviceName(), kSerial);
        EXPECT_EQ(form.PickerShows(), 0);
        EXPECT_EQ(ui.PollTimerChanges(), (std::vector<bool>{false, true}));
        // No GET ran: the send's only pulls are of the handheld's photos.
        for (const auto& command : fake.Log()) {
            const bool photos = command.size() > 3 && command[3].size() >= 7 &&
                                command[3].compare(command[3].size() - 7, 7, "images/") == 0;
            EXPECT_TRUE(command[0] == "-s" && (command[2] != "pull" || photos))
                << command[0] << " " << command.back();
        }
        EXPECT_NE(Stamp("LastSyncSendDT"), "");
        EXPECT_EQ(
            test::RunSqlShell("sqlcipher", PushedDatabase(), std::string(kDeviceKey) + "select BANKCD from BANK;\n"),
            "ok\nB01\n");
        EXPECT_FALSE(ops->Busy());
    }
}

// A push that does not complete fails the send and records nothing; in the device section
// it failed in, the handheld keeps its databases as they were.
TEST_F(AndroidSendRoadTest, APushThatDoesNotCompleteLeavesTheHandheldAsItWas)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> failedSections;
    };
    const std::string pcOut = (site.Paths().WorkFolder() / "SendToDevice" / "LumoDROID.DB").string();
    const std::vector<Case> cases = {
        {"older section's push fails", [&] { fake.FailCommand("push " + pcOut + " " + kDeviceRoot); }, {kDeviceRoot}},
        {"newer section's push fails",
         [&] { fake.FailCommand("push " + pcOut + " " + kDeviceRoot11); },
         {kDeviceRoot11}},
        {"older section's push hangs", [&] { fake.HangCommand("push " + pcOut + " " + kDeviceRoot); }, {kDeviceRoot}},
        {"moving the file into place fails", [&] { fake.FailCommand("*mv "); }, {kDeviceRoot, kDeviceRoot11}},
        {"add-on push fails",
         [&] {
             site.Db().Exec("update usersDevice set STYPE = '2' where SLSCD = 'SLS01'");
             fake.FailCommand("push " + (site.Paths().WorkFolder() / "SendToDeviceAddOn").string());
         },
         {kDeviceRoot, kDeviceRoot11}},
    };
    IniFile::Write(site.Paths().SettingIni(), "Drovetta", "AdbTimeoutSeconds", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(fake.Folder() / "fail");
        fs::remove(fake.Folder() / "hang");
        site.Db().Exec("update usersDevice set STYPE = '3', LastSyncSendDT = null, LastOpenDT = null");
        for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
            fake.PutDeviceFile(kSerial, root + "databases/LumoDROID.db", "yesterday's database");
            fake.PutDeviceFile(kSerial, root + "databases/LumoDROID.db-wal", "yesterday's journal");
            fake.PutDeviceFile(kSerial, root + "addon/Lumodroidaddson.DB", "yesterday's add-on");
        }
        c.arrange();
        ops = std::make_unique<AndroidPaneOperations>(state, ui, form, backEnd, site.Paths());
        ops->SetTransferPause([](std::chrono::milliseconds) {});
        ui.Clear();
        Send();

        ASSERT_EQ(ui.Messages().size(), 2u);
        EXPECT_EQ(ui.Messages()[1].text, kSyncFailed);
        EXPECT_EQ(Stamp("LastSyncSendDT"), "");
        for (const std::string& root : c.failedSections) {
            SCOPED_TRACE(root);
            const fs::path folder = fake.DeviceFile(kSerial, root + "databases");
            EXPECT_TRUE(test::ReadWholeFile(folder / "LumoDROID.db") == "yesterday's database");
            EXPECT_TRUE(test::ReadWholeFile(folder / "LumoDROID.db-wal") == "yesterday's journal");
            EXPECT_TRUE(test::ReadWholeFile(fake.DeviceFile(kSerial, root + "addon/Lumodroidaddson.DB")) ==
                        "yesterday's add-on");
        }
        for (const auto& entry : fs::recursive_directory_iterator(fake.DeviceFile(kSerial, "/sdcard"))) {
            EXPECT_EQ(entry.path().string().find(".sending"), std::string::npos) << entry.path();
        }
    }
}

// The new database takes the place of the old one with its journal and of the handheld's
// other files in the databases folder: the folder holds the new database alone.
TEST_F(AndroidSendRoadTest, ThePushLeavesTheDatabasesFolderJustTheNewDatabase)
{
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        fake.PutDeviceFile(kSerial, root + "databases/LumoDROID.db", "yesterday's database");
        fake.PutDeviceFile(kSerial, root + "databases/LumoDROID.db-wal", "yesterday's journal");
        fake.PutDeviceFile(kSerial, root + "databases/Settings.db", "the handheld's own settings");
    }
    Send();
    ASSERT_EQ(ui.LastStatus(), "Finished...");
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        SCOPED_TRACE(root);
        const fs::path folder = fake.DeviceFile(kSerial, root + "databases");
        EXPECT_EQ(test::RunSqlShell("sqlcipher", folder / "LumoDROID.db",
                                    std::string(kDeviceKey) + "select BANKCD from BANK;\n"),
                  "ok\nB01\n");
        EXPECT_FALSE(fs::exists(folder / "LumoDROID.db-wal"));
        EXPECT_FALSE(fs::exists(folder / "Settings.db"));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// However the operator typed the registered code, the run uses it as the back end stores
// it: his customers reach the handheld and his row gets the stamps.
TEST_F(AndroidSendRoadTest, ARunUsesTheRegisteredSalesmanCodeThroughout)
{
    site.Db().Exec("insert into Customers (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, CUSTCD, CUSTNM) values "
                   "('C1','P1','B1','S1','CU1','First Customer')");
    site.Db().Exec("insert into CUSTCRLIMIT (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, SLSCD, CUSTCD) values "
                   "('C1','P1','B1','S1','SLS01','CU1')");
    for (const char* typed : {" sls01 ", "sls01", "SLS01  ", " Sls01"}) {
        SCOPED_TRACE(std::string("[") + typed + "]");
        site.Db().Exec("update usersDevice set LastSyncSendDT = null, LastOpenDT = null");
        form.txtSLSANDR(typed);
        ui.Clear();
        Send();
        ASSERT_EQ(ui.LastStatus(), "Finished...");
        EXPECT_EQ(form.txtSLSANDR(), "SLS01");
        EXPECT_EQ(state.SalesCode, "SLS01");
        EXPECT_NE(Stamp("LastSyncSendDT"), "");
        EXPECT_EQ(Stamp("LastOpenDT"), kOpenDate);
        EXPECT_EQ(test::RunSqlShell("sqlcipher", PushedDatabase(),
                                    std::string(kDeviceKey) + "select CUSTCD || '|' || CUSTNM from CUSTOMERS;\n"),
                  "ok\nCU1|First Customer\n");
    }
}

// A changed device key: the handheld receives a database its key opens, whatever the file
// the send side had before.
TEST_F(AndroidSendRoadTest, TheSentDatabaseIsKeyedWithTheConfiguredKey)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> arrange;
    };
    const std::vector<Case> cases = {
        {"made with the built-in key", [](const fs::path&) {}},
        {"missing", [](const fs::path& main) { fs::remove(main); }},
        {"keyed with neither key", [](const fs::path& main) { test::WriteWholeFile(main, std::string(4096, 'x')); }},
    };
    IniFile::Write(site.Paths().SettingIni(), "Drovetta", "DeviceKey", "it's-the-new-key");
    const fs::path main = DeviceTemplates::MainFile(site.Paths());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DeviceTemplates::CreateMain(site.Tables(), main, CipherSettings::Defaults()));
        c.arrange(main);
        fs::remove(PushedDatabase());
        ui.Clear();
        Send();
        ASSERT_EQ(ui.LastStatus(), "Finished...") << (ui.Messages().empty() ? "" : ui.Messages().back().text);
        EXPECT_EQ(test::RunSqlShell("sqlcipher", PushedDatabase(),
                                    "PRAGMA key = 'it''s-the-new-key';\nselect BANKCD from BANK;\n"),
                  "ok\nB01\n");
        EXPECT_NE(
            test::RunSqlShell("sqlcipher", PushedDatabase(), std::string(kDeviceKey) + "select count(*) from BANK;\n"),
            "ok\n1\n");
    }
}

// A handheld carries its own salesman's Sales rows only: the get from it then finds its
// salesman and uploads his rows alone; a handheld sent for someone else fails that check.
TEST_F(AndroidSendRoadTest, TheHandheldCarriesOnlyItsSalesmansRowsBackToTheService)
{
    struct Case {
        const char* name;
        const char* handheldSalesman; // "" when the handheld keeps what the send gave it
        bool mismatchShown;
    };
    const Case cases[] = {
        {"sent for this salesman", "", false},
        {"sent for another salesman", "SLS02", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site.Db().Exec("delete from Sales");
        // Another salesman's row first, as on a site with several salesmen.
        site.Db().Exec("insert into Sales (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, SLSCD, SLSNM, STYPE) values "
                       "('C1','P1','B1','S1','SLS02','Bob','3'), ('C1','P1','B1','S1','SLS01','Ann','3')");
        ui.Clear();
        Send();
        ASSERT_EQ(ui.LastStatus(), "Finished...");
        EXPECT_EQ(test::RunSqlShell("sqlcipher", PushedDatabase(),
                                    std::string(kDeviceKey) + "select SLSCD || '|' || SLSNM from SALES;\n"),
                  "ok\nSLS01|Ann\n");

        // The handheld's database, where the get pulls it from.
        const fs::path handheld = fake.DeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDroid.db");
        fs::copy_file(PushedDatabase(), handheld, fs::copy_options::overwrite_existing);
        if (*c.handheldSalesman != '\0') {
            ASSERT_EQ(
                test::RunSqlShell("sqlcipher", handheld,
                                  std::string(kDeviceKey) + "update SALES set SLSCD = '" + c.handheldSalesman + "';\n"),
                "ok\n");
        }
        ui.Clear();
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnGETANDR_Click();

        const std::vector<std::string> boxes = BoxTexts();
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Validation | Salesman doesn't match..."),
                  c.mismatchShown ? 1 : 0);
        if (!c.mismatchShown) {
            bool salesUploaded = false;
            for (const auto& upload : sim.Uploads()) {
                if (AsciiUpper(upload.table) == "SALES") {
                    salesUploaded = true;
                    EXPECT_NE(upload.json.find("SLS01"), std::string::npos) << upload.json;
                    EXPECT_EQ(upload.json.find("SLS02"), std::string::npos) << upload.json;
                }
            }
            EXPECT_TRUE(salesUploaded);
        }
    }
}

// A get whose deciding (newer) device section gives no database fails as a failed pull
// does, even when the older section still holds one: that one is stale.
TEST_F(AndroidSendRoadTest, AGetTakesNoStaleDatabaseOfTheOlderSection)
{
    // Its storage keeps case: the sent LumoDROID.db is not the LumoDroid.db a get pulls.
    fake.StorageKeepsCase(kSerial);
    Send();
    ASSERT_EQ(ui.LastStatus(), "Finished...");
    const fs::path older = fake.DeviceFile(kSerial, std::string(kDeviceRoot) + "databases/LumoDroid.db");
    fs::copy_file(PushedDatabase(), older, fs::copy_options::overwrite_existing);
    ASSERT_EQ(
        test::RunSqlShell("sqlcipher", older,
                          std::string(kDeviceKey) + "insert into Orders (ORDERNO, SLSCD) values ('OLD-1', 'SLS01');\n"),
        "ok\n");
    const size_t requestsBefore = sim.Requests().size();
    ui.Clear();
    ui.AnswerNext(MsgAnswer::Yes);
    ops->btnGETANDR_Click();

    EXPECT_EQ(BoxTexts().back(), std::string("Failed | ") + kSyncFailed);
    EXPECT_EQ(site.Db().Scalar("select count(*) from Orders"), "0");
    EXPECT_EQ(sim.Requests().size(), requestsBefore);
    EXPECT_EQ(Stamp("LastSyncGetDT"), "");
    EXPECT_FALSE(fs::exists(site.Paths().WorkFolder() / "GetFromDevice" / "LumoDroid.db"));
}

// Without the device path settings a send cannot deliver: it stops before the download.
TEST_F(AndroidSendRoadTest, MissingDevicePathSettingsStopTheSendBeforeItStarts)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> arrange;
    };
    const std::vector<Case> cases = {
        {"no Android.cfg", [](const fs::path& cfg) { fs::remove(cfg); }},
        {"no [PC] PathOut", [](const fs::path& cfg) { IniFile::Write(cfg, "PC", "PathOut", ""); }},
        {"[PC] PathOut without a file name",
         [](const fs::path& cfg) { IniFile::Write(cfg, "PC", "PathOut", "/tmp/"); }},
        {"no device section",
         [](const fs::path& cfg) {
             IniFile::Write(cfg, "Device", "PathIn", "");
             IniFile::Write(cfg, "Device11", "PathIn", "");
         }},
    };
    const fs::path cfg = site.Paths().AndroidCfg();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAndroidCfg();
        c.arrange(cfg);
        ui.Clear();
        Send();
        EXPECT_EQ(ui.Statuses().size(), 1u);
        EXPECT_EQ(ui.LastStatus().rfind("Device path settings ", 0), 0u) << ui.LastStatus();
        EXPECT_NE(ui.LastStatus().find(cfg.string()), std::string::npos) << ui.LastStatus();
        EXPECT_EQ(ui.Messages().size(), 1u);
        ExpectNothingDone();
    }
}

} // namespace
} // namespace drovetta
