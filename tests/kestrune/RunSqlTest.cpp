// RunSQL through its C interface against a real PostgreSQL database.
#include "KestruneTestSupport.h"

#include "kestrune.h"
#include "tests/fixtures/pg/KnownBatches.h"
#include "tests/fixtures/pg/QuotedTextBatches.h"
#include "tests/fixtures/websim/ChildProcess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::test {
namespace {
namespace fs = std::filesystem;
using drovetta::test::GeneratedBatch;
using drovetta::test::QuotedTextBatches;
using drovetta::test::TestDatabase;

const Box kLoginFailed{"Login failed..", 48, "Error"};

Box Info(const std::string& text)
{
    return {text, 64, "Confirmations"};
}

// The plain file ReadSQLFile writes beside `enciphered`: never the enciphered file itself, also
// when that is named ".SQL" already.
fs::path PlainFileOf(const fs::path& enciphered)
{
    const fs::path plain = fs::path(enciphered).replace_extension(".SQL");
    return plain == enciphered ? fs::path(enciphered).replace_extension(".plain.SQL") : plain;
}

class RunSqlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<TestDatabase>("kestrune"); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        WriteConfig(Db(), TestDatabase::Password());
        ResetVersionTable(Db(), "'005'", "'002'");
        Db().Exec("drop table if exists items; create table items (id int, name varchar(20))");
        m_folder = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        NewObject();
    }

    void TearDown() override { kestrune_runsql_free(m_object); }

    static const TestDatabase& Db() { return *s_db; }

    void NewObject()
    {
        kestrune_runsql_free(m_object);
        m_object = kestrune_runsql_create();
        ASSERT_NE(m_object, nullptr);
        kestrune_runsql_set_message_handler(m_object, &BoxRecorder::Record, &m_boxes);
        kestrune_runsql_set_KeyCode(m_object, kAccessCode);
        m_boxes.boxes.clear();
    }

    // Writes `plain` enciphered with `key` as <name>.enc and names it as the object's FileNM.
    fs::path PlaceScript(const std::string& name, const std::string& plain, const std::string& key = "S3cret!")
    {
        const fs::path file = m_folder / (name + ".enc");
        WriteBytes(file, Encipher(plain, key));
        kestrune_runsql_set_FileNM(m_object, file.c_str());
        return file;
    }

    // Connects and reads a script enciphered with the default key.
    void Prepare(const std::string& name, const std::string& plain)
    {
        PlaceScript(name, plain);
        ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 1);
        ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
    }

    // A new object that connects and reads `script` with the default key.
    void ReadWithNewObject(const fs::path& script)
    {
        NewObject();
        kestrune_runsql_set_FileNM(m_object, script.c_str());
        ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 1);
        ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
    }

    // Reads a script of `batches` behind two that fill items and delete its rows again (their
    // space held until a VACUUM gives it back, autovacuum being off), and runs every batch of
    // it: each must install without a message.
    void InstallAfterDeletedRows(const std::string& name, const std::vector<std::string>& batches)
    {
        Db().Exec("alter table items set (autovacuum_enabled = false)");
        std::string script = "insert into items select g, 'x' from generate_series(1, 2000) as g\r\nGO\r\n"
                             "delete from items";
        for (const std::string& batch : batches) {
            script += "\r\nGO\r\n" + batch;
        }
        Prepare(name, QuotedTextBatches::InCodePage(script)); // a script in the code page
        ASSERT_EQ(Total(), std::to_string(batches.size() + 2));
        for (std::size_t n = 1; n <= batches.size() + 2; ++n) {
            EXPECT_EQ(Run(static_cast<int>(n)), 1) << "batch " << n;
        }
        EXPECT_EQ(Boxes(), std::vector<Box>{});
    }

    int Run(int batch)
    {
        EXPECT_EQ(kestrune_runsql_set_gByteNumber(m_object, std::to_string(batch).c_str()), 1);
        return kestrune_runsql_ExecuteSQL(m_object);
    }

    std::vector<Box>& Boxes() { return m_boxes.boxes; }
    std::string Total() { return kestrune_runsql_get_gByteTotal(m_object); }
    std::string ItemIds() const
    {
        std::string ids;
        for (const auto& row : Db().Query("select id from items order by id")) {
            ids += (ids.empty() ? "" : ",") + row[0];
        }
        return ids;
    }

    static inline std::unique_ptr<TestDatabase> s_db;
    kestrune_runsql* m_object = nullptr;
    BoxRecorder m_boxes;
    fs::path m_folder;
};

