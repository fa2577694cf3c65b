/*
 * Tests of the Android GET button handler, ops->btnGETANDR_Click, in two modes. In device mode the
 * fake handheld holds a database that is pulled, imported, uploaded and stamped. In file mode a
 * zipped XML package in the package folder is imported instead, and no device is used. Each test
 * sets up the handheld or package, the form and the state, queues the answer to the confirmation
 * box, and clicks. It then checks the boxes and statuses shown, the back-end rows, the requests
 * recorded by sim and the LastSyncGetDT stamp. The pending-upload tests follow one failed upload
 * through later SEND and GET runs until an upload succeeds.
 */
#include "sync/get/DevicePackageImport.h"
#include "tests/android/AndroidRunSite.h"
#include "tests/get/Handheld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

// Box text of a finished GET; tests compare it with an "Information | " prefix because BoxTexts
// joins title and text that way.
constexpr const char* kFinish = " ***************** Process finish.. ***************** ";
constexpr const char* kSyncFailed = "*** Synchronizing process failed. Please try again.. ***";

// Two Orders rows; PK-1 carries a NETAMOUNT and PK-2 does not, and the file-mode test expects both
// order numbers in the back end.
constexpr const char* kPackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<LumoDroid>
  <Table name="Orders">
    <Row><Field name="ORDERNO">PK-1</Field><Field name="SLSCD">SLS01</Field><Field name="NETAMOUNT">12.50</Field></Row>
    <Row><Field name="ORDERNO">PK-2</Field><Field name="SLSCD">SLS01</Field></Row>
  </Table>
</LumoDroid>)";

class AndroidGetTest : public test::AndroidRunSite {
protected:
    // The answer is queued before the click because the handler's first box is the confirmation;
    // the default Yes lets the run go on.
    void Get(MsgAnswer answer = MsgAnswer::Yes)
    {
        ui.AnswerNext(answer);
        ops->btnGETANDR_Click();
    }

    // The salesman's handheld database where the get pulls it from.
    void PutHandheld(const std::function<void(test::Handheld&)>& fill = {})
    {
        // The default day is two Orders rows and one Visit row, the counts the device-mode test
        // checks after the import.
        test::Handheld device(site.Tables());
        device.Rows("Orders", 2);
        device.Rows("Visit", 1);
        // fill runs after the default rows, so a caller can add a table's rows or drop Visit.
        if (fill) {
            fill(device);
        }
        // The database is written locally first, then its bytes go into the fake device's storage
        // under kDeviceRoot11 as databases/LumoDroid.db, where the pull looks.
        const fs::path local = site.Paths().WorkFolder().parent_path() / "handheld" / "LumoDroid.db";
        device.Write(local);
        fake.PutDeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDroid.db", test::ReadBytes(local));
    }

    fs::path PackagePath() const
    {
        // The name PutPackage writes, and the one the file-mode test expects deleted after the
        // import.
        return DevicePackageImport::PackageFolder(site.Paths()) / "C1P1B1S1SLS01LumoDroid.zip";
    }

