/*
 * Runs the upload's SendOnlineData end to end against a web service simulator and a real back-end
 * database prepared by the UploadSite fixture. A run makes two access checks on
 * mobile_get_syncauthnik2, first for the operator and then for the device. It then posts each
 * non-empty table of the role's list to Mobile_SendData, and finally calls mobile_senddataprocess
 * to close the run. The tests script the simulator's next answers per endpoint and check the
 * recorded requests, statuses and messages. They show that a refusal at any step stops the later
 * ones and that no secret is ever shown.
 */
#include "foundation/text/Base64Core.h"
#include "sync/online/upload/UploadTables.h"
#include "tests/fixtures/websim/OperatorPasswords.h"
#include "tests/fixtures/websim/TinyProxy.h"
#include "tests/upload/UploadSite.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace drovetta {
namespace {

using test::WebServiceSimulator;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Builds a scripted answer holding only a body and an optional delay before it is sent; the status
// keeps the Answer type's default.
WebServiceSimulator::Answer Text(const std::string& body, std::chrono::milliseconds delay = 0ms)
{
    WebServiceSimulator::Answer answer;
    answer.body = body;
    answer.delay = delay;
    return answer;
}

// Keeps the statuses that begin with the 12-character "Upload data " and cuts that prefix and the
// last two characters, so a 19-character status yields a 5-character table name such as Sales.
std::vector<std::string> UploadStatuses(const test::RecordingUi& ui)
{
    std::vector<std::string> tables;
    for (const auto& status : ui.Statuses()) {
        if (status.rfind("Upload data ", 0) == 0) {
            tables.push_back(status.substr(12, status.size() - 14));
        }
    }
    return tables;
}

class OnlineUploadTest : public test::UploadSite {
protected:
    // Rows in three tables: plain text with characters JSON and the code page care about, a
    // row whose fields are all Null, dates and exact decimals, and TGTBanded's filter.
    void FillTransactions()
    {
        // The doubled quote in SQL stores one apostrophe; the name also holds a UTF-8 é, double
        // quotes, a backslash and a percent sign, which the JSON must carry through.
        site.Db().Exec("insert into Sales (COMPANYCD, PLANTCD, SLSCD, SLSNM, STYPE) values "
                       "('C1', 'P1', 'SLS01', 'Caf\xC3\xA9 \"O''Brien\" \\ 50%', '3')");
        // Every other column defaults to Null, so this row uploads as an empty object.
        site.Db().Exec("insert into Sales (COMPANYCD) values (null)");
        site.Db().Exec("insert into Orders (COMPANYCD, ORDERNO, ORDERDT, SLSCD, TOTALAMOUNT) values "
                       "('C1', 'O-1', '2024-03-05 10:20:30', 'SLS01', 1234.50)");
        // Only K1 has a non-blank simpan; the empty and the Null rows fail the table's filter and
        // are not sent.
        site.Db().Exec("insert into TGTBanded (SLSCD, CUSTCD, simpan) values "
                       "('SLS01', 'K1', '1'), ('SLS01', 'K2', ''), ('SLS01', 'K3', null)");
    }