TEST_F(RunSqlTest, InstallsAnEncipheredScriptBatchByBatch)
{
    const std::string plain = "-- ScriptVersion #006\r\n"
                              "create table t_end (id int, name varchar(20))\r\n"
                              "GO\r\n"
                              "insert into t_end values (1, 'caf\xE9')\r\n"
                              "go\r\n"
                              "-- ScriptPDAVersion #003\r\n"
                              "insert into t_end values (2, 'b')\r\n"
                              "GO\r\n";
    const fs::path enciphered = PlaceScript("update", plain);
    ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, "whatever"), 1);
    ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);

    const fs::path plainFile = m_folder / "update.SQL";
    EXPECT_EQ(kestrune_runsql_get_FileNM(m_object), plainFile.string());
    EXPECT_TRUE(fs::exists(enciphered)) << "kept until the password has proved right";
    EXPECT_EQ(ReadBytes(plainFile), plain);
    ASSERT_EQ(Total(), "4");

    EXPECT_EQ(Run(1), 1);
    EXPECT_FALSE(fs::exists(plainFile)) << "the plain script goes after the first batch";
    EXPECT_TRUE(fs::exists(enciphered)) << "the enciphered one stays until every batch has committed";
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(Run(n), 1) << "batch " << n;
    }
    EXPECT_FALSE(fs::exists(enciphered));
    EXPECT_EQ(Db().Query("select id, name from t_end order by id"),
              (std::vector<std::vector<std::string>>{{"1", "caf\xC3\xA9"}, {"2", "b"}}));
    EXPECT_EQ(Db().Query("select spversion, sppdaversion from SY100000"),
              (std::vector<std::vector<std::string>>{{"006", "003"}}));
    EXPECT_EQ(Boxes(), (std::vector<Box>{Info("New Script is Installed !\r\nFrom Version : 005 To : 006"),
                                         Info("New PDA Script is Installed !\r\nFrom Version : 002 To : 003")}));
}

TEST_F(RunSqlTest, CutsAtEverySeparatorAndCountsBatchesAcrossReads)
{
    // "ergo" + line break ends a batch as "go" + line break does; a trailing separator leaves
    // a last, empty batch that is counted and runs nothing.
    Prepare("first", "insert into items values (1, 'x') -- ergo\r\n"
                     "insert into items values (2, 'y')\r\n"
                     "GO\r\n");
    EXPECT_EQ(Total(), "3");
    EXPECT_EQ(Run(1), 1);
    EXPECT_EQ(ItemIds(), "1");
    EXPECT_EQ(Run(2), 1);
    EXPECT_EQ(Run(3), 1);
    EXPECT_EQ(ItemIds(), "1,2");

    // A second script adds its batches to the total; the numbers start again at 1.
    PlaceScript("second", "insert into items values (3, 'z')\r\ngo\r\ninsert into items values (4, 'w')");
    ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
    EXPECT_EQ(Total(), "5");
    EXPECT_EQ(Run(5), 1) << "a number beyond the batches runs nothing and succeeds";
    EXPECT_EQ(ItemIds(), "1,2");
    EXPECT_EQ(Run(2), 1);
    EXPECT_EQ(ItemIds(), "1,2,4");
    EXPECT_TRUE(Boxes().empty());
}

struct VersionCase {
    const char* name;
    const char* marker; // "ScriptVersion" or "ScriptPDAVersion"
    const char* server; // current values as SQL literals
    const char* handheld;
    const char* proposed; // the three characters after "#"
    bool result;
    std::vector<Box> boxes;
    const char* recorded; // the column of the marker afterwards
};

TEST_F(RunSqlTest, VersionChecksDecideAgainstTheVersionTable)
{
    const std::vector<VersionCase> cases = {
        {"next",
         "ScriptVersion",
         "'5'",
         "'2'",
         "6  ",
         true,
         {Info("New Script is Installed !\r\nFrom Version : 5 To : 6")},
         "6"},
        {"old",
         "ScriptVersion",
         "'5'",
         "'2'",
         "3  ",
         false,
         {Info("Your Script Version is Old [3] !\r\nSystem is using version : 5")},
         "5"},
        {"skipped",
         "ScriptVersion",
         "'5'",
         "'2'",
         "8  ",
         false,
         {Info("Skip Script Version \r\nSystem is using version : 5")},
         "5"},
        {"same", "ScriptVersion", "'5'", "'2'", "5  ", false, {Info("Script has been updated..")}, "5"},
        {"12 sorts before 9",
         "ScriptVersion",
         "'9'",
         "'2'",
         "12 ",
         false,
         {Info("Your Script Version is Old [12] !\r\nSystem is using version : 9")},
         "9"},
        {"9 after 10 runs silently", "ScriptVersion", "'10'", "'2'", "9  ", true, {}, "10"},
        {"null reads as 0",
         "ScriptVersion",
         "null",
         "'2'",
         "1  ",
         true,
         {Info("New Script is Installed !\r\nFrom Version : 0 To : 1")},
         "1"},
        {"handheld next",
         "ScriptPDAVersion",
         "'5'",
         "'5'",
         "6  ",
         true,
         {Info("New PDA Script is Installed !\r\nFrom Version : 5 To : 6")},
         "6"},
        {"handheld same runs", "ScriptPDAVersion", "'5'", "'5'", "5  ", true, {}, "5"},
        {"handheld old",
         "ScriptPDAVersion",
         "'5'",
         "'9'",
         "12 ",
         false,
         {Info("Your PDA Script Version is Old [12] !\r\nSystem is using version : 9")},
         "9"},
        {"handheld skipped",
         "ScriptPDAVersion",
         "'5'",
         "'5'",
         "8  ",
         false,
         {Info("Skip PDA Script Version \r\nSystem is using version : 5")},
         "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetVersionTable(Db(), c.server, c.handheld);
        Db().Exec("delete from items");
        NewObject();
        Prepare("version",
                std::string("-- ") + c.marker + " #" + c.proposed + "\r\ninsert into items values (1, 'v')\r\n");
        EXPECT_EQ(Run(1), c.result ? 1 : 0);
        EXPECT_EQ(Boxes(), c.boxes);
        const std::string column = std::string(c.marker) == "ScriptVersion" ? "spversion" : "sppdaversion";
        EXPECT_EQ(Db().Scalar("select " + column + " from SY100000"), c.recorded);
        EXPECT_EQ(ItemIds(), c.result ? "1" : "");
        // Neither a refused batch nor a completed one leaves the plain script on disk.
        EXPECT_FALSE(fs::exists(m_folder / "version.SQL"));
    }
}

TEST_F(RunSqlTest, NoVersionRowRefusesTheBatch)
{
    Db().Exec("delete from SY100000");
    Prepare("norow", "-- ScriptVersion #006\r\ninsert into items values (1, 'v')\r\n");
    EXPECT_EQ(Run(1), 0);
    EXPECT_EQ(Boxes(), (std::vector<Box>{Info("Record not found")}));
    EXPECT_EQ(ItemIds(), "");
}

TEST_F(RunSqlTest, VersionCheckFailuresRefuseTheBatch)
{
    // The version table cannot be read: the error, then no row.
    Db().Exec("drop table SY100000");
    Prepare("unreadable", "-- ScriptVersion #006\r\ninsert into items values (1, 'v')\r\n");
    EXPECT_EQ(Run(1), 0);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].style, 48);
    EXPECT_EQ(Boxes()[0].title, "At Find_field_value");
    EXPECT_NE(Boxes()[0].text.find("sy100000"), std::string::npos) << Boxes()[0].text;
    EXPECT_EQ(Boxes()[1], Info("Record not found"));

    // The new version cannot be recorded: the error, and no word of an installation.
    Db().Exec("create table SY100000 (spversion varchar(2), spPDAversion varchar(10));"
              "insert into SY100000 values ('99', '1')");
    NewObject();
    Prepare("unrecorded", "-- ScriptVersion #100\r\ninsert into items values (1, 'v')\r\n");
    EXPECT_EQ(Run(1), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].style, 48);
    EXPECT_EQ(Boxes()[0].title, "On CheckSPVersion");
    EXPECT_EQ(Db().Scalar("select spversion from SY100000"), "99");
    EXPECT_EQ(ItemIds(), "");
}

