#include "tests/android/AndroidRunSite.h"

#include "foundation/settings/IniFile.h"
#include "foundation/text/AsciiCase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFinish = "***************** Process finish.. *****************";
constexpr const char* kSyncFailed = "*** Synchronizing process failed. Please try again.. ***";

class AndroidSendTest : public test::AndroidRunSite {
protected:
    void Send(MsgAnswer answer = MsgAnswer::Yes)
    {
        ui.AnswerNext(answer);
        ops->btnSendANDR_Click();
    }
    fs::path PushedDatabase() const
    {
        return fake.DeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDROID.db");
    }
    // Nothing reached the web service, the device or the stamps.
    void ExpectNothingDone()
    {
        EXPECT_TRUE(sim.Requests().empty());
        EXPECT_TRUE(DeviceCommands().empty());
        EXPECT_EQ(Stamp("LastSyncSendDT"), "");
        EXPECT_FALSE(fs::exists(PushedDatabase()));
    }
};

TEST_F(AndroidSendTest, FullRunPushesTheBuiltDatabaseStampsAndShowsTheDates)
{
    Send();
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to send data to device?",
                                                    std::string("Information | ") + kFinish}));
    EXPECT_EQ(ui.Messages()[0].style, 4 + 32 + 256);
    EXPECT_EQ(ui.Messages()[1].style, 64);
    EXPECT_EQ(ui.LastStatus(), "Finished...");
    EXPECT_EQ(state.SalesCode, "SLS01");
    EXPECT_EQ(state.TransferDirection, "Download");
    EXPECT_TRUE(state.DataReady);

    // The handheld holds the database built from the web service's data.
    ASSERT_TRUE(fs::exists(PushedDatabase()));
    EXPECT_EQ(test::RunSqlShell("sqlcipher", PushedDatabase(),
                                std::string(kDeviceKey) + "select BANKCD || '|' || BANKNM from BANK;\n"),
              "ok\nB01|Bank One\n");

    // Both stamps, then the boxes show the new send date; the get date stays empty.
    const std::string sent = Stamp("LastSyncSendDT");
    ASSERT_NE(sent, "");
    EXPECT_EQ(Stamp("LastOpenDT"), kOpenDate);
    const auto when = ParseIsoDateTime(sent);
    ASSERT_TRUE(when);
    EXPECT_EQ(form.txtLastSendDT(), FormatDate(*when, "dd-MMM-yyyy hh:mm:ss"));
    EXPECT_EQ(form.txtLastGetDT(), "01-Jan-1900 00:00:00");

    // The order of the milestones: ready, stamped and shown, then the push.
    const auto& s = ui.Statuses();
    const auto ready = std::find(s.begin(), s.end(), "Data Ready For sending To Device..");
    ASSERT_NE(ready, s.end());
    EXPECT_NE(std::find(ready, s.end(), "Validating user...."), s.end());
    EXPECT_GE(ui.Pumps(), 1);
    ExpectNoSecretShown();
}

TEST_F(AndroidSendTest, StampsTouchOnlyTheTypedSalesman)
{
    Register("SLS02", "OTHERDEV", "3");
    Register("SL'01", "QUOTEDEV", "3");
    Send();
    EXPECT_NE(Stamp("LastSyncSendDT"), "");
    EXPECT_EQ(Stamp("LastSyncSendDT", "SLS02"), "");
    EXPECT_EQ(Stamp("LastOpenDT", "SLS02"), "");
    EXPECT_EQ(Stamp("LastSyncSendDT", "SL'01"), "");
}

TEST_F(AndroidSendTest, OpenDateIsCopiedOnlyForASalesmanOfType3)
{
    site.Db().Exec("update usersDevice set STYPE = '2' where SLSCD = 'SLS01'");
    Send();
    EXPECT_NE(Stamp("LastSyncSendDT"), "");
    EXPECT_EQ(Stamp("LastOpenDT"), "");
}