    // Zips the package document as LumoDroid.xml with Python's zipfile.
    void PutPackage(const std::string& xml) const
    {
        const fs::path folder = DevicePackageImport::PackageFolder(site.Paths());
        // Created here because a fresh site may have no package folder yet.
        fs::create_directories(folder);
        // The XML source and the script go in the parent folder, so the package folder holds only
        // the zip.
        const fs::path xmlFile = folder.parent_path() / "LumoDroid.xml.src";
        std::ofstream(xmlFile, std::ios::binary) << xml;
        const fs::path py = folder.parent_path() / "zip.py";
        std::ofstream(py) << "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                             "z.write(sys.argv[2], 'LumoDroid.xml')\nz.close()\n";
        // Each path is wrapped in single quotes for the shell; a path holding a quote would split
        // the command.
        const std::string command =
            "python3 '" + py.string() + "' '" + PackagePath().string() + "' '" + xmlFile.string() + "'";
        // A failed ASSERT here ends only this helper, and the calling test carries on without a
        // package.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // The scalar comes back as text; std::stol turns it into a number and throws if it is not
    // numeric.
    long Count(const std::string& table) { return std::stol(site.Db().Scalar("select count(*) from " + table)); }

    // Table names of all recorded uploads in order, duplicates kept, so a test can look one up
    // with std::find.
    std::vector<std::string> UploadedTables() const
    {
        std::vector<std::string> out;
        for (const auto& upload : sim.Uploads()) {
            out.push_back(upload.table);
        }
        return out;
    }

    // Used to build the exact status lines, which name the back-end server.
    std::string Server() const { return state.BackEndSettings.Server; }

    // Nothing was imported, uploaded or stamped.
    void ExpectNothingDone()
    {
        // Orders is 0 only if the back end held no orders before the click; the tests that seed
        // orders check them separately.
        EXPECT_EQ(Count("Orders"), 0);
        EXPECT_TRUE(sim.Requests().empty());
        EXPECT_EQ(Stamp("LastSyncGetDT"), "");
    }
};

TEST_F(AndroidGetTest, DeviceModePullsImportsUploadsAndStamps)
{
    PutHandheld();
    // Exactly two boxes, the confirmation then the finish, so no warning or error box came between
    // them.
    Get();
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to get data from device?",
                                                    std::string("Information | ") + kFinish}));
    EXPECT_EQ(ui.Messages()[0].style, 4 + 32 + 256);
    EXPECT_EQ(ui.Messages()[1].style, 64);
    EXPECT_EQ(state.SalesCode, "SLS01");
    EXPECT_EQ(state.TransferDirection, "Upload");

    EXPECT_EQ(Count("Orders"), 2);
    EXPECT_EQ(Count("Visit"), 1);
    const std::vector<std::string> uploaded = UploadedTables();
    EXPECT_NE(std::find(uploaded.begin(), uploaded.end(), "Orders"), uploaded.end());
    EXPECT_EQ(sim.Requests("mobile_senddataprocess").size(), 1u);

    const std::string got = Stamp("LastSyncGetDT");
    ASSERT_NE(got, "");
    EXPECT_EQ(Stamp("LastSyncSendDT"), "");
    // The form shows the stamp in another format; parsing the ISO stamp and formatting it with the
    // same pattern must give the form's text.
    EXPECT_EQ(form.txtLastGetDT(), FormatDate(*ParseIsoDateTime(got), "dd-MMM-yyyy hh:mm:ss"));

    const auto& s = ui.Statuses();
    // Finds the import status, then looks for the storing status only after it, so the order of
    // the two steps is checked too.
    const auto import =
        std::find(s.begin(), s.end(),
                  "Execute Procedure for transfer data from db file(s) to BackEnd Server(" + Server() + ")...");
    ASSERT_NE(import, s.end());
    EXPECT_NE(
        std::find(import, s.end(), "Execute Store Procedure for storing data to BackEnd Server(" + Server() + ")..."),
        s.end());
    // Searching only the statuses before the import proves "Validating user...." came first.
    EXPECT_NE(std::find(s.begin(), import, "Validating user...."), import); // the pull came first
    // At least one UI pump means the window was kept responsive during the run.
    EXPECT_GE(ui.Pumps(), 1);
    ExpectNoSecretShown();
}

TEST_F(AndroidGetTest, FileModeImportsThePackageWithoutTheDeviceAndDeletesIt)
{
    PutPackage(kPackage);
    // File mode with a blank device name: the run must not need the device at all.
    form.chkisFileAndr(1);
    form.fldDeviceName("");
    Get();
    ASSERT_EQ(BoxTexts().size(), 2u) << BoxTexts().back();
    EXPECT_EQ(BoxTexts()[1], std::string("Information | ") + kFinish);
    EXPECT_TRUE(state.DeviceValid);
    // An empty fake log means no device command was issued.
    EXPECT_TRUE(fake.Log().empty());
    // The ordered string_agg makes the result independent of insert order.
    EXPECT_EQ(site.Db().Scalar("select string_agg(ORDERNO, ',' order by ORDERNO) from Orders"), "PK-1,PK-2");
    // The package is deleted once it is imported.
    EXPECT_FALSE(fs::exists(PackagePath()));
    const std::vector<std::string> uploaded = UploadedTables();
    EXPECT_NE(std::find(uploaded.begin(), uploaded.end(), "Orders"), uploaded.end());
    EXPECT_NE(Stamp("LastSyncGetDT"), "");
}