TEST_F(RunSqlTest, ExecuteBeforeReadKeepsTheEncipheredScript)
{
    const fs::path enciphered = PlaceScript("unread", "insert into items values (1, 'x')\r\n");
    ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 1);
    EXPECT_EQ(Run(1), 1) << "no batches: nothing runs";
    EXPECT_TRUE(fs::exists(enciphered));
    ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
    EXPECT_EQ(Run(1), 1);
    EXPECT_EQ(ItemIds(), "1");
}

TEST_F(RunSqlTest, FailingBatchRollsBackItsTransactionWithTheVersion)
{
    Prepare("failing", "-- ScriptVersion #006\r\n"
                       "insert into items values (9, 'x');\r\n"
                       "insert into no_such_table values (1)\r\n"
                       "GO\r\n"
                       "insert into items values (10, 'ok')\r\n");
    EXPECT_EQ(Run(1), 0);
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[0], Info("New Script is Installed !\r\nFrom Version : 005 To : 006"));
    EXPECT_EQ(Boxes()[1], (Box{"\r\ninsert into items values (9, 'x');\r\ninsert into no_such_table values (1)\r\n", 0,
                               "Kestrune"}));
    EXPECT_EQ(Boxes()[2].style, 48);
    EXPECT_EQ(Boxes()[2].title, "Error");
    EXPECT_NE(Boxes()[2].text.find("no_such_table"), std::string::npos) << Boxes()[2].text;
    EXPECT_EQ(Db().Scalar("select spversion from SY100000"), "005");
    EXPECT_EQ(ItemIds(), "");
    EXPECT_FALSE(fs::exists(m_folder / "failing.SQL"));

    // The connection is usable again for the next batch.
    EXPECT_EQ(Run(2), 1);
    EXPECT_EQ(ItemIds(), "10");
}

TEST_F(RunSqlTest, MissingConfigurationAndWrongLoginAreReportedInOrder)
{
    fs::remove(ConfigFile());
    EXPECT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 0);
    const Box setup{"Config.ini is not found at folder " + ConfigFile().parent_path().string() + " ", 16, "Setup"};
    EXPECT_EQ(Boxes(), (std::vector<Box>{setup, setup, kLoginFailed}));

    WriteConfig(Db(), "not-the-password");
    Boxes().clear();
    EXPECT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 0);
    EXPECT_EQ(Boxes(), (std::vector<Box>{kLoginFailed}));

    // Without a connection a batch fails with an error box and changes nothing.
    PlaceScript("unconnected", "insert into items values (1, 'x')\r\n");
    ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
    Boxes().clear();
    EXPECT_EQ(Run(1), 0);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().style, 48);
    EXPECT_EQ(Boxes().back().title, "Error");
    EXPECT_EQ(ItemIds(), "");
}

