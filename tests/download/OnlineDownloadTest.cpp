/*
 * Drives OnlineDownload::CollectOnlineData against a simulated company web service and a back end
 * database, checking what gets stored, what gets requested and what the operator is shown. A run
 * makes an operator access check and then a device access check, checks the server time, asks the
 * service to cleanse data, and resets master data when the service's level calls for it. It then
 * fetches each table through mobile_get_data and stores the records by key. One simulator, UI
 * recorder, back end and main form serve every run of a test, so recorded requests, scripts and
 * messages build up until a test clears them. The tests vary answers, layouts and sizes to show
 * that a bad answer stops the run with one message and leaves stored data untouched.
 */
#include "sync/online/download/OnlineDownload.h"
#include "foundation/settings/IniFile.h"
#include "foundation/text/Base64Core.h"
#include "sync/EngineState.h"
#include "sync/PlainMainForm.h"
#include "sync/backend/BackEnd.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/ui/RecordingUi.h"
#include "tests/fixtures/websim/OnlineSalesmanSite.h"
#include "tests/fixtures/websim/OperatorPasswords.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace drovetta {
namespace {

using test::WebServiceSimulator;
using Answer = WebServiceSimulator::Answer;

// Message title expected on failures; the leading blank is part of the text compared.
constexpr const char* kFailed = " Failed";
// Operator password the fixture registers; ExpectNoSecretShown checks that it never reaches the
// operator.
constexpr const char* kPassword = "s3cr3t+pass";

// One sales point with its back end, the company's web service and a main window filled in for
// salesman SLS01 (STYPE 3) on 5 March 2026, the service's own date.
class OnlineDownloadTest : public test::OnlineSalesmanSite {
protected:
    // The site is built with the prefix "dl_", salesman type "3" and the operator password above,
    // which matches the STYPE 3 setup described for the class.
    OnlineDownloadTest() : OnlineSalesmanSite("dl_", "3", kPassword) {}

    // A new OnlineDownload is built for each call, so nothing carries over from one run to the
    // next except what the shared state, UI, back end, form and simulator hold. Passing so = 1
    // selects the SO mode that SoModeSendsThePrefixedDeviceCode tests.
    bool Download(int so = 0)
    {
        OnlineDownload download(state, ui, backEnd, form, site.Paths());
        return download.CollectOnlineData(so);
    }

    // Text of the latest message, or empty when none was shown; it is attached to failed
    // assertions to show why a run failed.
    std::string Shown() const { return ui.Messages().empty() ? std::string() : ui.Messages().back().text; }

    std::string Scalar(const std::string& sql) { return site.Db().Scalar(sql); }
    // std::stol throws if the scalar is not a number, so Count fails loudly on a missing table
    // instead of returning 0.
    long Count(const std::string& table) { return std::stol(Scalar("select count(*) from " + table)); }

    // The rows of CN as the back end holds them, in key order, each as one text.
    std::vector<std::string> CnRows()
    {
        std::vector<std::string> rows;
        // row_to_json gives the whole row, every column included, as one text, so comparing these
        // texts compares every stored value at once.
        for (const auto& row : site.Db().Query("select row_to_json(c)::text from CN c order by CNNO")) {
            rows.push_back(row.at(0));
        }
        return rows;
    }

    // Table names in the order the service was asked for them, taken across every run since the
    // simulator was built.
    std::vector<std::string> TablesRequested() const
    {
        std::vector<std::string> out;
        for (const auto& r : sim.Requests("mobile_get_data")) {
            out.push_back(r.Param("tablenm"));
        }
        return out;
    }

    // Nothing the operator sees carries a password, in the clear or encoded.
    void ExpectNoSecretShown() const
    {
        for (const auto& text : ui.Events()) {
            // Each recorded event is searched for every listed secret: the operator password, the
            // device password and the encoded text.
            for (const std::string secret : {kPassword, kDevicePassword, "czGfjvH0D0Svs5O="}) {
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
            }
        }
    }