TEST_F(AndroidGetTest, FileModeWithoutAPackageStopsWithTheFileBox)
{
    // No PutPackage, so the package folder holds no zip.
    form.chkisFileAndr(1);
    Get();
    // Only the confirmation and the file box.
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1].text, "File tidak ada/tidak valid..");
    EXPECT_EQ(ui.Messages()[1].title, "File");
    EXPECT_EQ(ui.Messages()[1].style, 48);
    EXPECT_TRUE(fake.Log().empty());
    ExpectNothingDone();
}

TEST_F(AndroidGetTest, NoToTheQuestionChangesNothing)
{
    // Values set beforehand show that answering No leaves the state as it was.
    state.SalesCode = "EARLIER";
    state.TransferDirection = "Download";
    PutHandheld();
    Get(MsgAnswer::No);
    EXPECT_EQ(state.SalesCode, "EARLIER");
    EXPECT_EQ(state.TransferDirection, "Download");
    EXPECT_TRUE(ui.Statuses().empty());
    // Only the confirmation box was shown.
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(DeviceCommands().empty());
    ExpectNothingDone();
}

TEST_F(AndroidGetTest, InputChecksStopAtTheFirstMissingInput)
{
    // Each case changes one input on a copy of the filled form and names the single status
    // expected.
    struct Case {
        const char* name;
        std::function<void(PlainMainForm&)> change;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"company", [](PlainMainForm& f) { f.txtCompanyCD(" "); }, "Please input Companycd Code.."},
        {"company before url",
         [](PlainMainForm& f) {
             // Both blank, yet the company status is expected: the company is checked before the
             // URL.
             f.txtCompanyCD("");
             f.txtServiceURL("");
         },
         "Please input Companycd Code.."},
        {"plant", [](PlainMainForm& f) { f.txtPlantCD(""); }, "Please input Plant Code.."},
        {"ba", [](PlainMainForm& f) { f.txtBACD(""); }, "Please input BA Code.."},
        {"salespoint", [](PlainMainForm& f) { f.txtSalespointCD(""); }, "Please input Salespoint Code.."},
        {"url", [](PlainMainForm& f) { f.txtServiceURL(""); }, "Please input URL Service.."},
        {"proxy",
         [](PlainMainForm& f) {
             // Proxy on with an IP, still expecting the proxy-server status.
             f.chkProxy(1);
             f.txtProxyIP("10.0.0.1");
         },
         "Please input Proxy server.."},
    };
    PutHandheld();
    // A snapshot of the filled form, restored at each iteration so one case's change cannot leak
    // into the next.
    const PlainMainForm filled = form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = filled;
        c.change(form);
        // Cleared so Statuses holds only this run's lines.
        ui.Clear();
        Get();
        // Exactly one status shows that the checks stop at the first missing input.
        EXPECT_EQ(ui.Statuses(), std::vector<std::string>{c.status});
        // The sales code and direction are set even when an input check stops the run, unlike the
        // No answer.
        EXPECT_EQ(state.SalesCode, "SLS01");
        EXPECT_EQ(state.TransferDirection, "Upload");
        EXPECT_TRUE(DeviceCommands().empty());
        ExpectNothingDone();
    }
}

TEST_F(AndroidGetTest, BlankSalesCodeReachesTheDeviceCheckAndStopsThere)
{
    PutHandheld();
    // Spaces only: the run passes the input checks and stops at the device check.
    form.txtSLSANDR("  ");
    Get();
    EXPECT_FALSE(state.DeviceValid);
    EXPECT_EQ(ui.LastStatus(), "Transfer Data aborted, Device ID not found in Device database..");
    EXPECT_TRUE(DeviceCommands().empty());
    ExpectNothingDone();
}

TEST_F(AndroidGetTest, UnregisteredDeviceStopsAfterTheValidation)
{
    PutHandheld();
    // A device name the back end does not know.
    form.fldDeviceName("unknown9");
    Get();
    EXPECT_FALSE(state.DeviceValid);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(DeviceCommands().empty());
    ExpectNothingDone();
}

TEST_F(AndroidGetTest, FailedPullShowsTheFailedBoxAndImportsNothing)
{
    // No PutHandheld, so the pull finds no database.
    Get(); // nothing on the handheld
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1].text, kSyncFailed);
    EXPECT_EQ(ui.Messages()[1].title, "Failed");
    EXPECT_EQ(ui.Messages()[1].style, 16);
    ExpectNothingDone();
}