    std::map<std::string, std::string> UploadedJson() const
    {
        std::map<std::string, std::string> json;
        // A later upload of the same table replaces an earlier one in the map.
        for (const auto& upload : sim.Uploads()) {
            json[upload.table] = upload.json;
        }
        return json;
    }
};

TEST_F(OnlineUploadTest, SalesmanSendsEachNonEmptyTableAndClosesTheRun)
{
    FillTransactions();
    EXPECT_TRUE(Upload().SendOnlineData(0));
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;

    // Every table of the salesman list gets a status, even those without rows.
    EXPECT_EQ(UploadStatuses(ui), UploadTableList("3"));
    EXPECT_EQ(UploadStatuses(ui).size(), 23u);
    EXPECT_EQ(ui.LastStatus(), "Processing Data on Server..");

    const auto uploads = sim.Uploads();
    // Only the three filled tables are posted, in list order.
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].table, "Sales");
    EXPECT_EQ(uploads[1].table, "Orders");
    EXPECT_EQ(uploads[2].table, "TGTBanded");
    for (const auto& upload : uploads) {
        EXPECT_EQ(upload.slscd, "SLS01");
    }
    auto json = UploadedJson();
    // Members are named as the catalogue spells the columns, whatever case the back end reports.
    EXPECT_EQ(json["Sales"], "[{\"COMPANYCD\":\"C1\",\"PLANTCD\":\"P1\",\"SLSCD\":\"SLS01\",\"SLSNM\":\"Caf\xC3\xA9 "
                             "\\\"O'Brien\\\" \\\\ 50%\",\"STYPE\":\"3\"},{}]");
    EXPECT_EQ(json["Orders"], "[{\"COMPANYCD\":\"C1\",\"ORDERNO\":\"O-1\",\"ORDERDT\":\"2024-03-05 10:20:30\","
                              "\"SLSCD\":\"SLS01\",\"TOTALAMOUNT\":\"1234.50\"}]");
    EXPECT_EQ(json["TGTBanded"], "[{\"SLSCD\":\"SLS01\",\"CUSTCD\":\"K1\",\"simpan\":\"1\"}]");

    // The body is the back end's wrapping of the payload, on one line.
    const auto posts = sim.Requests("Mobile_SendData");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].body.find('\r'), std::string::npos);
    EXPECT_EQ(posts[0].body.find('\n'), std::string::npos);
    EXPECT_NE(posts[0].body.find("\"companycd\" : \"C1\""), std::string::npos) << posts[0].body;

    const auto closing = sim.Requests("mobile_senddataprocess");
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].method, "POST");
    // The closing call carries the location codes and the salesman in the query, with flag D and
    // an empty body.
    EXPECT_EQ(closing[0].query, "companycd=C1&plantcd=P1&bacd=B1&salespointcd=S1&slscd=SLS01&flag=D");
    EXPECT_EQ(closing[0].body, "");
    for (const auto& request : sim.Requests()) {
        EXPECT_TRUE(request.authorized) << request.endpoint;
        EXPECT_EQ(request.credentials, std::string(kDeviceUser) + ":" + kDevicePassword);
    }
    ExpectNoSecretShown();
}

TEST_F(OnlineUploadTest, SignaturesTravelAsBase64AndEveryByteSurvives)
{
    std::string signature;
    std::string hex;
    for (int b = 0; b < 256; ++b) {
        static constexpr char kHex[] = "0123456789abcdef";
        signature.push_back(static_cast<char>(b));
        // Each byte becomes two lowercase hex digits: 171 gives a (171 >> 4 = 10) then b (171 & 15
        // = 11).
        hex += {kHex[b >> 4], kHex[b & 15]};
    }
    const std::string png = "\x89PNG\r\n\x1A\n\x00\xFF\x80"s;
    // The column receives all 256 byte values through the back end's hex decode, so the upload
    // must Base64 the raw bytes with no text conversion.
    site.Db().Exec("insert into Orders (COMPANYCD, ORDERNO, TTD) values ('C1', 'O-1', decode('" + hex + "', 'hex'))");
    site.Db().Exec("insert into Payments (COMPANYCD, PAYNO, TTD) values ('C1', 'P-1', '\\x89504e470d0a1a0a00ff80')");
    // A column of the site's own keeps the name the back end gives it.
    site.Db().Exec("alter table Payments add column SiteNote varchar(10)");
    site.Db().Exec("update Payments set SiteNote = 'n'");

    EXPECT_TRUE(Upload().SendOnlineData(0));
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;
    auto json = UploadedJson();
    EXPECT_EQ(json["Orders"],
              "[{\"COMPANYCD\":\"C1\",\"ORDERNO\":\"O-1\",\"TTD\":\"" + Base64EncodeBytes(signature) + "\"}]");
    EXPECT_EQ(json["Payments"],
              "[{\"COMPANYCD\":\"C1\",\"PAYNO\":\"P-1\",\"TTD\":\"iVBORw0KGgoA/4A=\",\"sitenote\":\"n\"}]");
    EXPECT_EQ(Base64DecodeBytes("iVBORw0KGgoA/4A="), png);
}

