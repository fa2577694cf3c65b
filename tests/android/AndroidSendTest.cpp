/*
 * Checks the Android pane's SEND through the shared fixture. Send answers the confirmation box and
 * clicks the button. Each test then reads what the fake UI recorded (boxes, statuses, pumps), the
 * pane state, the usersDevice stamps and the database the fake device received. A full run
 * validates the salesman's device, downloads from the web service, pushes the built database and
 * then stamps the send. The other tests stop the run at each gate in turn: a No answer, an input
 * check, an unregistered device, a failed download, a failed push, or stamps the back end refuses.
 */
#include "tests/android/AndroidSendSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

using test::kFinish;
using test::kSyncFailed;

class AndroidSendTest : public test::AndroidSendSite {};

// One run with every default: the confirmation is answered Yes, the device is registered to SLS01,
// and the service and device both succeed.
TEST_F(AndroidSendTest, FullRunPushesTheBuiltDatabaseStampsAndShowsTheDates)
{
    Send();
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to send data to device?",
                                                    std::string("Information | ") + kFinish}));
    // The style values are compared whole, so adding or dropping any part of either box's style
    // fails here.
    EXPECT_EQ(ui.Messages()[0].style, 4 + 32 + 256);
    EXPECT_EQ(ui.Messages()[1].style, 64);
    EXPECT_EQ(ui.LastStatus(), "Finished...");
    EXPECT_EQ(state.SalesCode, "SLS01");
    EXPECT_EQ(state.TransferDirection, "Download");
    EXPECT_TRUE(state.DataReady);

    // The handheld holds the database built from the web service's data.
    ASSERT_TRUE(fs::exists(PushedDatabase()));
    // The key lines come first, so the shell answers "ok" to them. The BANK row follows only if
    // the configured key opens the pushed file.
    EXPECT_EQ(test::RunSqlShell("sqlcipher", PushedDatabase(),
                                std::string(kDeviceKey) + "select BANKCD || '|' || BANKNM from BANK;\n"),
              "ok\nB01|Bank One\n");

    // Both stamps, then the boxes show the new send date; the get date stays empty.
    const std::string sent = Stamp("LastSyncSendDT");
    ASSERT_NE(sent, "");
    EXPECT_EQ(Stamp("LastOpenDT"), kOpenDate);
    // The form's box must equal the stored stamp, parsed and then formatted back. So the date
    // shown is the stamp itself, not a second clock reading.
    const auto when = ParseIsoDateTime(sent);
    ASSERT_TRUE(when);
    EXPECT_EQ(form.txtLastSendDT(), FormatDate(*when, "dd-MMM-yyyy hh:mm:ss"));
    // No get stamp exists yet, so the get box shows this floor date rather than staying blank.
    EXPECT_EQ(form.txtLastGetDT(), "01-Jan-1900 00:00:00");

    // The order of the milestones: ready, stamped and shown, then the push.
    const auto& s = ui.Statuses();
    // The validation status must come after "Data Ready", and the run must pump window events at
    // least once.
    const auto ready = std::find(s.begin(), s.end(), "Data Ready For sending To Device..");
    ASSERT_NE(ready, s.end());
    EXPECT_NE(std::find(ready, s.end(), "Validating user...."), s.end());
    EXPECT_GE(ui.Pumps(), 1);
    ExpectNoSecretShown();
}

// The back end refuses the stamps once the handheld holds the new database: no finish box,
// but one that says the database arrived and the send was not recorded.
TEST_F(AndroidSendTest, StampsRefusedAfterThePushShowWhatArrivedAndWhatWasNotRecorded)
{
    // The hook revokes update rights on usersDevice at the "Send N table(s) to Device" status.
    // That status comes after the database is built, so the push goes through but the stamp update
    // fails.
    ui.OnStatus = [this](const std::string& status) {
        if (status.rfind("Send ", 0) == 0 && status.find("table(s) to Device") != std::string::npos) {
            site.Db().Exec("revoke update on dbo.usersdevice from current_user");
        }
    };
    Send();
    ui.OnStatus = nullptr;
    // Rights are granted back before any ASSERT can return early, so a failed check does not leave
    // the table locked for later tests.
    site.Db().Exec("grant update on dbo.usersdevice to current_user");
    ASSERT_EQ(ui.Messages().size(), 2u) << testing::PrintToString(BoxTexts());
    const auto& box = ui.Messages()[1];
    EXPECT_EQ(box.title, "Failed");
    EXPECT_EQ(box.style, 48);
    // The box must name the salesman and both stamp columns, and carry the back end's own error
    // text.
    for (const char* part : {"The new database reached the handheld of salesman SLS01", "LastSyncSendDT", "LastOPENDT",
                             "were not written", "permission denied"}) {
        EXPECT_NE(box.text.find(part), std::string::npos) << part << " in " << box.text;
    }
    EXPECT_FALSE(Shown("Finished..."));
    ASSERT_TRUE(fs::exists(PushedDatabase()));
    EXPECT_EQ(Stamp("LastSyncSendDT"), "");
    EXPECT_EQ(Stamp("LastOpenDT"), "");
}