    // Builds a scripted answer whose body is sent exactly as given; the status defaults to 200.
    static Answer Plain(std::string body, int status = 200)
    {
        Answer a;
        a.status = status;
        a.body = std::move(body);
        return a;
    }
};

// Three banks: the second has an apostrophe in its key and quotes, braces and brackets in its
// name, and the third has ACTIVE "N", which cleansing is expected to remove.
constexpr const char* kBanks =
    R"([{"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1","BANKCD":"B01","BANKNM":"Bank One","ACTIVE":"Y"},)"
    R"({"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1","BANKCD":"B'02","BANKNM":"O'Neil {x} [y]","ACTIVE":"Y"},)"
    R"({"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1","BANKCD":"B03","BANKNM":"Closed","ACTIVE":"N"}])";

TEST_F(OnlineDownloadTest, SalesmanDownloadFillsTheBackEnd)
{
    sim.SetTable("BANK", kBanks);
    // CANCELREASON is another table, so the test shows that more than one table gets stored in the
    // same run.
    sim.SetTable("CANCELREASON",
                 R"([{"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1","REASONCD":"R1"}])");
    ASSERT_TRUE(Download()) << Shown();
    EXPECT_TRUE(ui.Messages().empty());

    // Quotes, braces and brackets in values arrive as sent; the inactive bank is cleaned away.
    EXPECT_EQ(Count("BANK"), 2);
    // The doubled apostrophe is SQL quoting for the key B'02 as sent.
    EXPECT_EQ(Scalar("select BANKNM from BANK where BANKCD = 'B''02'"), "O'Neil {x} [y]");
    EXPECT_EQ(Count("CANCELREASON"), 1);

    const auto tables = TablesRequested();
    // A salesman run asks for 73 tables, from BANK to CUSTDIVOTH; an empty answer does not shorten
    // this list.
    ASSERT_EQ(tables.size(), 73u);
    EXPECT_EQ(tables.front(), "BANK");
    EXPECT_EQ(tables.back(), "CUSTDIVOTH");
    for (const auto& r : sim.Requests()) {
        EXPECT_TRUE(r.authorized) << r.endpoint;
        // Every request, checks included, carries the device user and its password as credentials.
        EXPECT_EQ(r.credentials, std::string("dev1:") + kDevicePassword);
    }
    const auto data = sim.Requests("mobile_get_data");
    // The date range runs from the service's date to the next day, and lastsyncdt is the day
    // before that range for ordinary tables.
    EXPECT_EQ(data.front().query, "companycd=C1&plantcd=P1&bacd=B1&salespointcd=S1&slscd=SLS01&tablenm=BANK"
                                  "&datefr=2026-03-05&dateto=2026-03-06&lastsyncdt=2026-03-04");
    for (const auto& r : data) {
        // CUSTTARGET_V2 and SPHI_V2 are asked for from an earlier date, 2026-03-01, while every
        // other table uses 2026-03-04.
        const bool byLastOpen = r.Param("tablenm") == "CUSTTARGET_V2" || r.Param("tablenm") == "SPHI_V2";
        EXPECT_EQ(r.Param("lastsyncdt"), byLastOpen ? "2026-03-01" : "2026-03-04") << r.Param("tablenm");
    }

    const auto access = sim.Requests("mobile_get_syncauthnik3");
    // There are two access checks: first the operator (user admin, device id 123, app type 1),
    // then the device user dev1 for salesman SLS01 with app type 2.
    ASSERT_EQ(access.size(), 2u);
    EXPECT_EQ(access[0].Param("nik"), "admin");
    EXPECT_EQ(access[0].Param("deviceid"), "123");
    EXPECT_EQ(access[0].Param("apptp"), "1");
    EXPECT_EQ(access[0].Param("clientsyncversion"), "1.0.0");
    EXPECT_EQ(access[1].Param("nik"), "dev1");
    EXPECT_EQ(access[1].Param("deviceid"), "SLS01");
    EXPECT_EQ(access[1].Param("apptp"), "2");
    const auto cleansing = sim.Requests("mobile_dodatacleansing");
    ASSERT_EQ(cleansing.size(), 1u);
    EXPECT_EQ(cleansing[0].query, "companycd=C1&plantcd=P1&bacd=B1&salespointcd=S1&slscd=SLS01&stype=3");

    EXPECT_NE(std::find(ui.Statuses().begin(), ui.Statuses().end(), "Cleansing data on server.."), ui.Statuses().end());
    EXPECT_NE(std::find(ui.Statuses().begin(), ui.Statuses().end(), "Download data PRODUK.."), ui.Statuses().end());
    // The last send date on the form shows the last sync moment, 4 March 2026 at 17:00, in the
    // form's own format.
    EXPECT_EQ(form.txtLastSendDT(), "04-Mar-2026 17:00:00");
    ExpectNoSecretShown();
}

TEST_F(OnlineDownloadTest, RepeatedDownloadReplacesRowsByKey)
{
    sim.SetTable("BANK", kBanks);
    ASSERT_TRUE(Download()) << Shown();
    // The second answer holds only B01, so the count staying at 2 shows that rows are replaced by
    // key and that B'02 is kept, not that the table is cleared.
    sim.SetTable("BANK", R"([{"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1","BANKCD":"B01",)"
                         R"("BANKNM":"Bank One Renamed","ACTIVE":"Y"}])");
    ASSERT_TRUE(Download()) << Shown();
    EXPECT_EQ(Count("BANK"), 2);
    EXPECT_EQ(Scalar("select BANKNM from BANK where BANKCD = 'B01'"), "Bank One Renamed");
}

TEST_F(OnlineDownloadTest, EmptyTableStoresNothingAndTheRunGoesOn)
{
    // A row the service never sends shows whether an empty answer clears the table.
    site.Db().Exec("insert into BANK (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, BANKCD, ACTIVE) "
                   "values ('C1','P1','B1','S1','OLD','Y')");
    sim.SetTable("BANK", "[]");
    // An array that holds only blanks is also treated as empty.
    sim.SetTable("PRODUK", "  [ ]  ");
    ASSERT_TRUE(Download()) << Shown();
    // The OLD row survives, and all 73 tables are still requested, so an empty table neither
    // clears stored rows nor ends the run.
    EXPECT_EQ(Count("BANK"), 1);
    EXPECT_EQ(TablesRequested().size(), 73u);
}

TEST_F(OnlineDownloadTest, ResetLevelFromTheServiceResetsMasterDataAndDownloadsFromTheStart)
{
    site.Db().Exec("insert into BANK (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, BANKCD, ACTIVE) "
                   "values ('C1','P1','B1','S1','OLD','Y')");
    // Sets the service's levels to 5 and 2, while the stored reset version is 4; the higher reset
    // level starts a reset.
    sim.SetLevels(5, 2);
    sim.SetTable("BANK", kBanks);
    ASSERT_TRUE(Download()) << Shown();
    EXPECT_EQ(Scalar("select mobile_reset_version from Version"), "5");
    // After a reset the last send date drops to 1 January 1900, so every ordinary table is fetched
    // from the start.
    EXPECT_EQ(form.txtLastSendDT(), "01-Jan-1900 00:00:00");
    EXPECT_EQ(Scalar("select count(*) from BANK where BANKCD = 'OLD'"), "0");
    EXPECT_EQ(Count("BANK"), 2);
    // The reset status appears three times during one run.
    EXPECT_EQ(std::count(ui.Statuses().begin(), ui.Statuses().end(), "Resetting Data..."), 3);
    for (const auto& r : sim.Requests("mobile_get_data")) {
        const bool byLastOpen = r.Param("tablenm") == "CUSTTARGET_V2" || r.Param("tablenm") == "SPHI_V2";
        // The two tables asked for from their own date keep 2026-03-01 even after a reset; every
        // other table goes back to 1900-01-01.
        EXPECT_EQ(r.Param("lastsyncdt"), byLastOpen ? "2026-03-01" : "1900-01-01");
    }
}

TEST_F(OnlineDownloadTest, FailedResetKeepsTheOldLevelAndFailedCleaningKeepsTheResult)
{
    // Dropping the two back-end functions makes the master data reset and the inactive-row
    // cleaning fail, while the run still succeeds.
    site.Db().Exec("drop function dbo.pelloran_resetmasterdata()");
    site.Db().Exec("drop function dbo.pelloran_cleaning_inactive(text, text)");
    sim.SetLevels(5, 2);
    ASSERT_TRUE(Download()) << Shown();
    // The next download tries the reset again, so the level stays and the run stays incremental.
    EXPECT_EQ(Scalar("select mobile_reset_version from Version"), "4");
    EXPECT_EQ(form.txtLastSendDT(), "04-Mar-2026 17:00:00");
    EXPECT_EQ(sim.Requests("mobile_get_data").front().Param("lastsyncdt"), "2026-03-04");
    // Exactly two statuses start with "Error ", which fits one for the failed reset and one for
    // the failed cleaning.
    EXPECT_EQ(std::count_if(ui.Statuses().begin(), ui.Statuses().end(),
                            [](const std::string& s) { return s.rfind("Error ", 0) == 0; }),
              2);
}

TEST_F(OnlineDownloadTest, SoModeSendsThePrefixedDeviceCode)
{
    // SO mode takes the salesman type from usersDevice, here 2, and copies it into the engine
    // state.
    site.Db().Exec("update usersDevice set STYPE = '2'");
    ASSERT_TRUE(Download(1));
    EXPECT_EQ(state.STYPE, "2");
    // In SO mode the device check and every table request use the device code prefixed with the
    // type, SO_2-SLS01, while cleansing gets the bare salesman code together with the type.
    EXPECT_EQ(sim.Requests("mobile_get_syncauthnik3").at(1).Param("deviceid"), "SO_2-SLS01");
    EXPECT_EQ(sim.Requests("mobile_dodatacleansing").at(0).Param("slscd"), "SLS01");
    EXPECT_EQ(sim.Requests("mobile_dodatacleansing").at(0).Param("stype"), "2");
    const auto tables = TablesRequested();
    // SO mode asks for only these seven tables, in this order.
    EXPECT_EQ(tables, (std::vector<std::string>{"BRANDMASTER", "PRODUK", "MSALES2", "MSETTINGS", "STKOPNAME",
                                                "CANCELREASON", "GENERALSETTINGS"}));
    for (const auto& r : sim.Requests("mobile_get_data")) {
        EXPECT_EQ(r.Param("slscd"), "SO_2-SLS01");
    }
}

// Each decision of the checks that stops the run before any table is fetched.
TEST_F(OnlineDownloadTest, ChecksStopTheRunWithTheirMessage)
{
    // Header and reason that start a refused operator check; each case adds its own reason after
    // them.
    const std::string denied = "[LUMO Access]\r\nAccess Denied to connect to LUMO Online\r\n";
    // An answer holding only key 100 grants access but reports no levels.
    const std::string granted = R"({"response":[{"key":"100","value":"ok"}]})";
    struct Case {
        std::string name;
        std::function<void()> setup;
        std::string text;
        int style;
        std::string title;
    };
    // Each case changes one thing from a passing setup and expects exactly one message, with its
    // text, style and title, and no extra table request.
    const std::vector<Case> cases = {
        {"operator refused", [&] { sim.AddOperator("admin", "other"); }, denied + "Invalid User ID / Password", 16,
         kFailed},
        {"operator walk stops at an unknown key",
         [&] {
             // Key 100 passes and key 300 refuses with its value, "Locked"; the item with key 999
             // after it is never read, because the walk stops at the first key it does not know.
             sim.ScriptNext("mobile_get_syncauthnik3",
                            Plain(R"({"response":[{"key":"100","value":"a"},{"key":"300","value":"Locked"},)"
                                  R"({"key":"999","value":"later"}]})"));
         },
         denied + "Locked", 16, kFailed},
        {"operator answer not JSON", [&] { sim.ScriptNext("mobile_get_syncauthnik3", Plain("maintenance")); },
         "[LUMO Access]\r\nmaintenance", 16, kFailed},
        {"script level differs", [&] { sim.SetLevels(4, 3); }, "Harap dicek, ada script Pelloran yg belum dijalankan",
         64, "Info"},
        {"only grants leave both levels at 0", [&] { sim.ScriptNext("mobile_get_syncauthnik3", Plain(granted)); },
         "Harap dicek, ada script Pelloran yg belum dijalankan", 64, "Info"},
        {"device refused by a level item",
         [&] {
             // The first scripted answer grants the operator check with levels 4 and 2. The second
             // answers the device check with level item 201 alone, and the message shows that
             // item's value, 4.
             sim.ScriptNext("mobile_get_syncauthnik3",
                            Plain(R"({"response":[{"key":"201","value":"4"},{"key":"202","value":"2"}]})"));
             sim.ScriptNext("mobile_get_syncauthnik3", Plain(R"({"response":[{"key":"201","value":"4"}]})"));
         },
         "[Device Access]\r\nAccess Denied to connect to LUMO Online\r\n4", 16, kFailed},
        {"start date before the server's", [&] { sim.SetServerTime("2026-03-06T00:00:01"); },
         "[Server Time]\r\nYour Date Time < Server Time\r\nServer time is 2026-03-06T00:00:01", 16, kFailed},
        {"no server time", [&] { sim.ScriptNext("get_servertime", Plain("[]")); },
         "[Server Time]\r\nThe problem occurred when getting the server time.", 16, kFailed},
        {"later item of the server time",
         [&] {
             // Of two items, the second carries a later date, and the message shows that item's
             // value, b.
             sim.ScriptNext("get_servertime", Plain(R"([{"servertime":"2026-03-04T08:00:00","value":"a"},)"
                                                    R"({"servertime":"2026-03-07T08:00:00","value":"b"}])"));
         },
         "[Server Time]\r\nYour Date Time < Server Time\r\nb", 16, kFailed},
        {"cleansing in the wrong case", [&] { sim.ScriptNext("mobile_dodatacleansing", Plain("\"success\"")); },
         "Error Cleaning data on server success", 16, kFailed},
        {"empty salesman code without a credential row", [&] { form.txtSLSANDR(""); },
         "No device user is registered for salesman '' at this sales point", 0, ""},
        {"empty salesman code",
         [&] {
             // With a credential row for the empty code, the run gets as far as the salesman
             // check, which asks for the code and moves focus to it.
             site.Db().Exec("insert into usersDevice (DevID, SLSCD, Devices, Companycd, Plantcd, BACD, "
                            "Salespointcd, USERID, PASSWORD) values ('D9','','ANDROID','C1','P1','B1','S1','u','p')");
             form.txtSLSANDR("");
         },
         "Please Fill in the Salesman Code", 64, "Information"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same passing setup, so an earlier case's setup cannot leak
        // into it.
        sim.ClearScripts();
        sim.AddOperator("admin", kPassword);
        sim.SetLevels(4, 2);
        sim.SetServerTime("2026-03-05T10:00:00");
        form.txtSLSANDR("SLS01");
        ui.Clear();
        // Requests build up across cases, so the count before each run is the baseline for "no
        // table fetched".
        const size_t before = sim.Requests("mobile_get_data").size();
        c.setup();
        EXPECT_FALSE(Download());
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text, c.text);
        EXPECT_EQ(ui.Messages()[0].style, c.style);
        EXPECT_EQ(ui.Messages()[0].title, c.title);
        EXPECT_EQ(sim.Requests("mobile_get_data").size(), before);
        ExpectNoSecretShown();
    }
    // Only the last case asks for focus, and it does so once.
    EXPECT_EQ(ui.FocusRequests(), std::vector<std::string>{"txtSLSANDR"});
    // The credential row for the empty code is removed so it cannot match in later runs.
    site.Db().Exec("delete from usersDevice where DevID = 'D9'");
    // A start date equal to the server's and a quoted SUCCESS pass.
    sim.ClearScripts();
    form.txtSLSANDR("SLS01");
    // A server time of 23:59:59 on the same day as the start date passes, so the comparison is by
    // date, not by moment.
    sim.SetServerTime("2026-03-05T23:59:59");
    ASSERT_TRUE(Download()) << Shown();
}

TEST_F(OnlineDownloadTest, SendSideCleaningHasRunWhenAccessIsRefused)
{
    // A Visit row for the salesman shows whether cleaning on the send side has run.
    site.Db().Exec("insert into Visit (VISITNO, SLSCD) values ('V1', 'SLS01')");
    sim.AddOperator("admin", "another password");
    EXPECT_FALSE(Download());
    // The Visit row is gone even though access was refused, and no server time was asked for, so
    // that cleaning runs before the access checks stop the run.
    EXPECT_EQ(Count("Visit"), 0);
    EXPECT_EQ(sim.Requests("get_servertime").size(), 0u);
}

TEST_F(OnlineDownloadTest, ServiceErrorInATableAnswerEndsTheRun)
{
    const std::string error = "Error: [LUMO Service] table BANK is not available";
    // The error text arrives as a Base64 string in quotes, and the message shows it decoded.
    sim.ScriptNext("mobile_get_data", Plain("\"" + Base64EncodeBytes(error) + "\""));
    EXPECT_FALSE(Download());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, error);
    // The run ends at the first table instead of going on to the others.
    EXPECT_EQ(TablesRequested(), std::vector<std::string>{"BANK"});
}

