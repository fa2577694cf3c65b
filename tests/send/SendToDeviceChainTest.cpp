#include "sync/device/PromoImageFolder.h"
#include "sync/device/SendFilesRecord.h"
#include "sync/device/SendToDeviceChain.h"
#include "tests/send/SendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;
using namespace drovetta;
using drovetta::test::RecordingUi;
using drovetta::test::SendFixture;

namespace {

const std::string kLoc = "'C1','P1','B1','S1'";
const std::string kDone = "Transfer Data From SQL Sever Completed Succesfully...";

// A back end with a few rows in the tables the checks look at, and a device SYNCSETTING row.
void FillBackEnd(SendFixture& f)
{
    test::TestDatabase& db = f.BackEnd();
    db.Exec("insert into bank (companycd,plantcd,bacd,salespointcd,bankcd,banknm) values (" + kLoc + ",'B1','One'),(" +
            kLoc + ",'B2','Two''s')");
    db.Exec("insert into settings (companycd,plantcd,bacd,salespointcd,opendt) values (" + kLoc +
            ",'2024-06-01 08:00:00')");
    db.Exec("insert into jcmaster (companycd,plantcd,bacd,salespointcd,jccd) values (" + kLoc + ",'J1'),(" + kLoc +
            ",'J2')");
    const fs::path img = PromoImageFolder(f.Context().files.Paths()) / "img";
    fs::create_directories(img);
    std::ofstream(img / "p1.jpg") << "JPEGDATA";
    db.Exec("insert into promo (companycd,plantcd,bacd,salespointcd,promocd,imagepath) values (" + kLoc + ",'P1','" +
            (img / "p1.jpg").string() + "'),(" + kLoc + ",'P2','" + (img / "gone.jpg").string() + "')");
    f.DeviceExec(f.MainFile(), true,
                 "insert into SYNCSETTING (tbtype, NextStepID) values ('X', '9'); insert into BAYAR (rowid) values (1);");
    f.DeviceExec(f.AddOnFile(), false, "insert into JCDATA (rowid) values (1); insert into JCMASTER (JCCD) values ('old');");
    f.State().DevicePaths.PC.PathPromoOut = (f.Folder() / "promo.zip").string();
    f.State().SendEndDate = DateTime{2024, 6, 30, 17, 45, 0};
}

SendToDeviceResult RunChain(SendFixture& f, const std::string& stype, const std::string& kind = "ANDROID")
{
    const BackEndSettingsData& s = f.Settings();
    f.State().STYPE = stype;
    return execSendToDevice(f.Context(), s.Server, s.Database, s.UserID, s.Password, kind, stype);
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& list, const std::string& text)
{
    const auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? -1 : it - list.begin();
}

std::string KeyedShell(const fs::path& file, const std::string& sql)
{
    return test::RunShell("sqlcipher", file, std::string("PRAGMA key = '418205736194';\n") + sql);
}

} // namespace