TEST_F(AndroidSendTest, NoToTheQuestionOnlyKeepsTheSalesCode)
{
    state.TransferDirection = "Upload";
    state.DeviceValid = false;
    Send(MsgAnswer::No);
    EXPECT_EQ(state.SalesCode, "SLS01");
    EXPECT_EQ(state.TransferDirection, "Upload");
    EXPECT_FALSE(state.DeviceValid);
    EXPECT_TRUE(ui.Statuses().empty());
    EXPECT_EQ(ui.Messages().size(), 1u);
    ExpectNothingDone();
}

struct InputCase {
    const char* name;
    std::function<void(PlainMainForm&)> change;
    std::string status; // "" when the inputs pass
};

TEST_F(AndroidSendTest, InputChecksStopAtTheFirstMissingInput)
{
    const std::vector<InputCase> cases = {
        {"blank code", [](PlainMainForm& f) { f.txtSLSANDR("   "); }, "Sales code is mandatory could not be blank.."},
        {"blank code before profile",
         [](PlainMainForm& f) {
             f.txtSLSANDR("");
             f.txtCompanyCD("");
         },
         "Sales code is mandatory could not be blank.."},
        {"company", [](PlainMainForm& f) { f.txtCompanyCD(" "); }, "Please input Companycd Code.."},
        {"company before plant",
         [](PlainMainForm& f) {
             f.txtCompanyCD("");
             f.txtPlantCD("");
         },
         "Please input Companycd Code.."},
        {"plant", [](PlainMainForm& f) { f.txtPlantCD(""); }, "Please input Plant Code.."},
        {"ba", [](PlainMainForm& f) { f.txtBACD(""); }, "Please input BA Code.."},
        {"salespoint", [](PlainMainForm& f) { f.txtSalespointCD(""); }, "Please input Salespoint Code.."},
        {"url", [](PlainMainForm& f) { f.txtServiceURL("  "); }, "Please input URL Service.."},
        {"proxy ip",
         [](PlainMainForm& f) {
             f.chkProxy(1);
             f.txtProxyPort("3128");
         },
         "Please input Proxy Server.."},
        {"proxy port",
         [](PlainMainForm& f) {
             f.chkProxy(1);
             f.txtProxyIP("10.0.0.1");
             f.txtProxyPort(" ");
         },
         "Please input Proxy Server.."},
        {"begin date", [](PlainMainForm& f) { f.tglANDRMulai(std::nullopt); }, "Please input begin date.."},
        {"end date", [](PlainMainForm& f) { f.tglANDRSampai(std::nullopt); }, "Please input Ending date.."},
        {"end before begin",
         [](PlainMainForm& f) {
             f.tglANDRMulai(DateTime{2026, 3, 6});
             f.tglANDRSampai(DateTime{2026, 3, 5});
         },
         "Could not execute because Ending Date less then Begin Date..."},
        {"same day, end earlier in the day",
         [](PlainMainForm& f) {
             f.tglANDRMulai(DateTime{2026, 3, 6, 10, 0, 0});
             f.tglANDRSampai(DateTime{2026, 3, 6, 9, 0, 0});
         },
         "Could not execute because Ending Date less then Begin Date..."},
        {"21 days",
         [](PlainMainForm& f) {
             f.tglANDRMulai(DateTime{2026, 3, 1});
             f.tglANDRSampai(DateTime{2026, 3, 22});
         },
         "could not execute because Date 01/03/2026 To 22/03/2026 more than 2 weeks (out of range).."},
        {"20 days",
         [](PlainMainForm& f) {
             f.tglANDRMulai(DateTime{2026, 3, 1});
             f.tglANDRSampai(DateTime{2026, 3, 21});
         },
         ""},
        {"one day",
         [](PlainMainForm& f) {
             f.tglANDRSampai(DateTime{2026, 3, 5});
         },
         ""},
        {"proxy off with empty fields", [](PlainMainForm& f) { f.chkProxy(0); }, ""},
    };
    // Passing inputs reach the device check, which this unregistered device fails.
    form.fldDeviceName("UNKNOWN1");
    const PlainMainForm filled = form;
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        form = filled;
        c.change(form);
        ui.Clear();
        Send();
        if (c.status.empty()) {
            EXPECT_EQ(ui.LastStatus(), "Transfer Data aborted, Device ID not found in Device database..");
        } else {
            EXPECT_EQ(ui.Statuses(), std::vector<std::string>{c.status});
        }
        EXPECT_EQ(state.TransferDirection, "Download");
        EXPECT_EQ(ui.Messages().size(), 1u);
        ExpectNothingDone();
    }
}