TEST_F(OnlineDownloadTest, DamagedTableAnswersAreFailuresAndStoreNothing)
{
    struct Case {
        std::string name;
        Answer answer;
    };
    // Four damaged answers: a body that is not Base64, Base64 of bytes that are not gzip, an HTTP
    // status of 500, and a payload whose JSON record breaks off after a name.
    const std::vector<Case> cases = {
        {"not Base64", Plain("\"%%% not a payload %%%\"")},
        {"Base64 of no gzip data", Plain("\"" + Base64EncodeBytes("just some bytes, nothing compressed here") + "\"")},
        {"HTTP error status", Plain(WebServiceSimulator::EncodePayload("[]"), 500)},
        {"broken record", Plain(WebServiceSimulator::EncodePayload(R"([{"BANKCD":"X1","BANKNM":}])"))},
    };
    sim.SetTable("BANK", kBanks);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        sim.ClearScripts();
        const size_t before = sim.Requests("mobile_get_data").size();
        sim.ScriptNext("mobile_get_data", c.answer);
        EXPECT_FALSE(Download());
        EXPECT_FALSE(ui.Messages().empty());
        // Each damaged answer ends the run after exactly one table request.
        EXPECT_EQ(sim.Requests("mobile_get_data").size(), before + 1);
        // BANK stays empty even though kBanks is set, because the scripted answer replaces the
        // first table answer.
        EXPECT_EQ(Count("BANK"), 0);
    }
}