TEST_F(AndroidGetTest, FailedImportTaskAbortsBeforeTheUpload)
{
    // What the last get left: an order and a salesman the next send ships to the handhelds.
    site.Db().Exec("insert into Orders (ORDERNO, SLSCD) values ('EARLIER-1', 'SLS01');"
                   "insert into MSALES (SLSCD) values ('SLS01')");
    // Without the Visit table on the handheld the import fails.
    PutHandheld([](test::Handheld& device) { device.Drop("Visit"); });
    Get();
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back().text, "A problem occured. Process aborted..");
    EXPECT_EQ(ui.Messages().back().title, "Failed");
    EXPECT_EQ(ui.Messages().back().style, 0);
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(Stamp("LastSyncGetDT"), "");
    // The failed import left the earlier order and salesman untouched and recorded no pending
    // upload.
    EXPECT_EQ(site.Db().Scalar("select string_agg(ORDERNO, ',') from Orders"), "EARLIER-1");
    EXPECT_EQ(Count("MSALES"), 1);
    EXPECT_EQ(site.Db().Scalar("select count(*) from GetUploadPending"), "0");
}

TEST_F(AndroidGetTest, FailedUploadLeavesTheGetDateUnstamped)
{
    PutHandheld();
    sim.ExpectCredentials(kDeviceUser, "another-password");
    Get();
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back().text, "Process send Data to server failed......");
    EXPECT_EQ(ui.Messages().back().title, "information");
    EXPECT_EQ(ui.Messages().back().style, 64);
    EXPECT_EQ(Count("Orders"), 2); // the import stays
    EXPECT_EQ(Stamp("LastSyncGetDT"), "");
    ExpectNoSecretShown();
}

// The back end refuses the closing writes once the upload has reached the service: no finish
// box, but one that says the transactions arrived and names what was not recorded.
TEST_F(AndroidGetTest, ClosingWritesRefusedAfterTheUploadShowWhatWasNotRecorded)
{
    // Fragments of the box text that appear only when the matching write was refused.
    const std::string pendingPart = "still holds them as waiting for their upload";
    const std::string datePart = "The get date (LastSyncGetDT) was not written";
    struct Case {
        std::string name;
        std::string refused; // the tables whose writes the back end refuses
        bool pendingCleared;
        bool stamped;
    };
    // Each case revokes the rights for the writes it refuses; pendingCleared and stamped say which
    // writes still succeed.
    const std::vector<Case> cases = {
        {"both",
         "revoke delete on dbo.getuploadpending from current_user; "
         "revoke update on dbo.usersdevice from current_user",
         false, false},
        {"the get date", "revoke update on dbo.usersdevice from current_user", true, false},
        {"the pending record", "revoke delete on dbo.getuploadpending from current_user", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per iteration, since an earlier case may have stamped the get date.
        site.Db().Exec("update usersDevice set LastSyncGetDT = null");
        PutHandheld();
        ui.Clear();
        // Counted before the run so exactly one more closing call can be checked.
        const size_t closingCalls = sim.Requests("mobile_senddataprocess").size();
        // The rights are revoked when the "Processing Data on Server.." status appears, midway
        // through the run rather than before it.
        ui.OnStatus = [this, &c](const std::string& status) {
            if (status == "Processing Data on Server..") {
                site.Db().Exec(c.refused);
            }
        };
        Get();
        // The hook is cleared and the rights granted back so the next case starts with full
        // rights.
        ui.OnStatus = nullptr;
        site.Db().Exec("grant all on dbo.getuploadpending, dbo.usersdevice to current_user");

        EXPECT_EQ(sim.Requests("mobile_senddataprocess").size(), closingCalls + 1) << "the upload reached the service";
        ASSERT_EQ(ui.Messages().size(), 2u) << testing::PrintToString(BoxTexts());
        const auto& box = ui.Messages()[1];
        EXPECT_EQ(box.title, "Failed");
        EXPECT_EQ(box.style, 48);
        EXPECT_NE(box.text.find("salesman SLS01 reached the server, but the back end could not record it."),
                  std::string::npos)
            << box.text;
        // The pending fragment shows exactly when the pending row could not be deleted.
        EXPECT_EQ(box.text.find(pendingPart) != std::string::npos, !c.pendingCleared) << box.text;
        EXPECT_EQ(box.text.find(datePart) != std::string::npos, !c.stamped) << box.text;
        EXPECT_NE(box.text.find("permission denied"), std::string::npos) << box.text;
        // The pending row stays when its delete was refused.
        EXPECT_EQ(site.Db().Scalar("select count(*) from GetUploadPending"), c.pendingCleared ? "0" : "1");
        EXPECT_EQ(Stamp("LastSyncGetDT") != "", c.stamped);
    }
}

TEST_F(AndroidGetTest, PulledFileMissingStopsWithoutUploadingOrStamping)
{
    // An earlier get left another salesman's order in the back end.
    site.Db().Exec("insert into Orders (ORDERNO, SLSCD) values ('EARLIER-1', 'SLS09')");
    PutHandheld();
    // The pull brings LumoDroid.db, but the file the settings name is another.
    const fs::path named = fs::path(state.DevicePaths.PC.PathIn).replace_extension(".sqlite");
    state.DevicePaths.PC.PathIn = named.string();
    Get();
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1].title, "Failed");
    EXPECT_EQ(ui.Messages()[1].style, 48);
    EXPECT_EQ(ui.Messages()[1].text, "The database file got from the device (" + named.string() +
                                         ") is not there. Nothing was imported or sent to the server..");
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(Stamp("LastSyncGetDT"), "");
    // The other salesman's earlier order survives: nothing was cleared.
    EXPECT_EQ(site.Db().Scalar("select string_agg(ORDERNO, ',') from Orders"), "EARLIER-1");
}

