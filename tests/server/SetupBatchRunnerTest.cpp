#include "foundation/settings/IniFile.h"
#include "odbc/BackEndDriver.h"
#include "sync/EngineState.h"
#include "sync/server/ServerSetupScripts.h"
#include "tests/fixtures/pg/KnownBatches.h"
#include "tests/fixtures/pg/QuotedTextBatches.h"
#include "tests/fixtures/pg/TestDatabase.h"
#include "tests/fixtures/support/Scratch.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace drovetta {
namespace {
namespace fs = std::filesystem;
using test::TestDatabase;

// A program folder whose sysFiles holds the test scripts, and an engine state on PostgreSQL.
class SetupScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path root = test::FreshFolder();
        m_paths = std::make_unique<AppPaths>(root / "home", root / "work", root / "Config.ini");
        fs::create_directories(m_paths->SysFilesFolder());
        for (const char* name : {"setup_ok.Sys", "setup_fails.Sys"}) {
            fs::copy_file(fs::path(DROVETTA_TEST_DATA_DIR) / "server" / name, m_paths->SysFilesFolder() / name);
        }
        m_state.Driver = BackEndDriver::FromSetting(TestDatabase::OdbcDriver());
    }

    std::string Server() const { return TestDatabase::Host() + ":" + TestDatabase::Port(); }
    ServerSetupScripts Scripts(SetupWindow window) { return ServerSetupScripts(m_state, m_ui, *m_paths, window); }

    // Writes `text` behind two prefix characters as the script file `file`, loads it with the main
    // window's backendScript for `db` and runs it; the run's result.
    bool RunBackEndScript(const TestDatabase& db, const std::string& file, const std::string& text)
    {
        test::WriteBytes(m_paths->SysFilesFolder() / file, "##" + text);
        m_ui.Clear();
        ServerSetupScripts scripts = Scripts(SetupWindow::Main);
        if (!scripts.backendScript(db.Name(), file)) {
            ADD_FAILURE() << "cannot load " << file;
            return false;
        }
        return scripts.checkSys(Server(), TestDatabase::User(), TestDatabase::Password());
    }

    EngineState m_state;
    test::RecordingUi m_ui;
    std::unique_ptr<AppPaths> m_paths;
};

TEST_F(SetupScripts, BackEndScriptRunsBatchByBatchOnTheNamedDatabase)
{
    TestDatabase db("setup_run");
    ServerSetupScripts scripts = Scripts(SetupWindow::SvrConfig);
    ASSERT_TRUE(scripts.backendScript(db.Name(), "setup_ok.Sys"));
    ASSERT_TRUE(scripts.checkSys(Server(), TestDatabase::User(), TestDatabase::Password()))
        << (m_ui.Messages().empty() ? "" : m_ui.Messages().back().text);

    EXPECT_EQ(db.Query("select code, label from setup_item order by code"),
              (std::vector<std::vector<std::string>>{
                  {"A1", "first; still one batch"}, {"B2", "Caf\xC3\xA9"}, {"C3", "a line\r\ngo\r\ninside"}}));
    // The statement after the last "GO" never ran; the function made in its own batch works.
    EXPECT_EQ(db.Scalar("select setup_count()"), "3");
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, "System Database " + db.Name() + " created sucessfully on " + Server() + "....");
    EXPECT_EQ(m_ui.Messages()[0].style, MsgOkOnly);
}

TEST_F(SetupScripts, AFailingBatchStopsTheRunAndIsReported)
{
    TestDatabase db("setup_fail");
    for (const SetupWindow window : {SetupWindow::SvrConfig, SetupWindow::Main}) {
        db.Exec("drop table if exists before_failure; drop table if exists after_failure");
        m_ui.Clear();
        ServerSetupScripts scripts = Scripts(window);
        ASSERT_TRUE(scripts.backendScript(db.Name(), "setup_fails.Sys"));
        EXPECT_FALSE(scripts.checkSys(Server(), TestDatabase::User(), TestDatabase::Password()));

        EXPECT_EQ(db.Scalar("select count(*) from pg_tables where tablename = 'before_failure'"), "1");
        EXPECT_EQ(db.Scalar("select count(*) from pg_tables where tablename = 'after_failure'"), "0");
        const std::string report = window == SetupWindow::SvrConfig
                                       ? (m_ui.Messages().empty() ? "" : m_ui.Messages()[0].text)
                                       : m_ui.LastStatus();
        EXPECT_EQ(report.rfind("Description : ", 0), 0u) << report;
        EXPECT_NE(report.find("no_such_table"), std::string::npos) << report;
        EXPECT_EQ(report.find("created sucessfully"), std::string::npos);
        if (window == SetupWindow::Main) {
            EXPECT_TRUE(m_ui.Messages().empty());
        }
    }
}