// A damaged or incomplete answer of a check stops the run before the master data is reset
// and before any table is fetched; the operator sees which answer it was.
TEST_F(OnlineDownloadTest, DamagedCheckAnswersStopTheRunBeforeAnyChange)
{
    site.Db().Exec("insert into BANK (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, BANKCD, ACTIVE) "
                   "values ('C1','P1','B1','S1','OLD','Y')");
    const std::string granted = R"({"response":[{"key":"201","value":"4"},{"key":"202","value":"2"}]})";
    struct Case {
        std::string name;
        std::string endpoint;
        std::string answer;
        std::string shown;
    };
    const std::string noTime = "[Server Time]\r\nThe problem occurred when getting the server time.";
    const std::vector<Case> cases = {
        {"operator answer cut off", "mobile_get_syncauthnik3", R"({"response": [ {"key": "100", "value": )", ""},
        {"operator answer cut off inside a level", "mobile_get_syncauthnik3",
         R"({"response":[{"key":"201","value":"5"},{"key":"202","val)", ""},
        {"operator item without a value", "mobile_get_syncauthnik3", R"({"response":[{"key":"100"}]})", ""},
        {"operator answer with no items", "mobile_get_syncauthnik3", R"({"response":[]})", ""},
        {"operator answer without a response list", "mobile_get_syncauthnik3", R"({"status":"ok"})", ""},
        {"device answer cut off", "mobile_get_syncauthnik3", R"({"response":[{"key":"100","value":"Acc)", ""},
        {"server time cut off", "get_servertime", R"([{"servertime":"2026-03-05T10:00:00","value":"a"},{"serv)",
         noTime},
        {"server time item without its time", "get_servertime", R"([{"value":"a"}])", noTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearScripts();
        ui.Clear();
        // Cases named "device..." first need the operator check to pass, so that the damaged
        // answer hits the device check instead.
        const bool device = c.name.rfind("device", 0) == 0;
        if (device) {
            sim.ScriptNext("mobile_get_syncauthnik3", Plain(granted));
        }
        sim.ScriptNext(c.endpoint, Plain(c.answer));
        EXPECT_FALSE(Download());
        ASSERT_EQ(ui.Messages().size(), 1u);
        // When a case gives no text of its own, the message is the damaged answer as it came,
        // after the header of the check it answered.
        const std::string shown =
            !c.shown.empty() ? c.shown : (device ? "[Device Access]\r\n" : "[LUMO Access]\r\n") + c.answer;
        EXPECT_EQ(ui.Messages()[0].text, shown);
        EXPECT_EQ(ui.Messages()[0].style, 16);
        // The reset version, the OLD row, and the absence of any table or cleansing request
        // together show that the run stopped before it changed anything.
        EXPECT_EQ(Scalar("select mobile_reset_version from Version"), "4");
        EXPECT_EQ(Scalar("select count(*) from BANK where BANKCD = 'OLD'"), "1");
        EXPECT_TRUE(sim.Requests("mobile_get_data").empty());
        EXPECT_TRUE(sim.Requests("mobile_dodatacleansing").empty());
    }
}