TEST_F(OnlineUploadTest, OnlyASuccessStatusWithTrueIsAccepted)
{
    // Any 2xx status whose body is TRUE in any letter case is accepted. Any other status shows
    // that status and the body, if there is one. A 200 with another body shows that body as it
    // came.
    struct Case {
        std::string endpoint;
        int status;
        std::string body;
        bool accepted;
        std::string message;
    } cases[] = {
        {"Mobile_SendData", 200, "\"TRUE\"", true, ""},
        {"Mobile_SendData", 201, "\"true\"", true, ""},
        {"Mobile_SendData", 500, "\"TRUE\"", false, "The web service answered HTTP 500: \"TRUE\""},
        {"Mobile_SendData", 404, "\"TRUE\"", false, "The web service answered HTTP 404: \"TRUE\""},
        {"Mobile_SendData", 503, "", false, "The web service answered HTTP 503"},
        {"Mobile_SendData", 200, "\"FALSE\"", false, "\"FALSE\""},
        {"mobile_senddataprocess", 202, "\"TRUE\"", true, ""},
        {"mobile_senddataprocess", 500, "\"TRUE\"", false, "The web service answered HTTP 500: \"TRUE\""},
    };
    FillTransactions();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint + " " + std::to_string(c.status) + " " + c.body);
        ui.Clear();
        sim.ClearScripts();
        // Only the next call to that endpoint gets the scripted answer; later calls are answered
        // as usual.
        sim.ScriptNext(c.endpoint, {c.status, c.body});
        // Counted before the run so that a refused table post can be shown never to reach the
        // closing call.
        const size_t closingBefore = sim.Requests("mobile_senddataprocess").size();
        EXPECT_EQ(Upload().SendOnlineData(0), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(ui.Messages().empty());
            continue;
        }
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text, c.message);
        EXPECT_EQ(ui.Messages()[0].style, MsgOkOnly);
        if (c.endpoint == "Mobile_SendData") {
            // Sales is the first table posted, so a scripted failure there names it.
            EXPECT_EQ(ui.LastStatus(), "Error on send data Sales to Web Service..");
            EXPECT_EQ(sim.Requests("mobile_senddataprocess").size(), closingBefore);
        }
    }
}

TEST_F(OnlineUploadTest, AccessChecksNameTheOperatorAndTheDevice)
{
    site.Db().Exec("delete from usersDevice");
    // The salesman is registered with type 2, which switches the run to the 27-table supervisor
    // list.
    RegisterSalesman("SLS01", "2");
    FillTransactions();
    site.Db().Exec("insert into MSales (SLSCD, SLSNM) values ('SLS01', 'Boss')");
    // The typed code keeps a trailing blank, and so does the device row's SLSCD.
    form.txtSLSANDR("SLS01 ");
    site.Db().Exec("update usersDevice set SLSCD = 'SLS01 '");

    // Flag 1 marks the device id with SO_.
    EXPECT_TRUE(Upload().SendOnlineData(1));
    EXPECT_EQ(state.STYPE, "2");

    const auto checks = sim.Requests("mobile_get_syncauthnik2");
    ASSERT_EQ(checks.size(), 2u);
    // The Base64 of the password, its "=" percent-encoded as every reserved character of a value.
    const std::string password = "T3AzcmF0b3IrU2VjcmV0L3g%3D";
    ASSERT_EQ(Base64EncodeBytes(kOperatorPassword), "T3VtpcH0p9MaE4JtlrS4A8q=");
    // The operator check sends the operator's nik with apptp 1; the second check sends the
    // device's nik with apptp 2.
    EXPECT_EQ(checks[0].query, "companycd=C1&plantcd=P1&bacd=B1&salespointcd=S1&nik=op1&password=" + password +
                                   "&deviceid=123&apptp=1&clientsyncversion=2.5.17");
    // The device check keeps the typed code (its blank) and the SO mark; the upload code has neither.
    EXPECT_EQ(checks[1].query, "companycd=C1&plantcd=P1&bacd=B1&salespointcd=S1&nik=dev01&password=" + password +
                                   "&deviceid=SO_2-SLS01%20&apptp=2&clientsyncversion=2.5.17");

    // MSales, filled above, is posted fourth, after the three transaction tables.
    EXPECT_EQ(UploadStatuses(ui).size(), 27u);
    EXPECT_EQ(UploadStatuses(ui), UploadTableList("2"));
    const auto uploads = sim.Uploads();
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_EQ(uploads[3].table, "MSales");
    for (const auto& upload : uploads) {
        EXPECT_EQ(upload.slscd, "2-SLS01");
    }
    // The 2- prefix comes from the role type, and the typed blank is trimmed from the upload code.
    EXPECT_EQ(sim.Requests("mobile_senddataprocess").at(0).Param("slscd"), "2-SLS01");
}