TEST_F(RunSqlTest, ExecuteRunsOnlyForTheAccessCode)
{
    Prepare("guarded", "insert into items values (1, 'x')\r\n");
    kestrune_runsql_set_KeyCode(m_object, "ktv-pw-3154");
    EXPECT_EQ(Run(1), 0);
    EXPECT_EQ(ItemIds(), "");
    EXPECT_FALSE(fs::exists(m_folder / "guarded.SQL"));
    EXPECT_TRUE(Boxes().empty());

    // The code is a setting of the configuration file.
    WriteConfig(Db(), TestDatabase::Password(), "[Script]\r\nAccessCode=Other-Code\r\n");
    EXPECT_EQ(Run(1), 0);
    kestrune_runsql_set_KeyCode(m_object, "Other-Code");
    EXPECT_EQ(Run(1), 1);
    EXPECT_EQ(ItemIds(), "1");
}

TEST_F(RunSqlTest, ReadReportsMissingAndEmptyScripts)
{
    kestrune_runsql_set_FileNM(m_object, (m_folder / "absent.enc").c_str());
    EXPECT_EQ(kestrune_runsql_ReadSQLFile(m_object, "pw"), 0);
    const fs::path empty = m_folder / "empty.enc";
    WriteBytes(empty, "");
    kestrune_runsql_set_FileNM(m_object, empty.c_str());
    EXPECT_EQ(kestrune_runsql_ReadSQLFile(m_object, "pw"), 0);
    EXPECT_EQ(Boxes(),
              (std::vector<Box>{{"Script file not found..", 16, "Setup"}, {"Decryption failed", 48, "Error"}}));
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(kestrune_runsql_get_FileNM(m_object), empty.string());
    EXPECT_EQ(Total(), "0");
}

TEST_F(RunSqlTest, DecipheredFileEndsWhereTheScriptEnds)
{
    WriteBytes(m_folder / "short.SQL", std::string(3000, '#'));
    const std::string plain = "select 1\r\nGO\r\n";
    PlaceScript("short", plain);
    ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
    EXPECT_EQ(ReadBytes(m_folder / "short.SQL"), plain);
    EXPECT_EQ(Total(), "2");
}

TEST_F(RunSqlTest, DecipheredFileIsItsOwnersAlone)
{
    // Whatever the umask, and over an older plain file that everyone could read.
    WriteBytes(m_folder / "open.SQL", "old");
    fs::permissions(m_folder / "open.SQL", fs::perms(0644));
    const mode_t umask_was = ::umask(0);
    PlaceScript("open", "select 1\r\nGO\r\n");
    const int read = kestrune_runsql_ReadSQLFile(m_object, "S3cret!");
    ::umask(umask_was);
    ASSERT_EQ(read, 1);
    EXPECT_EQ(fs::status(m_folder / "open.SQL").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RunSqlTest, ScriptNamedLikeItsPlainFileIsKept)
{
    // The plain file would have the enciphered file's own name: it goes beside it instead, and
    // the enciphered script stays as it was sent.
    const fs::path file = m_folder / "same.SQL";
    const std::string sent = Encipher("insert into items values (1, 'x')\r\n", "k");
    WriteBytes(file, sent);
    kestrune_runsql_set_FileNM(m_object, file.c_str());
    ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "k"), 1);
    EXPECT_EQ(ReadBytes(file), sent);
    EXPECT_EQ(kestrune_runsql_get_FileNM(m_object), (m_folder / "same.plain.SQL").string());
    EXPECT_EQ(ReadBytes(m_folder / "same.plain.SQL"), "insert into items values (1, 'x')\r\n");
}