TEST_F(AndroidGetTest, RowsOfAFailedUploadStayWithTheirFileUntilAnUploadSucceeds)
{
    // The folder of PathIn, where the pulled files land and the kept ones stay.
    const fs::path getFolder = fs::path(state.DevicePaths.PC.PathIn).parent_path();
    const auto keptFiles = [&] {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(getFolder)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 is a prefix test: names starting with LumoDroid_SLS01_ and
            // ending in .db.
            if (name.rfind("LumoDroid_SLS01_", 0) == 0 && entry.path().extension() == ".db") {
                out.push_back(entry.path().string());
            }
        }
        return out;
    };
    PutHandheld();
    // A wrong password makes the upload fail after the import.
    sim.ExpectCredentials(kDeviceUser, "another-password");
    Get();
    ASSERT_EQ(ui.Messages().back().text, "Process send Data to server failed......");
    EXPECT_EQ(site.Db().Scalar("select SLSCD from GetUploadPending"), "SLS01");
    ASSERT_EQ(keptFiles().size(), 1u);
    // The pending row's GETFILE names the kept file.
    EXPECT_EQ(site.Db().Scalar("select GETFILE from GetUploadPending"), keptFiles()[0]);
    EXPECT_FALSE(fs::exists(state.DevicePaths.PC.PathIn)) << "kept out of the next pull's way";
    // The kept file still holds the two orders; the shell prints "ok" before the count.
    EXPECT_EQ(
        test::RunSqlShell("sqlcipher", keptFiles()[0], std::string(kDeviceKey) + "select count(*) from Orders;\n"),
        "ok\n2\n");

    // A send to that handheld asks first; No, the default, sends nothing.
    ui.Clear();
    // Cleared so DeviceCommands shows only this send's commands.
    fake.ClearLog();
    // The first answer is for the send's own confirmation, the second for the pending warning; No
    // there stops the send.
    ui.AnswerNext(MsgAnswer::Yes);
    ui.AnswerNext(MsgAnswer::No);
    ops->btnSendANDR_Click();
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1].title, "Confirmation");
    EXPECT_EQ(ui.Messages()[1].style, 4 + 48 + 256);
    EXPECT_NE(ui.Messages()[1].text.find("SLS01 have not reached the service"), std::string::npos)
        << ui.Messages()[1].text;
    EXPECT_TRUE(DeviceCommands().empty());
    EXPECT_TRUE(sim.Requests("mobile_senddataprocess").empty());
    // The rows of the failed upload are still in the back end.
    EXPECT_EQ(Count("Orders"), 2);

    // A send the operator insists on keeps the rows in the back end all the same.
    sim.ExpectCredentials(kDeviceUser, kDevicePassword);
    ui.Clear();
    // Yes to both: the send runs, yet the pending row and the kept file remain.
    ui.AnswerNext(MsgAnswer::Yes);
    ui.AnswerNext(MsgAnswer::Yes);
    ops->btnSendANDR_Click();
    // The SEND's finish box text, compared whole.
    EXPECT_EQ(ui.Messages().back().text, "***************** Process finish.. *****************");
    EXPECT_EQ(Count("Orders"), 2);
    EXPECT_EQ(site.Db().Scalar("select SLSCD from GetUploadPending"), "SLS01");
    ASSERT_EQ(keptFiles().size(), 1u);

    // The handheld no longer holds those rows: the next get asks before replacing them.
    ui.Clear();
    // Yes to the get, No to the warning about replacing rows not yet at the service.
    ui.AnswerNext(MsgAnswer::Yes);
    ui.AnswerNext(MsgAnswer::No);
    ops->btnGETANDR_Click();
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_NE(ui.Messages()[1].text.find("SLS01 have not reached the service"), std::string::npos);
    EXPECT_EQ(Count("Orders"), 2);

    // A get whose upload succeeds: nothing waits, no file is kept.
    PutHandheld([](test::Handheld& device) { device.Rows("Payments", 1); });
    // A fresh day with a Payments row; answering Yes twice replaces the waiting rows.
    ui.Clear();
    ui.AnswerNext(MsgAnswer::Yes);
    ui.AnswerNext(MsgAnswer::Yes);
    ops->btnGETANDR_Click();
    EXPECT_EQ(ui.Messages().back().text, kFinish);
    // The successful upload clears the pending record.
    EXPECT_EQ(site.Db().Scalar("select count(*) from GetUploadPending"), "0");
    EXPECT_EQ(Count("Payments"), 1);
    EXPECT_NE(Stamp("LastSyncGetDT"), "");
    // The file of the replaced get stays: its rows never reached the service.
    EXPECT_EQ(keptFiles().size(), 1u);
}

