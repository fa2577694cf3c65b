/*
 * Drives VersionCheck against a real back-end database to show how the program's joined version
 * number is compared with the Version table. Each test builds a fresh BackEnd and VersionCheck
 * over the fixture's shared EngineState and RecordingUi, runs CheckVersion once, then inspects the
 * outcome, the VersionChecked flag, the recorded messages and the table. The four company codes
 * are read from tb_Company into the state before the version is compared, so they can survive a
 * later failure. Equal versions pass silently, a higher stored version ends the program, and a
 * lower one asks whether to raise the stored rows.
 */
#include "sync/startup/VersionCheck.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/PasswordCipher.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/ui/RecordingUi.h"
#include "tests/startup/RefusingBackEnd.h"

#include <gtest/gtest.h>

namespace drovetta {
namespace {

using test::RecordingUi;

constexpr AppVersion kProgram{1, 2, 3}; // number 123

class VersionCheckTest : public ::testing::Test {
protected:
    // One back-end site serves the whole suite; SetUp resets its two tables before each test, so
    // the tests share the database but not its rows.
    static void SetUpTestSuite() { s_site = new test::BackEndSite("startup_ver"); }
    static void TearDownTestSuite()
    {
        delete s_site;
        s_site = nullptr;
    }

    void SetUp() override
    {
        // Each test starts with no Version rows and a single company row whose codes C1, P2, B3
        // and S4 later show up in the state.
        Db().Exec("delete from Version; delete from tb_Company;"
                  "insert into tb_Company (Companycd, Plantcd, BACD, SalespointCD) values ('C1','P2','B3','S4')");
    }

    static test::TestDatabase& Db() { return s_site->Db(); }
    static void SetVersion(const std::string& value)
    {
        // The value is spliced into the SQL as it stands, so callers pass a number or the word
        // null.
        Db().Exec("delete from Version; insert into Version (Ver) values (" + value + ")");
    }

    VersionCheckOutcome Run(const AppPaths& paths, AppVersion version = kProgram)
    {
        // A new BackEnd and VersionCheck are built on each call over the same m_state and m_ui, so
        // state and recorded messages carry across calls until a test clears them.
        BackEnd backEnd(m_state, m_ui, paths);
        VersionCheck check(m_state, m_ui, backEnd, version);
        const VersionCheckOutcome outcome = check.CheckVersion();
        // Copied out because the check object ends with this call.
        m_checked = check.VersionChecked();
        return outcome;
    }
    VersionCheckOutcome Run(AppVersion version = kProgram) { return Run(s_site->Paths(), version); }