TEST_F(RunSqlTest, QueriesAndBlankBatchesRunQuietly)
{
    Prepare("quiet", "select 1; select 2\r\nGO\r\n\r\n  \r\nGO\r\ninsert into items values (1, 'x')\r\n");
    ASSERT_EQ(Total(), "3");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Run(n), 1) << "batch " << n;
    }
    EXPECT_EQ(ItemIds(), "1");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RunSqlTest, WithoutAHandlerMessagesGoToStandardError)
{
    kestrune_runsql_set_message_handler(m_object, nullptr, nullptr);
    kestrune_runsql_set_FileNM(m_object, (m_folder / "absent.enc").c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(kestrune_runsql_ReadSQLFile(m_object, "pw"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Script file not found.."), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RunSqlTest, WrongPasswordLeavesTheEncipheredScript)
{
    // Two ways a script fails: with the wrong password, and with the right one on a broken
    // statement. Either way the operator keeps the script he was sent; the plain file goes.
    struct Case {
        const char* name;
        const char* file;
        const char* password;
        const char* plain;
    };
    const Case cases[] = {
        {"wrong password", "wrongpw.enc", "not-the-password", "insert into items values (1, 'x')\r\n"},
        {"failing batch", "broken.enc", "S3cret!", "insert into no_such_table values (1)\r\n"},
        {"wrong password, plain name", "samename.SQL", "not-the-password", "insert into items values (1, 'x')\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewObject();
        const fs::path enciphered = m_folder / c.file;
        const std::string sent = Encipher(c.plain, "S3cret!");
        WriteBytes(enciphered, sent);
        kestrune_runsql_set_FileNM(m_object, enciphered.c_str());
        ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 1);
        ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, c.password), 1);
        EXPECT_EQ(Run(1), 0);
        EXPECT_EQ(ItemIds(), "");
        ASSERT_TRUE(fs::exists(enciphered));
        EXPECT_EQ(ReadBytes(enciphered), sent);
        const fs::path plainFile = PlainFileOf(enciphered);
        EXPECT_FALSE(fs::exists(plainFile));

        // The script read again with the right password installs and then goes.
        ASSERT_NO_FATAL_FAILURE(ReadWithNewObject(enciphered));
        if (std::string(c.name) != "failing batch") {
            EXPECT_EQ(Run(1), 1);
            EXPECT_EQ(ItemIds(), "1");
            EXPECT_FALSE(fs::exists(enciphered));
            EXPECT_FALSE(fs::exists(plainFile));
            Db().Exec("delete from items");
        }
    }
}

TEST_F(RunSqlTest, AScriptThatWillNotRunLeavesNoPlainFile)
{
    // Each way the object declines to run a script it has deciphered; the enciphered script
    // stays as it was sent, and a new object runs it.
    enum class Refusal { AccessCode, Version, Released };
    struct Case {
        const char* name;
        Refusal refusal;
        const char* file;
    };
    const Case cases[] = {
        {"refused access code", Refusal::AccessCode, "code.enc"},
        {"refused server version", Refusal::Version, "version.enc"},
        {"refused handheld version", Refusal::Version, "pda.enc"},
        {"released before a batch ran", Refusal::Released, "released.enc"},
        {"refused access code, plain name", Refusal::AccessCode, "code.SQL"},
        {"refused version, plain name", Refusal::Version, "version.SQL"},
        {"released, plain name", Refusal::Released, "released.SQL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetVersionTable(Db(), "'005'", "'002'");
        Db().Exec("delete from items");
        NewObject();
        const std::string marker =
            std::string(c.file).rfind("pda", 0) == 0 ? "-- ScriptPDAVersion #009\r\n" : "-- ScriptVersion #009\r\n";
        const std::string plain = (c.refusal == Refusal::Version ? marker : std::string()) +
                                  "insert into items values (1, 'x')\r\nGO\r\ninsert into items values (2, 'y')\r\n";
        const fs::path enciphered = m_folder / c.file;
        const fs::path plainFile = PlainFileOf(enciphered);
        const std::string sent = Encipher(plain, "S3cret!");
        WriteBytes(enciphered, sent);
        kestrune_runsql_set_FileNM(m_object, enciphered.c_str());
        ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 1);
        ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
        ASSERT_EQ(ReadBytes(plainFile), plain);

        switch (c.refusal) {
        case Refusal::AccessCode:
            kestrune_runsql_set_KeyCode(m_object, "not-the-code");
            EXPECT_EQ(Run(1), 0);
            break;
        case Refusal::Version:
            EXPECT_EQ(Run(1), 0);
            break;
        case Refusal::Released:
            kestrune_runsql_free(m_object);
            m_object = nullptr;
            break;
        }
        EXPECT_EQ(ItemIds(), "");
        ASSERT_TRUE(fs::exists(enciphered));
        EXPECT_EQ(ReadBytes(enciphered), sent) << "the enciphered script, as it was sent";
        EXPECT_FALSE(fs::exists(plainFile)) << "no deciphered script left beside it";

        // Read again and run once its version is the next one, the script installs and goes.
        ResetVersionTable(Db(), "'008'", "'008'");
        ASSERT_NO_FATAL_FAILURE(ReadWithNewObject(enciphered));
        EXPECT_EQ(Run(1), 1);
        EXPECT_EQ(Run(2), 1);
        EXPECT_EQ(ItemIds(), "1,2");
        EXPECT_FALSE(fs::exists(enciphered));
        EXPECT_FALSE(fs::exists(plainFile));
    }
}

TEST_F(RunSqlTest, AScriptStaysUntilEveryBatchHasCommitted)
{
    // Batch 1 installs and records the version, batch 2 fails (its statement, or the commit on
    // a deferred foreign key), batch 3 installs. The operator keeps the script he was sent, and
    // once he has mended the cause, running it again installs the rest.
    Db().Exec("drop table if exists children; drop table if exists parents; drop table if exists notes;"
              "create table parents (id int primary key);"
              "create table children (parent_id int references parents (id) deferrable initially deferred)");
    struct Case {
        const char* name;
        const char* file;
        const char* failing; // the statement that fails batch 2
        const char* named;   // in the error the operator sees
        const char* mend;    // what the operator does before the second run
    };
    const Case cases[] = {
        {"failing statement", "statement.enc", "insert into notes values (2)", "notes", "create table notes (id int)"},
        {"failing statement, plain name", "statement.SQL", "insert into notes values (2)", "notes",
         "create table notes (id int)"},
        {"failing commit", "commit.enc", "insert into children values (2)", "children",
         "insert into parents values (2)"},
        {"failing commit, plain name", "commit.SQL", "insert into children values (2)", "children",
         "insert into parents values (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetVersionTable(Db(), "'005'", "'002'");
        Db().Exec("delete from items; delete from children; delete from parents; drop table if exists notes");
        NewObject();
        const std::string plain =
            "-- ScriptVersion #006\r\ninsert into items values (1, 'a')\r\nGO\r\n"
            "insert into items values (2, 'b');\r\n" +
            std::string(c.failing) +
            "\r\nGO\r\n"
            "insert into items select 3, 'c' where not exists (select from items where id = 3)\r\n";
        const fs::path enciphered = m_folder / c.file;
        const std::string sent = Encipher(plain, "S3cret!");
        WriteBytes(enciphered, sent);
        kestrune_runsql_set_FileNM(m_object, enciphered.c_str());
        ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 1);
        ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
        ASSERT_EQ(Total(), "3");
        EXPECT_EQ(Run(1), 1);
        EXPECT_EQ(Run(2), 0);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().title, "Error");
        EXPECT_NE(Boxes().back().text.find(c.named), std::string::npos) << "[" << Boxes().back().text << "]";
        EXPECT_EQ(Run(3), 1);
        kestrune_runsql_free(m_object);
        m_object = nullptr;

        EXPECT_EQ(ItemIds(), "1,3") << "batch 2 rolled back whole";
        EXPECT_EQ(Db().Scalar("select spversion from SY100000"), "006") << "batch 1 recorded its version";
        ASSERT_TRUE(fs::exists(enciphered));
        EXPECT_EQ(ReadBytes(enciphered), sent) << "the enciphered script, as it was sent";
        EXPECT_FALSE(fs::exists(PlainFileOf(enciphered)));

        // Again, after the mend: batch 1 is refused as installed already, the others run.
        Db().Exec(c.mend);
        ASSERT_NO_FATAL_FAILURE(ReadWithNewObject(enciphered));
        EXPECT_EQ(Run(1), 0);
        EXPECT_EQ(Run(2), 1);
        EXPECT_EQ(Run(3), 1);
        EXPECT_EQ(Boxes(), (std::vector<Box>{Info("Script has been updated..")}));
        EXPECT_EQ(ItemIds(), "1,2,3");
        kestrune_runsql_free(m_object);
        m_object = nullptr;
        // No object saw every batch of the script commit, so the script stays for the operator.
        ASSERT_TRUE(fs::exists(enciphered));
        EXPECT_EQ(ReadBytes(enciphered), sent);
        EXPECT_FALSE(fs::exists(PlainFileOf(enciphered)));
    }
}

TEST_F(RunSqlTest, AWholeInstallRemovesTheScript)
{
    for (const char* file : {"whole.enc", "whole.SQL"}) {
        SCOPED_TRACE(file);
        Db().Exec("delete from items");
        NewObject();
        const std::string plain =
            "insert into items values (1, 'a')\r\nGO\r\ninsert into items values (2, 'b')\r\nGO\r\n"
            "insert into items values (3, 'c')\r\nGO\r\n";
        const fs::path enciphered = m_folder / file;
        const std::string sent = Encipher(plain, "S3cret!");
        WriteBytes(enciphered, sent);
        kestrune_runsql_set_FileNM(m_object, enciphered.c_str());
        ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 1);
        ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
        ASSERT_EQ(Total(), "4") << "three batches and an empty last one";
        for (int n = 1; n <= 2; ++n) {
            EXPECT_EQ(Run(n), 1) << "batch " << n;
            ASSERT_TRUE(fs::exists(enciphered)) << "after batch " << n;
            EXPECT_EQ(ReadBytes(enciphered), sent) << "after batch " << n;
            EXPECT_FALSE(fs::exists(PlainFileOf(enciphered))) << "after batch " << n;
        }
        EXPECT_EQ(Run(3), 1);
        EXPECT_FALSE(fs::exists(enciphered)) << "every batch with statements has committed";
        EXPECT_FALSE(fs::exists(PlainFileOf(enciphered)));
        EXPECT_EQ(Run(4), 1);
        EXPECT_EQ(ItemIds(), "1,2,3");
    }
}