// A table answer is stored whole or not at all: a damaged answer or a record the back end
// refuses leaves the table as it was, and the run fails with a message.
TEST_F(OnlineDownloadTest, FailedTableStaysAsItWas)
{
    const std::string loc = R"("COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1")";
    const std::string renamed = "{" + loc + R"(,"BANKCD":"B01","BANKNM":"Renamed","ACTIVE":"Y"})";
    const std::string added = "{" + loc + R"(,"BANKCD":"B09","BANKNM":"Added","ACTIVE":"Y"})";
    struct Case {
        std::string name;
        std::string json;
    };
    // The first answer is cut 40 characters into the second record, the second has no closing
    // bracket, and the third holds an ACTIVE value too long for its column.
    const std::vector<Case> cases = {
        {"cut off inside a record", "[" + renamed + "," + added.substr(0, 40)},
        {"cut off after a record", "[" + renamed + "," + added},
        {"a record the back end refuses",
         "[" + renamed + "," + added + ",{" + loc + R"(,"BANKCD":"B10","ACTIVE":"far too long for the column"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a single row named "Old name", so any partial store would show as
        // a renamed row or a second row.
        site.Db().Exec("delete from BANK");
        site.Db().Exec("insert into BANK (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, BANKCD, BANKNM, ACTIVE) "
                       "values ('C1','P1','B1','S1','B01','Old name','Y')");
        ui.Clear();
        sim.ClearScripts();
        sim.ScriptNext("mobile_get_data", Plain("\"" + WebServiceSimulator::EncodePayload(c.json) + "\""));
        EXPECT_FALSE(Download());
        EXPECT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(Count("BANK"), 1);
        EXPECT_EQ(Scalar("select BANKNM from BANK where BANKCD = 'B01'"), "Old name");
        // BANK is the last table asked for, so the run ends at the failing table.
        EXPECT_EQ(TablesRequested().back(), "BANK");
    }
}

// A large answer is stored in the order of its records: when a key comes again, the later
// record wins, across however many records the back end is handed at once. Quotes,
// backslashes and braces in values arrive as sent.
TEST_F(OnlineDownloadTest, LargeTableKeepsTheLastRecordOfEachKey)
{
    // With 4500 records over 1000 keys, each key comes 4 or 5 times, so later records must
    // overwrite earlier ones across however many batches the back end is handed.
    const long records = 4500;
    const long keys = 1000;
    std::string json = "[";
    for (long i = 0; i < records; ++i) {
        json += std::string(i ? "," : "") +
                R"({"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1","BANKCD":"K)" +
                std::to_string(i % keys) + R"(","BANKNM":"n)" + std::to_string(i) +
                R"( \"q\" \\ {x}","ACTIVE":"Y"})";
    }
    sim.SetTable("BANK", json + "]");
    ASSERT_TRUE(Download()) << Shown();
    EXPECT_EQ(Count("BANK"), keys);
    // Key K7 comes at records 7, 1007, 2007, 3007 and 4007, so the last one, n4007, must win.
    EXPECT_EQ(Scalar("select BANKNM from BANK where BANKCD = 'K7'"), "n4007 \"q\" \\ {x}");
    // For key k the last record is k + 4000 when k is below 500 (k + 4000 < 4500) and k + 3000
    // otherwise; for example K7 gets n4007 and K600 gets n3600. The count must equal all 1000
    // keys.
    EXPECT_EQ(Scalar("select count(*) from BANK where split_part(BANKNM, ' ', 1) = "
                     "'n' || (substr(BANKCD, 2)::int + 3000 + case when substr(BANKCD, 2)::int < 500 then 1000 "
                     "else 0 end)"),
              std::to_string(keys));
}