    EngineState m_state;
    RecordingUi m_ui;
    bool m_checked = false;
    static test::BackEndSite* s_site;
};

test::BackEndSite* VersionCheckTest::s_site = nullptr;

TEST_F(VersionCheckTest, TheSameVersionPassesSilentlyAndTakesTheLocationCodes)
{
    SetVersion("123");
    EXPECT_EQ(Run(), VersionCheckOutcome::Passed);
    EXPECT_TRUE(m_checked);
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(m_state.CompanyCD, "C1");
    EXPECT_EQ(m_state.PlantCD, "P2");
    EXPECT_EQ(m_state.BACD, "B3");
    EXPECT_EQ(m_state.SalespointCD, "S4");
    ASSERT_TRUE(m_state.Cn && m_state.Cn->IsOpen()); // the shared connection stays open for later steps
}

TEST_F(VersionCheckTest, ANewerBackEndEndsTheProgramAndWritesNothing)
{
    SetVersion("124");
    EXPECT_EQ(Run(), VersionCheckOutcome::EndProgram);
    EXPECT_FALSE(m_checked);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, "Versi Applikasi Lebih kecil dari data yang terdapat di SQL Server..");
    EXPECT_EQ(m_ui.Messages()[0].style, 16);
    EXPECT_EQ(m_ui.Messages()[0].title, "Info");
    EXPECT_EQ(Db().Scalar("select Ver from Version"), "124");
}

TEST_F(VersionCheckTest, AnOlderBackEndIsOfferedTheUpdateAndTheAnswerDecides)
{
    // The stored 99 appears as 9.9., since RecordedVersionText puts a dot after each of the first
    // two characters.
    const std::string warning = "Versi Applikasi 1.2.3 Lebih Besar dari data Yang Ada Di SQL 9.9.\r"
                                "Apakah Anda akan mengupdate versi pada database ? \r"
                                "Jika OK Maka versi aplikasi dibawah Versi 1.2.3  tidak dapat digunakan.";
    struct Case {
        MsgAnswer answer;
        std::string minAfter;
        std::string maxAfter;
        size_t messages;
    };
    // Answering Yes raises both rows, 98 and 99, to 123 and adds a success message; answering No
    // leaves both rows as they were and shows only the warning.
    for (const Case& c : {Case{MsgAnswer::Yes, "123", "123", 2}, Case{MsgAnswer::No, "98", "99", 1}}) {
        SetVersion("99");
        Db().Exec("insert into Version (Ver) values (98)"); // a second row is updated too
        m_ui.Clear();
        m_ui.AnswerNext(c.answer);
        EXPECT_EQ(Run(), VersionCheckOutcome::Passed);
        EXPECT_TRUE(m_checked);
        ASSERT_EQ(m_ui.Messages().size(), c.messages);
        EXPECT_EQ(m_ui.Messages()[0].text, warning);
        EXPECT_EQ(m_ui.Messages()[0].style, 4);
        EXPECT_EQ(m_ui.Messages()[0].title, "::Warning::");
        EXPECT_EQ(Db().Scalar("select min(Ver) from Version"), c.minAfter);
        EXPECT_EQ(Db().Scalar("select max(Ver) from Version"), c.maxAfter);
        if (c.answer == MsgAnswer::Yes) {
            EXPECT_EQ(m_ui.Messages()[1].text, "Update Version on SQL Database successfully");
            EXPECT_EQ(m_ui.Messages()[1].style, 64);
            EXPECT_EQ(m_ui.Messages()[1].title, "::Info::");
        }
    }
}

TEST_F(VersionCheckTest, TheComparisonIsNumericWithTheJoinedDigits)
{
    SetVersion("1012"); // 1.0.12 joins to 1012, above 123 and equal to its own number
    EXPECT_EQ(Run(AppVersion{1, 0, 12}), VersionCheckOutcome::Passed);
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(VersionCheckTest, ANullVersionPassesAndAnEmptyCompanyTableKeepsTheCodes)
{
    Db().Exec("delete from tb_Company; delete from Version; insert into Version (Ver) values (null)");
    m_state.CompanyCD = "kept";
    EXPECT_EQ(Run(), VersionCheckOutcome::Passed);
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(m_state.CompanyCD, "kept");
}

TEST_F(VersionCheckTest, ErrorsAreShownWithANumberAndStopStartUp)
{
    struct Case {
        std::string setup;
        std::string messageStart;
        std::string companyAfter; // the codes are read before the version
    };
    // With no Version row the codes were already stored, so CompanyCD is C1; with a Null BACD none
    // of the four is stored and CompanyCD stays as cleared.
    const std::vector<Case> cases = {
        {"delete from Version", "3021: ", "C1"},
        {"insert into Version (Ver) values (123); update tb_Company set BACD = null", "94: ", ""},
    };
    for (const Case& c : cases) {
        // Called by hand because both cases run inside one test and each needs the fresh company
        // row and an empty Version table.
        SetUp();
        Db().Exec(c.setup);
        m_ui.Clear();
        m_state.CompanyCD.clear();
        EXPECT_EQ(Run(), VersionCheckOutcome::Failed) << c.setup;
        EXPECT_FALSE(m_checked);
        ASSERT_EQ(m_ui.Messages().size(), 1u) << c.setup;
        EXPECT_EQ(m_ui.Messages()[0].text.rfind(c.messageStart, 0), 0u) << m_ui.Messages()[0].text;
        EXPECT_EQ(m_ui.Messages()[0].style, 0);
        EXPECT_EQ(m_state.CompanyCD, c.companyAfter); // a Null code stores none of the four
    }
}

TEST_F(VersionCheckTest, AnUnreachableBackEndAsksForTheSettingsWindowAndNeverShowsThePassword)
{
    const std::string secret = "Zq9-secret-Pw";
    // A separate home folder gets a copy of the site's Setting.ini with a known password, stored
    // encrypted under the default key, and a database name that does not exist, so the connection
    // fails while holding a secret that must never be displayed.
    const auto home = s_site->Paths().ProgramFolder().parent_path() / "unreachable";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(s_site->Paths().SettingIni(), home / "Setting.ini");
    IniFile::Write(home / "Setting.ini", "DestPasswd", "pass", EncryptText(secret, kDefaultCipherKey));
    IniFile::Write(home / "Setting.ini", "DestDbName", "db", "no_such_database_here");
    SetVersion("123");

    // All three paths point into that folder; the failure must also ask for the frmSvrConfig
    // window.
    EXPECT_EQ(Run(AppPaths(home, home, home / "Config.ini")), VersionCheckOutcome::Failed);
    EXPECT_FALSE(m_checked);
    EXPECT_EQ(m_ui.ShowRequests(), std::vector<std::string>{"frmSvrConfig"});
    ASSERT_EQ(m_ui.Messages().size(), 2u); // the connection's own message, then the check's
    EXPECT_EQ(m_ui.Messages()[1].text.rfind("3704: ", 0), 0u);
    for (const auto& message : m_ui.Messages()) {
        EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
    }
    for (const auto& status : m_ui.Statuses()) {
        EXPECT_EQ(status.find(secret), std::string::npos) << status;
    }
}

TEST_F(VersionCheckTest, ARefusedConnectionIsShownAsPlainTextWithTheDriversWords)
{
    SetVersion("123");
    // RefusingHome builds a home named refused from the site's paths; the driver's text must reach
    // the first message unformatted, and the check's own message carries no tab.
    EXPECT_EQ(Run(test::RefusingHome(s_site->Paths(), "refused")), VersionCheckOutcome::Failed);
    EXPECT_EQ(m_ui.ShowRequests(), std::vector<std::string>{"frmSvrConfig"});
    ASSERT_EQ(m_ui.Messages().size(), 2u); // the connection's own message, then the check's
    test::ExpectPlainRefusal(m_ui.Messages()[0].text);
    EXPECT_EQ(m_ui.Messages()[1].text.find('\t'), std::string::npos) << m_ui.Messages()[1].text;
}

TEST(AppVersionTest, NumberAndTexts)
{
    EXPECT_EQ(AppVersion({1, 0, 7}).Number(), 107);
    EXPECT_EQ(AppVersion({1, 0, 12}).Number(), 1012);
    EXPECT_EQ(AppVersion({1, 0, 12}).Text(), "1.0.12");
    // 3, 27 and 67 join to 32767, the largest signed 16-bit value; 32768 and the six-digit 123456
    // give no number.
    EXPECT_EQ(AppVersion({3, 27, 67}).Number(), 32767);
    EXPECT_EQ(AppVersion({3, 27, 68}).Number(), std::nullopt); // past a 16-bit number
    EXPECT_EQ(AppVersion({12, 345, 6}).Number(), std::nullopt);
    // The recorded text gets a dot after its first and second characters and keeps only three
    // digits, so 1012 shows as 1.0.1 and an empty text as two dots.
    EXPECT_EQ(RecordedVersionText("107"), "1.0.7");
    EXPECT_EQ(RecordedVersionText("99"), "9.9.");
    EXPECT_EQ(RecordedVersionText("1012"), "1.0.1");
    EXPECT_EQ(RecordedVersionText(""), "..");
}

} // namespace
} // namespace drovetta