TEST(SendToDeviceChain, SalesmanOfType3BuildsTheMainFileOnly)
{
    SendFixture f("chain3");
    FillBackEnd(f);
    const SendToDeviceResult result = RunChain(f, "3");
    ASSERT_TRUE(result.complete) << result.failure.Text();
    EXPECT_EQ(f.State().DeviceDb, nullptr);

    const std::vector<std::string>& s = f.Recorder().Statuses();
    ASSERT_EQ(s.size(), 91u); // cleansing, tasks 2-91 without 66, the end text
    EXPECT_EQ(s.front(), "Task 1 : Cleansing data...");
    EXPECT_EQ(s[1], "Task 2 : Processing BANK...");
    EXPECT_EQ(s[9], "Task 10 : Processing DiscCustItem ...");
    EXPECT_EQ(s[24], "Task 25 : Processing Salesman Master...");
    EXPECT_EQ(s[31], "Task 32: Processing SENDMAILCFG...");
    EXPECT_EQ(IndexOf(s, "Task 63: Processing SYNCSETTING..."), IndexOf(s, "Task 62: Processing ENDSTOCK...") + 1);
    EXPECT_EQ(IndexOf(s, "Task 67: Processing MLASTCALLCUSTOMER..."),
              IndexOf(s, "Task 65: Processing SYNCLISTSPOINT...") + 1);
    EXPECT_EQ(s[s.size() - 2], "Task 91: Processing CUSTDIVOTH...");
    EXPECT_EQ(s.back(), kDone);

    // The promo archive holds the picture that exists; the missing one is named in a box.
    ASSERT_EQ(f.Recorder().Messages().size(), 1u);
    EXPECT_NE(f.Recorder().Messages()[0].text.find("gone.jpg"), std::string::npos);
    EXPECT_EQ(test::RunShell("python3 -c \"import sys,zipfile; print(zipfile.ZipFile(sys.argv[1]).namelist())\"",
                             f.Folder() / "promo.zip", ""),
              "['p1.jpg']\n");

    // The finished file opens in the sqlcipher shell with the device key and SQLCipher 4 defaults.
    EXPECT_EQ(KeyedShell(f.MainFile(), "select count(*) from BANK; select count(*) from BAYAR; "
                                       "select NextStepID, ONPROCESSDATE, lastOpendate, length(lastsyncdate) "
                                       "from SYNCSETTING;\n"),
              "ok\n" + f.BackEnd().Scalar("select count(*) from bank") + "\n0\n0|2024-06-30|2024-06-01 08:00:00|19\n");
    EXPECT_EQ(KeyedShell(f.MainFile(), "select banknm from BANK order by 1;\n"), "ok\nOne\nTwo's\n");
    // No add-on for this salesman: the one an earlier salesman's send filled is gone, so it
    // cannot reach his handheld.
    EXPECT_FALSE(fs::exists(f.AddOnFile()));
}

TEST(SendToDeviceChain, OtherSalesmenGetTheAddOnFileToo)
{
    SendFixture f("chain2");
    FillBackEnd(f);
    const SendToDeviceResult result = RunChain(f, "2");
    ASSERT_TRUE(result.complete) << result.failure.Text();
    const std::vector<std::string>& s = f.Recorder().Statuses();
    ASSERT_EQ(s.size(), 96u);
    const std::vector<std::string> tail(s.end() - 7, s.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Task 91: Processing CUSTDIVOTH...", "Task 01b: Cleansing data DADI...",
                                              "Task 01b: Processing JCMASTER...", "Task 02b: Processing OE002043...",
                                              "Task 03b: Processing OE002045...", "Task 04b: Processing MREASON...",
                                              kDone}));
    EXPECT_EQ(f.State().DeviceDb, nullptr);
    // Plain SQLite reads the add-on file without a key: JCDATA emptied, JCMASTER refilled.
    EXPECT_EQ(test::RunShell("sqlite3", f.AddOnFile(), "select count(*) from JCDATA; select JCCD from JCMASTER order by 1;\n"),
              "0\nJ1\nJ2\n");
    EXPECT_EQ(KeyedShell(f.MainFile(), "select count(*) from BANK;\n"), "ok\n2\n");
}

TEST(SendToDeviceChain, MissingDeviceTableIsReportedByItsClearAndTheChainGoesOn)
{
    SendFixture f("chainclear");
    FillBackEnd(f);
    f.DeviceExec(f.MainFile(), true, "drop table BAYAR");
    const SendToDeviceResult result = RunChain(f, "3");
    EXPECT_TRUE(result.complete);
    const auto& boxes = f.Recorder().Messages();
    ASSERT_EQ(boxes.size(), 2u); // the clear, then the promo picture that is missing
    EXPECT_EQ(boxes[0].text, "1: no such table: BAYAR");
    EXPECT_EQ(f.Recorder().LastStatus(), kDone);
}