// An answer of several MiB whose texts hold tabs, CR LF, runs of blanks, apostrophes, escaped
// quotes and braces at every offset of their values, between layout that is cleaned away: every
// value is stored as the service sent it, however the answer is worked through. Raw tabs, CRs
// and LFs inside a text (not valid JSON, yet sent by some services) are kept as they are.
TEST_F(OnlineDownloadTest, LargeAnswerStoresEveryCharacterOfEveryValue)
{
    struct Piece {
        std::string json;  // as the service writes it inside a string
        std::string value; // as it must be stored
    };
    const std::vector<Piece> escaped = {
        {"\\t", "\t"}, {"\\r\\n", "\r\n"}, {"\\n", "\n"}, {"\\r", "\r"}, {"\\\"", "\""}, {"\\\\", "\\"},
    };
    const std::vector<Piece> raw = {
        {"\t", "\t"}, {"\r\n", "\r\n"}, {"\n", "\n"}, {"\r", "\r"}, {"\t\r\n", "\t\r\n"}, {" \r\n ", " \r\n "},
    };
    const std::vector<Piece> common = {
        {"  ", "  "},   {"   ", "   "}, {"'", "'"},       {"''", "''"}, {"\\\" ", "\" "}, {"}", "}"},
        {"]", "]"},     {"{", "{"},     {"},{", "},{"},   {"x", "x"},   {"\\u00e9", "\xC3\xA9"},
        {"\xC3\xA9", "\xC3\xA9"},       {"\\/", "/"},     {"'\\\"'", "'\"'"},
    };
    struct Case {
        std::string name;
        const std::vector<Piece>& special;
    };
    // Both cases share the common pieces; they differ in whether tabs, CRs and LFs arrive escaped
    // or raw inside the strings.
    for (const Case& c : {Case{"escaped layout characters", escaped}, Case{"raw tabs, CRs and LFs", raw}}) {
        SCOPED_TRACE(c.name);
        std::vector<Piece> pieces = c.special;
        pieces.insert(pieces.end(), common.begin(), common.end());
        // A text of pieces from the `start`th on, after `pad` letters, with leading and trailing
        // blanks now and then, no longer than `limit` characters.
        auto text = [&](size_t start, size_t pad, size_t limit, Piece& out) {
            // Every text starts with pad letters a (0 to 12 of them), which moves each following
            // piece to another offset.
            out = {std::string(pad, 'a'), std::string(pad, 'a')};
            if (start % 3 == 0) {
                out = {"  " + out.json, "  " + out.value};
            }
            for (size_t k = 0; k < pieces.size(); ++k) {
                const Piece& p = pieces[(start + k) % pieces.size()];
                // A piece is added only while the stored value stays at least 2 below the limit,
                // which keeps room for the trailing blanks added below.
                if (out.value.size() + p.value.size() + 2 > limit) {
                    break;
                }
                out.json += p.json;
                out.value += p.value;
            }
            if (start % 4 == 0) {
                out = {out.json + "  ", out.value + "  "};
            }
        };
        std::map<std::string, std::pair<std::string, std::string>> sent;
        std::string json = "[";
        long records = 0;
        // Records are added until the JSON reaches 3.5 MiB (3 × 1024 × 1024 + 512 × 1024 bytes).
        for (; json.size() < 3 * 1024 * 1024 + 512 * 1024; ++records) {
            const std::string key = "K" + std::to_string(records);
            Piece name;
            Piece account;
            // The name starts at piece records and the account at piece records / 7, with
            // different pads, so neighbouring records put different pieces at different offsets.
            text(static_cast<size_t>(records), static_cast<size_t>(records % 13), 90, name);
            text(static_cast<size_t>(records / 7), static_cast<size_t>(records % 5), 30, account);
            // The map keeps the stored value expected for each key; keys are unique, so no record
            // is overwritten.
            sent[key] = {name.value, account.value};
            // Layout between the tokens, which is cleaned away.
            json += std::string(records ? ",\r\n\t" : "\t") + R"({"COMPANYCD":"C1", "PLANTCD" :  "P1",)" +
                    "\r\n\t\"BACD\":\"B1\",\"SALESPOINTCD\":\"S1\",\"BANKCD\":\"" + key + "\",  \"BANKNM\":  \"" +
                    name.json + "\",\t\"ACCOUNTNO\":\"" + account.json + "\",\"ACTIVE\":\"Y\"}";
        }
        json += "\r\n]";
        site.Db().Exec("delete from BANK");
        ui.Clear();
        sim.SetTable("BANK", json);
        ASSERT_TRUE(Download()) << Shown();

        const auto rows = site.Db().Query("select BANKCD, BANKNM, ACCOUNTNO from BANK");
        EXPECT_EQ(rows.size(), sent.size());
        long altered = 0;
        for (const auto& row : rows) {
            const auto expected = sent.find(row.at(0));
            ASSERT_NE(expected, sent.end()) << row.at(0);
            // Mismatches are counted, and only the first three are reported field by field, which
            // keeps the output short on a large answer.
            if (row.at(1) != expected->second.first || row.at(2) != expected->second.second) {
                if (altered++ < 3) { // the first few show how
                    EXPECT_EQ(row.at(1), expected->second.first) << row.at(0);
                    EXPECT_EQ(row.at(2), expected->second.second) << row.at(0);
                }
            }
        }
        EXPECT_EQ(altered, 0) << "of " << records << " records";
    }
}