// The operator's password travels as Base64 in both access checks; a server that reads the
// query as standard servers do ("+" a blank, "%XX" decoded) gets back the exact Base64 text,
// whichever of "+", "/" and "=" it holds.
TEST_F(OnlineUploadTest, EveryOperatorPasswordReachesTheAccessChecks)
{
    FillTransactions();
    for (const auto& c : test::kBase64ReservedPasswords) {
        SCOPED_TRACE(c.password);
        ui.Clear();
        // Each password is registered with the simulator and set as the login before the run.
        sim.AddOperator(kOperator, c.password);
        state.OperatorLogin.LoginPassword = c.password;
        const size_t before = sim.Requests("mobile_get_syncauthnik2").size();
        EXPECT_TRUE(Upload().SendOnlineData(0));
        EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;
        const auto checks = sim.Requests("mobile_get_syncauthnik2");
        ASSERT_EQ(checks.size(), before + 2);
        // The first check of this run is the operator's and the second the device's; both carry
        // the same Base64.
        EXPECT_EQ(checks[before].Value("password"), c.base64);
        EXPECT_EQ(checks[before + 1].Value("password"), c.base64);
    }
}

TEST_F(OnlineUploadTest, OnlyACheckedSoBoxMarksTheDevice)
{
    // Only flag 1 adds SO_; with no rows filled, each run still makes both checks and the closing
    // call.
    for (const auto& [flag, deviceId] : {std::pair{1, "SO_SLS01"}, std::pair{2, "SLS01"}, std::pair{0, "SLS01"}}) {
        sim.ClearScripts();
        const size_t before = sim.Requests("mobile_get_syncauthnik2").size();
        EXPECT_TRUE(Upload().SendOnlineData(flag));
        const auto checks = sim.Requests("mobile_get_syncauthnik2");
        ASSERT_EQ(checks.size(), before + 2);
        EXPECT_EQ(checks.back().Param("deviceid"), deviceId) << flag;
        EXPECT_EQ(sim.Requests("mobile_senddataprocess").back().Param("slscd"), "SLS01") << flag;
    }
}

TEST_F(OnlineUploadTest, RefusedAccessSendsNothing)
{
    // The operator answer must be GRANTED in capitals, quoted or not. Any other answer shows the
    // user refusal, except the version answer, which is shown without its quotes. The device
    // answer is refused when it differs at all, even by a trailing blank.
    const std::string userRefusal = "Access Denied to connect to LUMO Online\r\nInvalid User ID (op1) / Password..";
    const std::string deviceRefusal = "Invalid UserID for personID (SLS01/Salesman)..";
    struct Case {
        std::string operatorAnswer;
        std::string deviceAnswer; // empty: the device check is not reached
        bool granted;
        std::string message;
    } cases[] = {
        {"\"GRANTED\"", "GRANTED", true, ""},
        {"\"granted\"", "", false, userRefusal},
        {"\"INVALID USER\"", "", false, userRefusal},
        {"\"INVALID DROVETTA VERSION: 3.0.0 required\"", "", false, "INVALID DROVETTA VERSION: 3.0.0 required"},
        {"GRANTED", "\"DENIED\"", false, deviceRefusal},
        {"GRANTED", "\"GRANTED \"", false, deviceRefusal},
    };
    FillTransactions();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operatorAnswer + " / " + c.deviceAnswer);
        ui.Clear();
        sim.ClearScripts();
        sim.ScriptNext("mobile_get_syncauthnik2", Text(c.operatorAnswer));
        // The device answer is scripted only when the operator check passes, so a refused case
        // leaves no unused script behind.
        if (!c.deviceAnswer.empty()) {
            sim.ScriptNext("mobile_get_syncauthnik2", Text(c.deviceAnswer));
        }
        const size_t postsBefore = sim.Requests("Mobile_SendData").size();
        EXPECT_EQ(Upload().SendOnlineData(0), c.granted);
        if (c.granted) {
            EXPECT_TRUE(ui.Messages().empty());
            continue;
        }
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text, c.message);
        EXPECT_EQ(ui.Messages()[0].style, MsgCritical);
        EXPECT_EQ(ui.Messages()[0].title, " Access Denied");
        // A refusal comes before any table, so no upload status appears and nothing is posted.
        EXPECT_TRUE(UploadStatuses(ui).empty());
        EXPECT_EQ(sim.Requests("Mobile_SendData").size(), postsBefore);
    }
    ExpectNoSecretShown();
}