TEST(SendToDeviceChain, FailingCopyStopsTheChainAndNothingIsComplete)
{
    SendFixture f("chaincopy");
    FillBackEnd(f);
    f.BackEnd().Exec("insert into freezer (companycd, freezercd) values ('C1', 'F1')");
    f.DeviceExec(f.MainFile(), true, "drop table FREEZER");
    const SendToDeviceResult result = RunChain(f, "2");
    EXPECT_FALSE(result.complete);
    EXPECT_FALSE(result.reported);
    EXPECT_EQ(result.failure.Text(), "1: no such table: FREEZER");
    // FREEZER is emptied (reported) and then copied (fails): nothing after that task runs.
    EXPECT_EQ(f.Recorder().LastStatus(), "Task 33: Processing FREEZER...");
    EXPECT_EQ(IndexOf(f.Recorder().Statuses(), kDone), -1);
    EXPECT_EQ(test::RunShell("sqlite3", f.AddOnFile(), "select JCCD from JCMASTER;\n"), "old\n");
}

// The files the chain leaves are recorded as the salesman's only once they are complete; the
// next salesman with an add-on gets the file made afresh after one without.
TEST(SendToDeviceChain, TheFilesAreRecordedForTheirSalesmanOnceComplete)
{
    SendFixture f("chainrecord");
    FillBackEnd(f);
    const AppPaths& paths = f.Context().files.Paths();
    f.State().SalesCode = "SLS03";
    ASSERT_TRUE(RunChain(f, "3").complete);
    EXPECT_FALSE(fs::exists(f.AddOnFile()));
    EXPECT_TRUE(SendFilesRecord::MadeFor(paths, "SLS03"));

    f.State().SalesCode = "SLS02";
    const SendToDeviceResult result = RunChain(f, "2");
    ASSERT_TRUE(result.complete) << result.failure.Text();
    EXPECT_EQ(test::RunShell("sqlite3", f.AddOnFile(), "select JCCD from JCMASTER order by 1;\n"), "J1\nJ2\n");
    EXPECT_TRUE(SendFilesRecord::MadeFor(paths, " sls02 "));
    EXPECT_FALSE(SendFilesRecord::MadeFor(paths, "SLS03"));

    // A chain that stops part way leaves no record: its files are no one's.
    f.BackEnd().Exec("insert into freezer (companycd, freezercd) values ('C1', 'F1')");
    f.DeviceExec(f.MainFile(), true, "drop table FREEZER");
    f.State().SalesCode = "SLS01";
    EXPECT_FALSE(RunChain(f, "2").complete);
    EXPECT_FALSE(SendFilesRecord::MadeFor(paths, "SLS02"));
    EXPECT_FALSE(SendFilesRecord::MadeFor(paths, "SLS01"));
}

TEST(SendToDeviceChain, FailedOpensStopTheChainAndSaySo)
{
    SendFixture f("chainopen");
    FillBackEnd(f);
    // A missing add-on file is made afresh; one that cannot be made stops the chain.
    fs::remove(f.AddOnFile());
    fs::create_directories(f.AddOnFile() / "in the way");
    SendToDeviceResult result = RunChain(f, "1");
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.reported);
    EXPECT_EQ(IndexOf(f.Recorder().Statuses(), "Task 01b: Cleansing data DADI..."), -1);
    EXPECT_EQ(IndexOf(f.Recorder().Statuses(), kDone), -1);
    EXPECT_EQ(f.Recorder().Messages().back().title, "at CleanDB");
    EXPECT_EQ(KeyedShell(f.MainFile(), "select count(*) from BANK;\n"), "ok\n2\n"); // main file complete

    f.Recorder().Clear();
    f.State().DeviceDb.reset();
    // A missing main file is made; one that cannot be replaced stops the chain.
    fs::remove(f.MainFile());
    fs::create_directories(f.MainFile() / "in the way");
    result = RunChain(f, "3");
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.reported);
    const std::vector<std::string>& s = f.Recorder().Statuses();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].rfind("[Problem while Open DB]\r\n", 0), 0u);
    EXPECT_EQ(s[1], "SQLite problem");
    EXPECT_TRUE(fs::is_directory(f.MainFile() / "in the way"));

    f.Recorder().Clear();
    result = RunChain(f, "3", "PPC");
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.failure.code, 429);
    EXPECT_TRUE(f.Recorder().Statuses().empty());
}