// A compact JSON text with `layout` between every two of its tokens (strings are kept whole).
std::string Laid(const std::string& compact, const std::string& layout)
{
    // Outside strings, layout goes before each structural character and after each one, except at
    // the very start. For example {"a":1} with a blank as layout becomes { "a" : 1 }.
    const auto structural = [](char c) { return std::string_view("{}[]:,").find(c) != std::string_view::npos; };
    std::string out;
    bool inString = false;
    bool escaped = false;
    bool afterStructural = false;
    for (const char c : compact) {
        // Inside a string every character is copied as it is; a backslash marks the next character
        // as escaped, so an escaped quote does not end the string.
        if (inString) {
            out += c;
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (!out.empty() && (afterStructural || structural(c))) {
            out += layout;
        }
        out += c;
        afterStructural = structural(c);
        // A quote outside a string opens one, and the characters of that string are then handled
        // by the branch above.
        inString = c == '"';
    }
    return out;
}

// A table answer: the records (compact objects) in an array, with layout around them.
struct AnswerLayout {
    std::string name;
    std::string lead;   // before "["
    std::string open;   // after "["
    std::string before; // between an object and the comma after it
    std::string after;  // between a comma and the next object
    std::string close;  // before "]"
    std::string inner;  // between every two tokens inside an object
    std::string trail;  // after "]"

    // Records are joined with before, a comma and after, and each record gets inner between its
    // tokens; with every field empty this gives the compact answer.
    std::string Answer(const std::vector<std::string>& records) const
    {
        std::string out = lead + "[" + open;
        for (size_t i = 0; i < records.size(); ++i) {
            out += (i ? before + "," + after : "") + Laid(records[i], inner);
        }
        return out + close + "]" + trail;
    }
};

// Whatever layout the service gives its table answer (blanks, tabs, CRs and LFs wherever JSON
// allows them, in any number), the records are stored exactly as from the compact answer:
// texts, numbers, dates, nulls and nested values, and the layout inside texts is kept.
TEST_F(OnlineDownloadTest, TableAnswersInAnyLayoutStoreAsTheCompactAnswer)
{
    const std::string loc = R"({"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1",)";
    // CN1 has blanks, an escaped tab, CR LF, commas, braces, brackets and quotes in NOTE, a null,
    // and both a number and a text amount. CN2 has a nested NOTE object. CN3 has a raw tab in
    // CUSTCD and an array as NOTE.
    const std::vector<std::string> records = {
        loc +
            R"("CNNO":"CN1","CNDT":"2026-03-05","CUSTCD":"  two  lead","SLSCD":"SLS01","INVNO":null,)"
            R"("CNAMOUNT":1234.5,"BALANCE":"-7.25","NOTE":"a  b\tc\r\nd , e } f ] \"g\" ")" +
            "}",
        loc + R"("CNNO":"CN2","CNDT":"2026-03-06 10:20:30","CUSTCD":"x","CNAMOUNT":-0.25,)" +
            R"("NOTE":{"x":[1,"a  b",{"y":null}],"z":"  "}})",
        loc + "\"CNNO\":\"CN3\",\"CNAMOUNT\":0,\"BALANCE\":12,\"CUSTCD\":\"raw\ttab\",\"NOTE\":[\"  \",2,true,[]]}",
    };
    const std::vector<AnswerLayout> layouts = {
        {"a blank before a comma", "", "", " ", " ", "", "", ""},
        {"commas leading the lines", "", "\n", "\n", "", "\n", "", ""},
        {"commas leading CR LF lines", "", "\r\n  ", "\r\n  ", " ", "\r\n", "", "\r\n"},
        {"blanks and a line break before ]", "", "", "", "", "   \n", "", ""},
        {"a line break before [", "\n", "", "", "", "", "", ""},
        {"blanks around : and inside nested values", "", "", "", "", "", " ", ""},
        {"indented over CR LF lines", "", "\r\n    ", "", "\r\n    ", "\r\n", "\r\n        ", "\r\n"},
        {"indented over LF lines with tabs", "\n", "\n\t", "", "\n\t", "\n", "\n\t\t", "\n"},
        {"lone CRs", "\r", "\r", "\r", "\r", "\r", "\r", "\r"},
        {"runs of blanks, odd and even", "  ", "   ", "    ", "     ", "  ", "   ", "    "},
        {"every kind mixed", " \t\r\n", "\n\r \t", "\r\r\n\n ", " \n \r", "\t \r\n\n", "\n \r\t ", "\r\n\r\n"},
    };

    sim.SetTable("CN", AnswerLayout{"compact", "", "", "", "", "", "", ""}.Answer(records));
    ASSERT_TRUE(Download()) << Shown();
    // The rows stored from the compact answer are the reference every layout below must reproduce
    // exactly.
    const std::vector<std::string> compact = CnRows();
    ASSERT_EQ(compact.size(), 3u);
    // The compact answer itself stores the values as sent.
    EXPECT_EQ(Scalar("select NOTE from CN where CNNO = 'CN1'"), "a  b\tc\r\nd , e } f ] \"g\" ");
    EXPECT_EQ(Scalar("select CUSTCD from CN where CNNO = 'CN1'"), "  two  lead");
    // The nested NOTE comes back as JSON text with a blank after each colon and comma, while the
    // blanks inside its strings stay.
    EXPECT_EQ(Scalar("select NOTE from CN where CNNO = 'CN2'"), R"({"x": [1, "a  b", {"y": null}], "z": "  "})");
    EXPECT_EQ(Scalar("select CUSTCD from CN where CNNO = 'CN3'"), "raw\ttab");

    for (const AnswerLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        site.Db().Exec("delete from CN");
        ui.Clear();
        sim.SetTable("CN", layout.Answer(records));
        ASSERT_TRUE(Download()) << Shown();
        EXPECT_TRUE(ui.Messages().empty());
        // Every layout must yield the same row texts, in key order, as the compact answer.
        EXPECT_EQ(CnRows(), compact);
    }

    // An empty array in any layout stores nothing, and the run goes on.
    site.Db().Exec("insert into BANK (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, BANKCD, ACTIVE) "
                   "values ('C1','P1','B1','S1','OLD','Y')");
    // Empty arrays with line breaks, tabs, blanks and lone CRs in and around them.
    for (const std::string empty : {"[\n]", "[\r\n]", "\n[\n]\n", " \t\r\n[ \t\r\n ]\r\n", "\r[\r]"}) {
        SCOPED_TRACE(empty);
        ui.Clear();
        sim.SetTable("BANK", empty);
        ASSERT_TRUE(Download()) << Shown();
        // The OLD row stays and the run reaches CUSTDIVOTH, the last table.
        EXPECT_EQ(Count("BANK"), 1);
        EXPECT_EQ(TablesRequested().back(), "CUSTDIVOTH");
    }
}