// Two more salesmen are registered, one with a quote in his code. Only SLS01's row gets stamped,
// and the quoted code neither breaks the send nor matches his row.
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

// With STYPE 2 the send stamp is still written, but LastOpenDT stays empty. In the full run it
// received kOpenDate.
TEST_F(AndroidSendTest, OpenDateIsCopiedOnlyForASalesmanOfType3)
{
    site.Db().Exec("update usersDevice set STYPE = '2' where SLSCD = 'SLS01'");
    Send();
    EXPECT_NE(Stamp("LastSyncSendDT"), "");
    EXPECT_EQ(Stamp("LastOpenDT"), "");
}

// Direction and device validity are set to values a send would change. After No they read as
// before, and only the sales code has been taken from the form.
TEST_F(AndroidSendTest, NoToTheQuestionOnlyKeepsTheSalesCode)
{
    state.TransferDirection = "Upload";
    state.DeviceValid = false;
    Send(MsgAnswer::No);
    EXPECT_EQ(state.SalesCode, "SLS01");
    EXPECT_EQ(state.TransferDirection, "Upload");
    EXPECT_FALSE(state.DeviceValid);
    // The question is the only box shown, and no status line appears.
    EXPECT_TRUE(ui.Statuses().empty());
    EXPECT_EQ(ui.Messages().size(), 1u);
    ExpectNothingDone();
}

// An empty status means the inputs pass, and the run goes on to the device check.
struct InputCase {
    const char* name;
    std::function<void(PlainMainForm&)> change;
    std::string status; // "" when the inputs pass
};

// Each case starts from the same filled form and spoils one or two fields. Where two fields are
// blank, the expected status shows which check runs first: sales code before company, company
// before plant.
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
    // The device is unregistered, so inputs that pass stop at the device check with a known
    // status, before any request or push.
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
            // A failing input shows its reason as the only status line.
            EXPECT_EQ(ui.Statuses(), std::vector<std::string>{c.status});
        }
        EXPECT_EQ(state.TransferDirection, "Download");
        EXPECT_EQ(ui.Messages().size(), 1u);
        ExpectNothingDone();
    }
}

// OTHERDEV is registered to SLS02. Typed in lower case it is still refused for SLS01, before
// anything reaches the service.
TEST_F(AndroidSendTest, DeviceOfAnotherSalesmanStopsAfterTheValidation)
{
    Register("SLS02", "OTHERDEV", "3");
    form.fldDeviceName("otherdev");
    Send();
    EXPECT_FALSE(state.DeviceValid);
    EXPECT_EQ(ui.LastStatus(), "Transfer Data aborted, Device ID not found in Device database..");
    ExpectNothingDone();
}

// The typed " sls01 " is trimmed and upper-cased before the device lookup, which then finds
// SLS01's device.
TEST_F(AndroidSendTest, DeviceCheckTakesTheTrimmedUpperCaseCode)
{
    form.txtSLSANDR(" sls01 ");
    Send();
    EXPECT_EQ(state.SalesCode, "SLS01");
    EXPECT_TRUE(state.DeviceValid);
    const auto& s = ui.Statuses();
    EXPECT_NE(std::find(s.begin(), s.end(), "Device ID found in Device database.."), s.end());
}

// The service expects a different password, so the download fails. Nothing is pushed or stamped,
// and no shown text carries the credentials.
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
    // Every push command fails, so the second box is the failure box, and neither stamp is
    // written.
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

} // namespace
} // namespace drovetta