TEST_F(OnlineUploadTest, EmptyTablesAreSkippedAndTheRunStillCloses)
{
    // With no rows nothing is posted, yet all 23 tables are announced and the run is still closed.
    EXPECT_TRUE(Upload().SendOnlineData(0));
    EXPECT_EQ(UploadStatuses(ui).size(), 23u);
    EXPECT_TRUE(sim.Requests("Mobile_SendData").empty());
    EXPECT_EQ(sim.Requests("mobile_senddataprocess").size(), 1u);
}

TEST_F(OnlineUploadTest, MissingSalesmanCodeAsksForIt)
{
    form.txtSLSANDR("");
    EXPECT_FALSE(Upload().SendOnlineData(0));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Please Fill in the Salesman Code");
    EXPECT_EQ(ui.Messages()[0].style, MsgInformation);
    EXPECT_EQ(ui.Messages()[0].title, "Information");
    // The salesman box is asked to take focus, and no request is made.
    EXPECT_EQ(ui.FocusRequests(), std::vector<std::string>{"txtSLSANDR"});
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(OnlineUploadTest, RefusedTableStopsTheRunBeforeTheClosingCall)
{
    FillTransactions();
    sim.ScriptNext("Mobile_SendData", Text("\"FALSE\""));
    // The refusal of Sales stops the run, so no later table and no closing call follow.
    EXPECT_FALSE(Upload().SendOnlineData(0));
    EXPECT_EQ(sim.Requests("Mobile_SendData").size(), 1u);
    EXPECT_TRUE(sim.Requests("mobile_senddataprocess").empty());
    EXPECT_EQ(ui.LastStatus(), "Error on send data Sales to Web Service..");
    EXPECT_EQ(UploadStatuses(ui), std::vector<std::string>{"Sales"});
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "\"FALSE\"");
}

TEST_F(OnlineUploadTest, TableThatCannotBeReadStopsTheRunAndKeepsWhatWasPosted)
{
    FillTransactions();
    // Sales is posted before Orders is read; dropping Orders makes its read fail after its status
    // was shown.
    site.Db().Exec("drop table Orders");
    EXPECT_FALSE(Upload().SendOnlineData(0));
    const auto uploads = sim.Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].table, "Sales");
    EXPECT_TRUE(sim.Requests("mobile_senddataprocess").empty());
    EXPECT_EQ(UploadStatuses(ui).back(), "Orders");
    ASSERT_EQ(ui.Messages().size(), 1u);
    // The back end's error text names the table in lowercase.
    EXPECT_NE(ui.Messages()[0].text.find("orders"), std::string::npos) << ui.Messages()[0].text;
    EXPECT_EQ(ui.Messages()[0].style, MsgOkOnly);
    ExpectNoSecretShown();
}