TEST_F(AndroidGetTest, RepeatedGetOfAHandheldStillHoldingItsRowsAsksNothing)
{
    // The first get's upload fails, so its rows wait; the second get runs with the right password.
    PutHandheld();
    sim.ExpectCredentials(kDeviceUser, "another-password");
    Get();
    ASSERT_EQ(ui.Messages().back().text, "Process send Data to server failed......");
    sim.ExpectCredentials(kDeviceUser, kDevicePassword);
    ui.Clear();
    Get();
    // Only two boxes: the handheld still holds the waiting rows, so no replacement warning is
    // shown.
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to get data from device?",
                                                    std::string("Information | ") + kFinish}));
    EXPECT_EQ(site.Db().Scalar("select count(*) from GetUploadPending"), "0");
    EXPECT_EQ(Count("Orders"), 2);
    // Every file starting with LumoDroid_ is removed once its rows are uploaded.
    for (const auto& entry : fs::directory_iterator(fs::path(state.DevicePaths.PC.PathIn).parent_path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("LumoDroid_", 0), std::string::npos)
            << "the pulled files are gone once uploaded: " << entry.path();
    }
}

TEST_F(AndroidGetTest, UnusableSettingIsShownInABoxInsteadOfEndingTheWindow)
{
    // The upload needs the code page; one iconv does not know cannot be used.
    IniFile::Write(site.Paths().SettingIni(), "Drovetta", "CodePage", "NO-SUCH-CODE-PAGE");
    // File mode, so the run reaches the upload, which needs the code page.
    PutPackage(kPackage);
    form.chkisFileAndr(1);
    Get();
    ASSERT_FALSE(ui.Messages().empty());
    // The box text starts with "Error " and names the bad code page, and nothing was sent or
    // stamped.
    EXPECT_EQ(ui.Messages().back().text.rfind("Error ", 0), 0u) << ui.Messages().back().text;
    EXPECT_NE(ui.Messages().back().text.find("NO-SUCH-CODE-PAGE"), std::string::npos) << ui.Messages().back().text;
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(Stamp("LastSyncGetDT"), "");
}

} // namespace
} // namespace drovetta