struct FileDescriptor {
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd;
};

// One line from `fd`, without its line feed; what came before the end when no line feed does.
std::string ReadLine(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// A run killed between ReadSQLFile and its batches (as a power cut would end it) leaves the
// enciphered script as it was sent, also one named ".SQL" itself; the next run with the right
// password installs it, and removes the plain file that the killed run left.
TEST_F(RunSqlTest, ARunKilledAfterItsReadLeavesTheScriptForTheNextRun)
{
    for (const char* file : {"killed.SQL", "killed.enc"}) {
        SCOPED_TRACE(file);
        Db().Exec("delete from items");
        const std::string plain = "insert into items values (1, 'a')\r\nGO\r\ninsert into items values (2, 'b')\r\n";
        const fs::path enciphered = m_folder / file;
        const std::string sent = Encipher(plain, "S3cret!");
        WriteBytes(enciphered, sent);

        // The child says through a FIFO when its read is done, then waits to be killed. The
        // reading end is open before the child starts, so that the child's open of the writing
        // end does not wait for it.
        const fs::path report = m_folder / "report";
        fs::remove(report);
        ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
        const FileDescriptor reportIn(::open(report.c_str(), O_RDONLY | O_NONBLOCK));
        ASSERT_GE(reportIn.fd, 0);
        WriteBytes(m_folder / "password", "S3cret!\n");
        drovetta::test::ChildProcess child;
        child.Start({KESTRUNE_READ_THEN_WAIT, enciphered.string()},
                    {(m_folder / "password").string(), report.string(), ""});
        ::fcntl(reportIn.fd, F_SETFL, 0); // from here a read waits for the child's line
        const std::string said = ReadLine(reportIn.fd);
        ::kill(child.Pid(), SIGKILL);
        EXPECT_EQ(child.Wait(), 128 + SIGKILL);
        EXPECT_EQ(said, "read " + PlainFileOf(enciphered).string());

        ASSERT_TRUE(fs::exists(enciphered));
        EXPECT_EQ(ReadBytes(enciphered), sent) << "the enciphered script, as it was sent";
        EXPECT_EQ(ReadBytes(PlainFileOf(enciphered)), plain) << "the killed run's plain file";
        EXPECT_EQ(fs::status(PlainFileOf(enciphered)).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);

        ASSERT_NO_FATAL_FAILURE(ReadWithNewObject(enciphered));
        EXPECT_EQ(Run(1), 1);
        EXPECT_EQ(Run(2), 1);
        EXPECT_EQ(Boxes(), std::vector<Box>{});
        EXPECT_EQ(ItemIds(), "1,2");
        EXPECT_FALSE(fs::exists(enciphered)) << "installed whole";
        EXPECT_FALSE(fs::exists(PlainFileOf(enciphered)));
    }
}

TEST_F(RunSqlTest, EachReadRemovesThePlainFileOfTheReadBefore)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second; // nullptr: the first script named again
    };
    const Case cases[] = {
        {"two scripts", "one.enc", "two.enc"},
        {"a plain-named script, then another", "one.SQL", "two.enc"},
        {"two plain-named scripts", "one.SQL", "two.SQL"},
        {"a plain-named script read twice", "one.SQL", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Exec("delete from items");
        NewObject();
        const fs::path first = m_folder / c.first;
        const std::string firstSent = Encipher("insert into items values (1, 'a')\r\n", "S3cret!");
        WriteBytes(first, firstSent);
        kestrune_runsql_set_FileNM(m_object, first.c_str());
        ASSERT_EQ(kestrune_runsql_ConnectSQL(m_object, ""), 1);
        ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);

        const fs::path second = c.second ? m_folder / c.second : first;
        const std::string secondSent = Encipher("insert into items values (2, 'b')\r\n", "S3cret!");
        if (c.second) {
            WriteBytes(second, secondSent);
        }
        // FileNM names the plain file after a read, for a script named ".SQL" too.
        EXPECT_EQ(kestrune_runsql_get_FileNM(m_object), PlainFileOf(first).string());
        kestrune_runsql_set_FileNM(m_object, second.c_str());
        ASSERT_EQ(kestrune_runsql_ReadSQLFile(m_object, "S3cret!"), 1);
        EXPECT_EQ(Total(), "2");
        if (c.second) {
            EXPECT_EQ(ReadBytes(first), firstSent) << "the first script, as it was sent";
            EXPECT_FALSE(fs::exists(PlainFileOf(first))) << "no deciphered first script";
        }

        // The second read's batches are the second script's, and it installs whole.
        EXPECT_EQ(Run(1), 1);
        EXPECT_EQ(ItemIds(), c.second ? "2" : "1");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(fs::exists(second));
        EXPECT_FALSE(fs::exists(PlainFileOf(second)));
        kestrune_runsql_free(m_object);
        m_object = nullptr;
        if (c.second) {
            ASSERT_TRUE(fs::exists(first));
            EXPECT_EQ(ReadBytes(first), firstSent);
            EXPECT_FALSE(fs::exists(PlainFileOf(first)));
        }
        fs::remove(first);
    }
}