// The "?" operators of jsonb, which the ODBC driver would take for parameter markers, in every
// place a set-up script may hold them.
TEST_F(SetupScripts, BatchesHoldingQuestionMarksRunOnPostgreSql)
{
    TestDatabase db("setup_marks");
    struct Case {
        const char* name;
        const char* script; // the file's text after its two prefix characters
        const char* found;  // what the check query finds afterwards
    };
    const Case cases[] = {
        {"?", "INSERT INTO hit SELECT id FROM doc WHERE body ? 'a'\r\nGO\r\n", "1"},
        {"?|", "INSERT INTO hit SELECT id FROM doc WHERE body ?| array['c','z']\r\nGO\r\n", "2"},
        {"?&", "INSERT INTO hit SELECT id FROM doc WHERE body ?& array['a','b']\r\nGO\r\n", "1"},
        {"function body under $fn_x$",
         "CREATE FUNCTION with_key(k text) RETURNS SETOF integer LANGUAGE plpgsql AS $fn_x$\r\n"
         "BEGIN\r\n"
         "    RETURN QUERY SELECT id FROM doc WHERE body ? k AND body ?| array[k] AND body ?& array[k];\r\n"
         "END\r\n"
         "$fn_x$\r\n"
         "GO\r\n"
         "INSERT INTO hit SELECT with_key('c')\r\n"
         "GO\r\n",
         "2"},
        // Text that looks like the wrapper's own quoting ends nothing early.
        {"the wrapper's tags in the batch",
         "INSERT INTO hit SELECT id FROM doc WHERE body ? 'a' AND $UnparsedBatch$x$UnparsedBlock$$UnparsedBatch$ = "
         "'x$UnparsedBlock$'\r\nGO\r\n",
         "1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec("drop function if exists with_key; drop table if exists doc; drop table if exists hit;"
                "create table doc (id integer, body jsonb); create table hit (id integer);"
                "insert into doc values (1, '{\"a\":1,\"b\":2}'), (2, '{\"c\":3}')");
        EXPECT_TRUE(RunBackEndScript(db, "marks" + std::to_string(n++) + ".Sys", c.script)) << m_ui.LastStatus();
        EXPECT_EQ(db.Scalar("select string_agg(id::text, ',' order by id) from hit"), c.found);
    }
}

// Tables for the batches below: "doc" with two notes, "hit" empty, and "junk" whose rows are all
// deleted, so only a VACUUM gives its space back (autovacuum is off for it).
void MakeNoFunctionTables(const TestDatabase& db)
{
    db.Exec("drop table if exists doc; drop table if exists hit; drop table if exists junk;"
            "create table doc (id integer, body jsonb, note text); create table hit (id integer);"
            "insert into doc values (1, '{\"a\":1,\"b\":2}', 'n1'), (2, '{\"c\":3}', 'n2');"
            "create table junk (id integer, filler text) with (autovacuum_enabled = false);"
            "insert into junk select g, repeat('x', 100) from generate_series(1, 2000) g; delete from junk");
}

// What the batches did: junk's space given back, valid indexes on doc, the notes, the hits.
std::string NoFunctionState(const TestDatabase& db)
{
    return db.Scalar("select (pg_relation_size('junk') = 0)::text"
                     " || ' | ' || (select count(*) from pg_index i join pg_class c on c.oid = i.indexrelid"
                     "              where i.indrelid = 'doc'::regclass and i.indisvalid)"
                     " || ' | ' || (select string_agg(note, ',' order by id) from doc)"
                     " || ' | ' || coalesce((select string_agg(id::text, ',' order by id) from hit), '-')");
}

constexpr const char* kUntouched = "false | 0 | n1,n2 | -";