TEST_F(OnlineUploadTest, EveryRequestTakesTheSwitchedOnProxy)
{
    const char* scratch = std::getenv("DROVETTA_TEST_SCRATCH");
    // The proxy works in DROVETTA_TEST_SCRATCH when that is set, otherwise under /tmp.
    test::TinyProxy proxy((std::filesystem::path(scratch ? scratch : "/tmp") / "upload-proxy").string());
    state.ProxyOn = 1;
    state.ProxyAddress = proxy.Address();
    FillTransactions();
    EXPECT_TRUE(Upload().SendOnlineData(0));
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 6u); // two checks, three tables, the closing call
    for (const auto& request : requests) {
        // Each request must carry the proxy's Via header, which shows that none went around it.
        EXPECT_NE(request.Header("Via").find("tinyproxy"), std::string::npos) << request.endpoint;
    }
}

TEST_F(OnlineUploadTest, RefusedClosingCallFailsTheRun)
{
    FillTransactions();
    // A closing answer other than TRUE fails the run even though all three tables were posted.
    sim.ScriptNext("mobile_senddataprocess", Text("\"Data of SLS01 is being processed\""));
    EXPECT_FALSE(Upload().SendOnlineData(0));
    EXPECT_EQ(sim.Uploads().size(), 3u);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "\"Data of SLS01 is being processed\"");
    EXPECT_EQ(ui.Messages()[0].style, MsgOkOnly);
}

TEST_F(OnlineUploadTest, UnreachableServiceIsAFailure)
{
    WebServiceSimulator gone;
    // The URL comes from a simulator that is then stopped, so nothing listens at it.
    const std::string url = gone.BaseUrl();
    gone.Stop();
    form.txtServiceURL(url);
    FillTransactions();
    EXPECT_FALSE(Upload().SendOnlineData(0));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_FALSE(ui.Messages()[0].text.empty());
    EXPECT_TRUE(UploadStatuses(ui).empty());
    ExpectNoSecretShown();

    ui.Clear();
    // The closing call on its own fails the same way, with one OK-only message.
    EXPECT_FALSE(Upload().ProcessSentData("SLS01"));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].style, MsgOkOnly);
    ExpectNoSecretShown();
}

TEST_F(OnlineUploadTest, StalledServiceIsAFailure)
{
    HttpSettings settings;
    settings.StallTimeout = 1;
    // A new client with a one-second stall time-out replaces the fixture's client.
    client = std::make_unique<RestClient>(settings, ui);
    FillTransactions();
    // curl judges a stall by the speed of the last few seconds, so the posted body itself keeps
    // the request alive a little longer than the stall time-out.
    sim.ScriptNext("Mobile_SendData", Text("\"TRUE\"", 20000ms));
    EXPECT_FALSE(Upload().SendOnlineData(0));
    EXPECT_EQ(ui.LastStatus(), "Error on send data Sales to Web Service..");
    EXPECT_TRUE(sim.Requests("mobile_senddataprocess").empty());
    ASSERT_EQ(ui.Messages().size(), 1u);
    // The shown message holds the text [0x for this transfer failure.
    EXPECT_NE(ui.Messages()[0].text.find("[0x"), std::string::npos) << ui.Messages()[0].text;

    ui.Clear();
    sim.ScriptNext("mobile_senddataprocess", Text("\"TRUE\"", 20000ms));
    EXPECT_FALSE(Upload().ProcessSentData("SLS01"));
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(OnlineUploadTest, BackEndFailureStopsBeforeTheService)
{
    // The back-end database name points nowhere, so the run fails before making any web request.
    state.BackEndSettings.Database = "no_such_database_here";
    EXPECT_FALSE(Upload().SendOnlineData(0));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].style, MsgOkOnly);
    EXPECT_TRUE(sim.Requests().empty());
    ExpectNoSecretShown();
}

TEST_F(OnlineUploadTest, UnregisteredSalesmanIsReported)
{
    form.txtSLSANDR("NOBODY");
    // An unknown code is reported by name before any request is made.
    EXPECT_FALSE(Upload().SendOnlineData(0));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find("NOBODY"), std::string::npos);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(OnlineUploadTest, SendTableDataNeedsAPayload)
{
    // An empty payload is refused quietly, with no message and no request.
    EXPECT_FALSE(Upload().SendTableData("", "Sales", "SLS01"));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(sim.Requests().empty());
}

} // namespace
} // namespace drovetta