// A large answer whose layout changes from record to record, so that runs of blanks, tabs, CRs
// and LFs fall on every offset of every piece the answer is worked in (the text as received,
// inflated, cut, and handed to the back end in batches of records), stores as the compact one.
TEST_F(OnlineDownloadTest, LargeAnswerInAnyLayoutStoresAsTheCompactAnswer)
{
    const std::vector<std::string> kinds = {" ", "\t", "\r\n", "\n", "\r", " \n", "\n\r", "\t \r\n"};
    // A run of (i × 7 + salt) mod 11 layout pieces taken from kinds, starting at a shifted
    // position; for example i = 1 and salt = 3 gives 10 pieces.
    auto layout = [&](size_t i, size_t salt) {
        std::string out;
        for (size_t k = 0; k < (i * 7 + salt) % 11; ++k) {
            out += kinds[(i + k + salt) % kinds.size()];
        }
        return out;
    };
    std::vector<std::string> records;
    std::string laid = layout(1, 3) + "[";
    for (size_t i = 0; laid.size() < 3 * 1024 * 1024 + 256 * 1024; ++i) {
        const std::string n = std::to_string(i);
        // Texts with layout characters of their own at shifting offsets.
        const std::string note = std::string(i % 9, 'n') + "  \\t " + layout(i, 5).substr(0, 6) + " x";
        std::string note2;
        for (const char c : layout(i, 2)) {
            note2 += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
        }
        records.push_back(R"({"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1","CNNO":"CN)" + n +
                          R"(","CNDT":"2026-03-05","CUSTCD":" c )" + n + R"( ","CNAMOUNT":)" + std::to_string(i % 97) +
                          ".5,\"BALANCE\":null,\"NOTE\":\"" + note + "|" + note2 + "\"}");
        // Some stretches of records carry long runs of line breaks inside, which stay in the
        // record texts: the back end is then handed fewer records at once than elsewhere.
        const std::string inner = i % 1000 >= 200 && i % 1000 < 900 ? std::string(40 + i % 9, '\n') : layout(i, 0);
        laid += (i ? layout(i, 1) + "," + layout(i, 4) : layout(i, 6)) + Laid(records.back(), inner);
    }
    laid += layout(records.size(), 2) + "]" + layout(records.size(), 7);
    // More than 2000 records are needed so the answer spans many pieces and batches.
    ASSERT_GT(records.size(), 2000u);

    std::string compact = "[";
    for (size_t i = 0; i < records.size(); ++i) {
        compact += (i ? "," : "") + records[i];
    }
    // The compact answer of the same records is stored first, as the reference.
    sim.SetTable("CN", compact + "]");
    ASSERT_TRUE(Download()) << Shown();
    const std::vector<std::string> stored = CnRows();
    ASSERT_EQ(stored.size(), records.size());

    site.Db().Exec("delete from CN");
    sim.SetTable("CN", laid);
    ASSERT_TRUE(Download()) << Shown();
    const std::vector<std::string> again = CnRows();
    ASSERT_EQ(again.size(), stored.size());
    long differ = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        // Rows are compared in key order, and only the first three differences are reported in
        // full.
        if (again[i] != stored[i] && differ++ < 3) { // the first few show how
            EXPECT_EQ(again[i], stored[i]);
        }
    }
    EXPECT_EQ(differ, 0) << "of " << stored.size() << " records";
}

// Query values reach the service as typed, whatever characters they hold.
TEST_F(OnlineDownloadTest, QueryValuesReachTheServiceIntact)
{
    // A login holding #, &, ?, %, + and a blank: each must be encoded in the query so that the
    // decoded value matches.
    const std::string login = "op#1&x?y%z+w v";
    sim.AddOperator(login, kPassword);
    state.OperatorLogin.LoginUser = login;
    ASSERT_TRUE(Download()) << Shown();
    const auto access = sim.Requests("mobile_get_syncauthnik3");
    ASSERT_EQ(access.size(), 2u);
    // Value compares the value as the service decodes it, not the raw query text.
    EXPECT_EQ(access[0].Value("nik"), login);
    EXPECT_EQ(access[0].Value("deviceid"), "123");
    EXPECT_EQ(access[0].Value("apptp"), "1");
    EXPECT_EQ(access[0].Value("clientsyncversion"), "1.0.0");
}

// The operator's password travels as Base64 in both access checks; a server that reads the
// query as standard servers do ("+" a blank, "%XX" decoded) gets back the exact Base64 text,
// whichever of "+", "/" and "=" it holds.
TEST_F(OnlineDownloadTest, EveryOperatorPasswordReachesTheAccessChecks)
{
    // Each case registers its password, and both access requests of that run must carry the
    // expected Base64 text.
    for (const auto& c : test::kBase64ReservedPasswords) {
        SCOPED_TRACE(c.password);
        ui.Clear();
        sim.AddOperator("admin", c.password);
        state.OperatorLogin.LoginPassword = c.password;
        // Requests build up across cases, so this run's two access requests start at this index.
        const size_t before = sim.Requests("mobile_get_syncauthnik3").size();
        ASSERT_TRUE(Download()) << Shown();
        const auto access = sim.Requests("mobile_get_syncauthnik3");
        ASSERT_EQ(access.size(), before + 2);
        EXPECT_EQ(access[before].Value("password"), c.base64);
        EXPECT_EQ(access[before + 1].Value("password"), c.base64);
    }
}

TEST_F(OnlineDownloadTest, TransportFailuresAndTimeOutsAreFailures)
{
    // A stall limit of 1 is written to the settings file for this site before the run reads it.
    ASSERT_TRUE(IniFile::Write(site.Paths().SettingIni(), "Drovetta", "StallTimeout", "1"));
    Answer slow = Plain("[]");
    // The server time answer is held back for 4000 ms, longer than the stall limit allows, so the
    // run treats it as a failure.
    slow.delay = std::chrono::milliseconds(4000);
    sim.ScriptNext("get_servertime", slow);
    EXPECT_FALSE(Download());
    ASSERT_EQ(ui.Messages().size(), 1u);
    // The message names the endpoint that failed.
    EXPECT_NE(ui.Messages()[0].text.find("get_servertime"), std::string::npos) << ui.Messages()[0].text;
    ExpectNoSecretShown();

    ui.Clear();
    // No service answers at this address, so the run fails on the transport and still shows no
    // secret.
    form.txtServiceURL("http://127.0.0.1:1/");
    EXPECT_FALSE(Download());
    ASSERT_EQ(ui.Messages().size(), 1u);
    ExpectNoSecretShown();
}

} // namespace
} // namespace drovetta