// Statements the server refuses inside a function run as they stand when their "?" stand only
// where the driver takes none for a marker; batches with a marker still run, in the same script.
TEST_F(SetupScripts, BatchesWhoseQuestionMarksAreNoMarkersRunAsTheyStand)
{
    TestDatabase db("setup_nofunc");
    struct Case {
        const char* name;
        const char* script; // the file's text after its two prefix characters
        const char* state;  // NoFunctionState afterwards
    };
    const Case cases[] = {
        {"vacuum", "VACUUM junk -- reclaim space? yes\r\nGO\r\n", "true | 0 | n1,n2 | -"},
        // A "/*" inside a comment opens a level with both its characters: the "/" after it
        // closes nothing, so the "?" stays inside the comment.
        {"vacuum with a nested comment", "VACUUM junk /* note: /*/ */ why? */\r\nGO\r\n", "true | 0 | n1,n2 | -"},
        {"create index concurrently", "CREATE INDEX CONCURRENTLY doc_note ON doc (note) -- why?\r\nGO\r\n",
         "false | 1 | n1,n2 | -"},
        {"transaction commands", "begin; update doc set note = 'checked?'; commit\r\nGO\r\n",
         "false | 0 | checked?,checked? | -"},
        {"?", "INSERT INTO hit SELECT id FROM doc WHERE body ? 'a'\r\nGO\r\n", "false | 0 | n1,n2 | 1"},
        {"?|", "INSERT INTO hit SELECT id FROM doc WHERE body ?| array['c','z']\r\nGO\r\n", "false | 0 | n1,n2 | 2"},
        {"?&", "INSERT INTO hit SELECT id FROM doc WHERE body ?& array['a','b']\r\nGO\r\n", "false | 0 | n1,n2 | 1"},
        {"question marks in every place the driver passes over",
         "/* why? /* nested? */ still? */ VACUUM junk -- \"why?\" 'why?'\r\n"
         "GO\r\n"
         "CREATE INDEX CONCURRENTLY \"doc why?\" ON doc ((note || 'why?' || E'it\\'s?' || $$why?$$ || "
         "$q1$why?$q1$))\r\n"
         "GO\r\n",
         "true | 1 | n1,n2 | -"},
        {"both kinds in one script",
         "VACUUM junk -- why?\r\n"
         "GO\r\n"
         "INSERT INTO hit SELECT id FROM doc WHERE body ?| array['c','z']\r\n"
         "GO\r\n"
         "BEGIN;\r\n"
         "UPDATE doc SET note = 'checked?' WHERE id = 1;\r\n"
         "COMMIT\r\n"
         "GO\r\n"
         "INSERT INTO hit SELECT id FROM doc WHERE body ? 'a' AND note = 'checked?'\r\n"
         "GO\r\n",
         "true | 0 | checked?,n2 | 1,2"},
        // A backslash ends a plain string while the server reads none ...
        {"a folder name before a question", "begin; update doc set note = 'C:\\Drovetta\\' || 'why?'; commit\r\nGO\r\n",
         "false | 0 | C:\\Drovetta\\why?,C:\\Drovetta\\why? | -"},
        // ... and escapes the quote once an earlier batch has told the server to read them.
        {"backslash escapes switched on",
         "SET standard_conforming_strings = off\r\n"
         "GO\r\n"
         "INSERT INTO hit SELECT id FROM doc WHERE note <> 'it\\'s' AND body ? 'a'\r\n"
         "GO\r\n",
         "false | 0 | n1,n2 | 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeNoFunctionTables(db);
        ASSERT_EQ(NoFunctionState(db), kUntouched);
        EXPECT_TRUE(RunBackEndScript(db, "nofunc" + std::to_string(n++) + ".Sys", c.script)) << m_ui.LastStatus();
        EXPECT_EQ(NoFunctionState(db), c.state);
    }
}

// Text the server reads as quoted reaches it byte for byte, also where the driver would take it
// for ODBC escapes (a dollar quote whose tag holds "_", a "$" after an "_"); an escape written as
// code is rewritten by the driver as before, and a statement that cannot run in a function runs
// beside them.
TEST_F(SetupScripts, QuotedTextReachesTheServerByteForByte)
{
    TestDatabase db("setup_quoted");
    MakeNoFunctionTables(db);
    db.Exec("create table note (id integer, body text)");
    EXPECT_TRUE(RunBackEndScript(db, "quoted.Sys",
                                 "INSERT INTO note VALUES (1, $note_1${d '2024-01-31'} {fn ucase('ab')}$note_1$)\r\n"
                                 "GO\r\n"
                                 "VACUUM junk -- {fn ucase('ab')}\r\n"
                                 "GO\r\n"
                                 "INSERT INTO note VALUES (2, $_${\"k\": \"v\"}$_$)\r\n"
                                 "GO\r\n"
                                 "INSERT INTO note VALUES (3, {fn ucase('ab')})\r\n"
                                 "GO\r\n"))
        << m_ui.LastStatus();
    EXPECT_EQ(db.Query("select id, body from note order by id"),
              (std::vector<std::vector<std::string>>{
                  {"1", "{d '2024-01-31'} {fn ucase('ab')}"}, {"2", "{\"k\": \"v\"}"}, {"3", "AB"}}));
    EXPECT_EQ(NoFunctionState(db), "true | 0 | n1,n2 | -");

    // A "$" after an "_" that begins no name opens a dollar quote for the driver; a backslash
    // before a multibyte character, which it takes to escape the quote after it too; "@@identity"
    // and "() VALUES ()" in text the driver reads as code. The script is in the code page, where
    // "\xC3\xA9" is one byte.
    for (const test::KnownBatches& known : test::kKnownBatches) {
        SCOPED_TRACE(known.name);
        db.Exec("drop table note; " + known.table);
        std::string script;
        for (const std::string& batch : known.batches) {
            script += batch + "\r\nGO\r\n";
        }
        EXPECT_TRUE(RunBackEndScript(db, known.name + ".Sys", test::QuotedTextBatches::InCodePage(script)))
            << m_ui.LastStatus();
        EXPECT_EQ(db.Query("select n, t from note order by n"), known.rows);
    }
}

// Generated batches in one script in the code page, some written for standard_conforming_strings
// off after a batch that switches it: the server stores every text as its batch wrote it.
TEST_F(SetupScripts, GeneratedBatchesReachTheServerByteForByte)
{
    TestDatabase db("setup_generated");
    db.Exec(test::QuotedTextBatches::kCreateTable);
    test::QuotedTextBatches generator(38202, test::QuotedTextBatches::Shape::Script);
    std::vector<test::GeneratedBatch> batches;
    for (int i = 0; i < 3000; ++i) {
        batches.push_back(generator.Next());
    }
    std::string script;
    for (const std::string& text : test::QuotedTextBatches::WithSettings(batches)) {
        script += text + "\r\nGO\r\n";
    }
    EXPECT_TRUE(RunBackEndScript(db, "generated.Sys", test::QuotedTextBatches::InCodePage(script)))
        << m_ui.LastStatus();
    const std::string failures = generator.Failures(batches, db.Query(test::QuotedTextBatches::kSelectRows));
    EXPECT_TRUE(failures.empty()) << failures;
}

// A batch with a marker runs inside a function, where such a statement cannot: it fails with the
// server's words and changes nothing, the batches before it stay and those after it do not run.
TEST_F(SetupScripts, AMarkerBesideAStatementThatCannotRunInAFunctionFailsWithTheServersWords)
{
    TestDatabase db("setup_both");
    struct Case {
        const char* batch;
        const char* words;
    };
    const Case cases[] = {
        {"CREATE INDEX CONCURRENTLY doc_a ON doc (id) WHERE body ? 'a'",
         "CREATE INDEX CONCURRENTLY cannot be executed from a function"},
        {"UPDATE doc SET note = 'lost?' WHERE body ? 'a';\r\nVACUUM junk", "VACUUM cannot be executed from a function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        MakeNoFunctionTables(db);
        db.Exec("drop table if exists made_first; drop table if exists never_made");
        EXPECT_FALSE(RunBackEndScript(db, "both.Sys",
                                      std::string("CREATE TABLE made_first (id integer)\r\nGO\r\n") + c.batch +
                                          "\r\nGO\r\nCREATE TABLE never_made (id integer)\r\nGO\r\n"));
        const std::string report = m_ui.LastStatus();
        EXPECT_EQ(report.rfind("Description : Batch 3: ", 0), 0u) << report;
        EXPECT_NE(report.find(c.words), std::string::npos) << report;
        EXPECT_EQ(NoFunctionState(db), kUntouched);
        EXPECT_EQ(db.Scalar("select count(*) from pg_tables where tablename = 'made_first'"), "1");
        EXPECT_EQ(db.Scalar("select count(*) from pg_tables where tablename = 'never_made'"), "0");
    }
}

TEST_F(SetupScripts, AFailingBatchIsReportedWithItsNumberAndTheDriversMessage)
{
    TestDatabase db("setup_batchno");
    // Batch 1 is the header's "USE"; batch 3 fails, with a "?" in it as well.
    EXPECT_FALSE(RunBackEndScript(db, "broken.Sys",
                                  "CREATE TABLE made_first (id integer)\r\n"
                                  "GO\r\n"
                                  "SELECT body ? 'a' FROM no_such_doc\r\n"
                                  "GO\r\n"
                                  "CREATE TABLE never_made (id integer)\r\n"
                                  "GO\r\n"));
    const std::string report = m_ui.LastStatus();
    EXPECT_EQ(report.rfind("Description : Batch 3: ", 0), 0u) << report;
    // The server's own words, not the driver's complaint about parameter markers.
    EXPECT_NE(report.find("relation \"no_such_doc\" does not exist"), std::string::npos) << report;
    EXPECT_EQ(report.find("parameter"), std::string::npos) << report;
    EXPECT_EQ(db.Scalar("select count(*) from pg_tables where tablename = 'made_first'"), "1");
    EXPECT_EQ(db.Scalar("select count(*) from pg_tables where tablename = 'never_made'"), "0");
}

TEST_F(SetupScripts, AWrongPasswordIsReportedWithoutIt)
{
    TestDatabase db("setup_pw");
    ServerSetupScripts scripts = Scripts(SetupWindow::Main);
    ASSERT_TRUE(scripts.backendScript(db.Name(), "setup_ok.Sys"));
    const std::string wrong = "Wr0ng-" + TestDatabase::Password();
    EXPECT_FALSE(scripts.checkSys(Server(), TestDatabase::User(), wrong));
    EXPECT_EQ(m_ui.LastStatus().rfind("Description : ", 0), 0u);
    EXPECT_EQ(m_ui.LastStatus().find(wrong), std::string::npos) << m_ui.LastStatus();
    EXPECT_EQ(db.Scalar("select count(*) from pg_tables where tablename = 'setup_item'"), "0");
}

TEST_F(SetupScripts, AMissingScriptIsReportedAndRunsNothing)
{
    ServerSetupScripts scripts = Scripts(SetupWindow::Main);
    EXPECT_FALSE(scripts.openScript("shop", "absent.Sys"));
    EXPECT_EQ(scripts.Buffer(), "");
    EXPECT_EQ(m_ui.LastStatus(),
              "Description : Script file not found: " + (m_paths->SysFilesFolder() / "absent.Sys").string());
}

// Drops the databases a test makes, whatever happens in it.
struct DropDatabases {
    std::vector<std::string> names;
    ~DropDatabases()
    {
        TestDatabase admin("setup_cleanup");
        for (const std::string& name : names) {
            try {
                admin.Exec("drop database if exists " + name + " with (force)");
            } catch (...) {
            }
        }
    }
};

std::string UniqueName(const std::string& prefix)
{
    return prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(std::rand() % 100000);
}

TEST_F(SetupScripts, OpenScriptCreatesTheDatabaseAndRunsTheScriptInIt)
{
    const std::string name = UniqueName("drovetta_setup_new");
    DropDatabases cleanup{{name}};
    TestDatabase probe("setup_probe");
    ServerSetupScripts scripts = Scripts(SetupWindow::SvrConfig);
    ASSERT_TRUE(scripts.openScript(name, "setup_ok.Sys"));
    EXPECT_EQ(
        scripts.Buffer().rfind("CREATE DATABASE " + name + "\r\nGO;\r\nUSE " + name + "\r\nGO;\r\nCREATE TABLE", 0),
        0u);
    ASSERT_TRUE(scripts.checkSys(Server(), TestDatabase::User(), TestDatabase::Password()))
        << (m_ui.Messages().empty() ? "" : m_ui.Messages().back().text);
    EXPECT_EQ(probe.Scalar("select count(*) from pg_database where datname = '" + name + "'"), "1");
    // The table went into the new database, not into the one the run started on.
    EXPECT_EQ(probe.Scalar("select count(*) from pg_tables where tablename = 'setup_item'"), "0");

    // The main window's loader drops the database first, so running twice starts afresh.
    ServerSetupScripts again = Scripts(SetupWindow::Main);
    ASSERT_TRUE(again.openScript(name, "setup_ok.Sys"));
    EXPECT_TRUE(again.checkSys(Server(), TestDatabase::User(), TestDatabase::Password())) << m_ui.LastStatus();
    EXPECT_EQ(m_ui.LastStatus(), "System Database " + name + " created sucessfully on " + Server() + "....");
}

TEST_F(SetupScripts, FirstTimeCreationRunsBothScriptsAndEndsTheFirstRunMode)
{
    const std::string name = UniqueName("drovetta_setup_sys");
    DropDatabases cleanup{{name}};
    const fs::path sys = m_paths->SysFilesFolder();
    test::WriteBytes(sys / "pelloran.Sys", "##CREATE TABLE sys_table (id integer)\r\nGO\r\n");
    test::WriteBytes(sys / "backend_gate.Sys", "##INSERT INTO sys_table VALUES (7)\r\nGO\r\n");
    ASSERT_TRUE(IniFile::Write(m_paths->SettingIni(), "StatSec", "ss", "0"));
    m_state.BackEndSettings = {Server(), name, TestDatabase::User(), TestDatabase::Password()};

    ServerSetupScripts scripts = Scripts(SetupWindow::Main);
    int locks = 0;
    m_ui.AnswerNext(MsgAnswer::Yes);
    ASSERT_TRUE(scripts.SaveSourceServerConfig([&] { ++locks; })) << m_ui.LastStatus();
    EXPECT_EQ(locks, 1);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, "If This First Time You Connect To This Server (" + Server() +
                                           ") You Must Click Yes To Create System File..!!!");
    EXPECT_EQ(m_ui.Messages()[0].style, MsgYesNo);
    EXPECT_EQ(m_ui.Messages()[0].title, "::Information::");
    EXPECT_EQ(m_ui.Statuses().front(), "Source Server Configuration Updated Successfully ...");
    EXPECT_EQ(IniFile::Read(m_paths->SettingIni(), "StatSec", "ss", "", 200), "1");

    // The new database holds the first script's table with the second script's row.
    ServerSetupScripts check = Scripts(SetupWindow::Main);
    test::WriteBytes(sys / "probe.Sys", "##DO $$ BEGIN IF (SELECT count(*) FROM sys_table WHERE id = 7) <> 1 THEN "
                                        "RAISE EXCEPTION 'row missing'; END IF; END $$\r\nGO\r\n");
    ASSERT_TRUE(check.backendScript(name, "probe.Sys"));
    ASSERT_TRUE(check.checkSys(Server(), TestDatabase::User(), TestDatabase::Password())) << m_ui.LastStatus();
}

TEST_F(SetupScripts, FirstTimeCreationStopsWhenTheSystemScriptFails)
{
    const std::string name = UniqueName("drovetta_setup_bad");
    DropDatabases cleanup{{name}};
    const fs::path sys = m_paths->SysFilesFolder();
    test::WriteBytes(sys / "pelloran.Sys", "##CREATE TABLE broken (\r\nGO\r\n");
    test::WriteBytes(sys / "backend_gate.Sys", "##CREATE TABLE never_made (id integer)\r\nGO\r\n");
    ASSERT_TRUE(IniFile::Write(m_paths->SettingIni(), "StatSec", "ss", "0"));
    m_state.BackEndSettings = {Server(), name, TestDatabase::User(), TestDatabase::Password()};

    ServerSetupScripts scripts = Scripts(SetupWindow::Main);
    m_ui.AnswerNext(MsgAnswer::Yes);
    EXPECT_FALSE(scripts.SaveSourceServerConfig({}));
    EXPECT_EQ(m_ui.LastStatus().rfind("Description : ", 0), 0u);
    EXPECT_EQ(IniFile::Read(m_paths->SettingIni(), "StatSec", "ss", "", 200), "0");
}

TEST_F(SetupScripts, AnsweringNoRunsNothing)
{
    m_state.BackEndSettings = {Server(), "never_created_db", TestDatabase::User(), TestDatabase::Password()};
    ServerSetupScripts scripts = Scripts(SetupWindow::Main);
    m_ui.AnswerNext(MsgAnswer::No);
    EXPECT_TRUE(scripts.SaveSourceServerConfig({}));
    EXPECT_EQ(scripts.Buffer(), "");
    EXPECT_EQ(m_ui.Statuses(), std::vector<std::string>{"Source Server Configuration Updated Successfully ..."});
    EXPECT_FALSE(fs::exists(m_paths->SettingIni()));
}

} // namespace
} // namespace drovetta