TEST_F(AndroidSendTest, DeviceOfAnotherSalesmanStopsAfterTheValidation)
{
    Register("SLS02", "OTHERDEV", "3");
    form.fldDeviceName("otherdev");
    Send();
    EXPECT_FALSE(state.DeviceValid);
    EXPECT_EQ(ui.LastStatus(), "Transfer Data aborted, Device ID not found in Device database..");
    ExpectNothingDone();
}

TEST_F(AndroidSendTest, DeviceCheckTakesTheTrimmedUpperCaseCode)
{
    form.txtSLSANDR(" sls01 ");
    Send();
    EXPECT_EQ(state.SalesCode, "SLS01");
    EXPECT_TRUE(state.DeviceValid);
    const auto& s = ui.Statuses();
    EXPECT_NE(std::find(s.begin(), s.end(), "Device ID found in Device database.."), s.end());
}

TEST_F(AndroidSendTest, FailedDownloadSaysDataNotReadyAndPushesNothing)
{
    sim.ExpectCredentials(kDeviceUser, "another-password");
    Send();
    EXPECT_FALSE(state.DataReady);
    EXPECT_EQ(ui.LastStatus(), "Data not Ready For sending To Device..");
    EXPECT_TRUE(DeviceCommands().empty());
    EXPECT_EQ(Stamp("LastSyncSendDT"), "");
    ExpectNoSecretShown();
}

TEST_F(AndroidSendTest, FailedPushShowsTheFailedBoxAndRecordsNoSend)
{
    fake.FailCommand("push");
    Send();
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1].text, kSyncFailed);
    EXPECT_EQ(ui.Messages()[1].title, "Failed");
    EXPECT_EQ(ui.Messages()[1].style, 16);
    EXPECT_NE(ui.LastStatus(), "Finished...");
    EXPECT_EQ(Stamp("LastSyncSendDT"), "");
    EXPECT_EQ(Stamp("LastOpenDT"), "");
}

TEST_F(AndroidSendTest, EveryOtherCommandIsRefusedWhileASendRuns)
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
        for (const auto& command : fake.Log()) {
            EXPECT_TRUE(command[0] == "-s" && command[2] != "pull") << command[0] << " " << command.back();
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
TEST_F(AndroidSendTest, APushThatDoesNotCompleteLeavesTheHandheldAsItWas)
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
        {"moving the file into place fails", [&] { fake.FailCommand("shell mv"); }, {kDeviceRoot, kDeviceRoot11}},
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

// The new database takes the place of the old one with its journal; the handheld's other
// files in the databases folder stay.
TEST_F(AndroidSendTest, ThePushReplacesOnlyTheDatabaseAndItsJournal)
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
        EXPECT_EQ(test::ReadWholeFile(folder / "Settings.db"), "the handheld's own settings");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
}

// However the operator typed the registered code, the run uses it as the back end stores
// it: his customers reach the handheld and his row gets the stamps.
TEST_F(AndroidSendTest, ARunUsesTheRegisteredSalesmanCodeThroughout)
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
TEST_F(AndroidSendTest, TheSentDatabaseIsKeyedWithTheConfiguredKey)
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
TEST_F(AndroidSendTest, TheHandheldCarriesOnlyItsSalesmansRowsBackToTheService)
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
TEST_F(AndroidSendTest, AGetTakesNoStaleDatabaseOfTheOlderSection)
{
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
TEST_F(AndroidSendTest, MissingDevicePathSettingsStopTheSendBeforeItStarts)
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