TEST_F(RunSqlTest, QuestionMarksInABatchAreOperatorsNotParameters)
{
    struct Case {
        const char* batch;
        const char* expected; // items after the batch ran
    };
    const Case cases[] = {
        {"insert into items select 1, 'a' where '{\"a\":1}'::jsonb ? 'a'", "1"},
        {"insert into items select 2, 'b' where '{\"a\":1}'::jsonb ?| array['x','a']", "2"},
        {"insert into items select 3, 'c' where not ('{\"a\":1}'::jsonb ?& array['a','b'])", "3"},
        {"insert into items values (4, 'why?') -- or not?", "4"},
        {"insert into items select 5, 'e' where '{\"a\":1}'::jsonb ? 'a' and 'q?' = 'q?'", "5"},
        // The batch's own dollar quotes, even with the wrapper's tags, end nothing early.
        {"insert into items select 6, $UnparsedBatch$f$UnparsedBlock$$UnparsedBatch$ where "
         "'{\"a\":1}'::jsonb ? 'a'",
         "6"},
        {"insert into items select 7, 'g' where '[\"a\"]'::jsonb ? 'a'; "
         "insert into items select 8, 'h' where '[\"a\"]'::jsonb ? 'b'",
         "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        Db().Exec("delete from items");
        NewObject();
        Prepare("marks", std::string(c.batch) + "\r\n");
        EXPECT_EQ(Run(1), 1);
        EXPECT_EQ(Boxes(), std::vector<Box>{});
        EXPECT_EQ(ItemIds(), c.expected);
    }
}

// A "?" only in a comment or a string leaves a batch as it stands, so a statement the server
// refuses inside a function installs: VACUUM runs inside the per-batch transaction too, as the
// driver begins none for it. The script's last batch, a query, ends in a comment with no line
// break after it.
TEST_F(RunSqlTest, AVacuumWithAQuestionInItsCommentInstalls)
{
    Db().Exec("alter table items set (autovacuum_enabled = false)");
    Prepare("vacuum", "insert into items select g, 'x' from generate_series(1, 2000) as g\r\n"
                      "GO\r\n"
                      "delete from items\r\n"
                      "GO\r\n"
                      "vacuum items -- reclaim space? yes\r\n"
                      "GO\r\n"
                      "insert into items values (9, 'after?')\r\n"
                      "GO\r\n"
                      "select count(*) from items -- how many?");
    ASSERT_EQ(Total(), "5");
    EXPECT_EQ(Run(1), 1);
    EXPECT_EQ(Run(2), 1);
    EXPECT_NE(Db().Scalar("select pg_relation_size('items')"), "0");
    EXPECT_EQ(Run(3), 1);
    EXPECT_EQ(Db().Scalar("select pg_relation_size('items')"), "0") << "the deleted rows' space is given back";
    EXPECT_EQ(Run(4), 1);
    EXPECT_EQ(Run(5), 1);
    EXPECT_EQ(Boxes(), std::vector<Box>{});
    EXPECT_EQ(ItemIds(), "9");
}

// Text the server reads as quoted reaches it byte for byte, also where the driver would take it
// for ODBC escapes (a dollar quote whose tag holds "_", a "$" after an "_"); an escape written as
// code is rewritten by the driver as before, and a VACUUM runs as it stands beside them.
TEST_F(RunSqlTest, QuotedTextReachesTheServerByteForByte)
{
    Db().Exec("drop table if exists note; create table note (id int, body text)");
    InstallAfterDeletedRows("quoted",
                            {"insert into note values (1, $note_1${d '2024-01-31'} {fn ucase('ab')}$note_1$)",
                             "vacuum items -- {fn ucase('ab')}", "insert into note values (2, $_${\"k\": \"v\"}$_$)",
                             "insert into note values (3, {fn ucase('ab')})"});
    EXPECT_EQ(Db().Query("select id, body from note order by id"),
              (std::vector<std::vector<std::string>>{
                  {"1", "{d '2024-01-31'} {fn ucase('ab')}"}, {"2", "{\"k\": \"v\"}"}, {"3", "AB"}}));
    EXPECT_EQ(Db().Scalar("select pg_relation_size('items')"), "0") << "the deleted rows' space is given back";

    // A "$" after an "_" that begins no name opens a dollar quote for the driver; a backslash
    // before a multibyte character, which it takes to escape the quote after it too; "@@identity"
    // and "() VALUES ()" in text the driver reads as code.
    for (const drovetta::test::KnownBatches& known : drovetta::test::kKnownBatches) {
        SCOPED_TRACE(known.name);
        Db().Exec("drop table note; " + known.table);
        NewObject();
        InstallAfterDeletedRows(known.name, known.batches);
        EXPECT_EQ(Db().Query("select n, t from note order by n"), known.rows);
    }
}

// Generated batches in one script in the code page, each run on its own, some written for
// standard_conforming_strings off after a batch that switches it: the server stores every text
// as its batch wrote it.
TEST_F(RunSqlTest, GeneratedBatchesReachTheServerByteForByte)
{
    Db().Exec(std::string("drop table if exists quoted; ") + QuotedTextBatches::kCreateTable);
    QuotedTextBatches generator(38203, QuotedTextBatches::Shape::Script);
    std::vector<GeneratedBatch> batches;
    for (int i = 0; i < 3000; ++i) {
        batches.push_back(generator.Next());
    }
    InstallAfterDeletedRows("generated", QuotedTextBatches::WithSettings(batches));
    const std::string failures = generator.Failures(batches, Db().Query(QuotedTextBatches::kSelectRows));
    EXPECT_TRUE(failures.empty()) << failures;
}

// Nested comments as the driver reads them: a "/*" inside a comment opens a level with both its
// characters, so the "/" after it closes nothing. Neither the VACUUM nor the query is taken for
// a batch with a marker, and the last batch, which ends in a "--" comment after a nested one, is
// sent with the line break it needs.
TEST_F(RunSqlTest, NestedCommentsLeaveTheirBatchesAsTheyStand)
{
    InstallAfterDeletedRows("nested", {"vacuum items /* note: /*/ */ why? */", "select 1 /* /*/ */ ? */ as x",
                                       "select count(*) from items /* see /*/ */ don't */ -- done"});
    EXPECT_EQ(Db().Scalar("select pg_relation_size('items')"), "0") << "the deleted rows' space is given back";
}

TEST_F(RunSqlTest, BatchNumberIsText)
{
    struct Case {
        const char* text;
        int accepted;
        const char* after;
    };
    const Case cases[] = {{"7", 1, "7"},
                          {" 12 ", 1, "12"},
                          {"2.5", 1, "2"},
                          {"3.5", 1, "4"},
                          {"-1", 1, "-1"},
                          {"abc", 0, "-1"},
                          {"", 0, "-1"},

                          {"7x", 0, "-1"},
                          {"2147483647", 1, "2147483647"},
                          {"2147483648", 0, "2147483647"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kestrune_runsql_set_gByteNumber(m_object, c.text), c.accepted);
        EXPECT_STREQ(kestrune_runsql_get_gByteNumber(m_object), c.after);
    }
}

} // namespace
} // namespace kestrune::test
