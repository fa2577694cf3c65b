// Text the server reads as quoted reaches it byte for byte through the driver, while the ODBC
// escapes a batch writes as code are rewritten by the driver as before.
#include "odbc/OdbcError.h"
#include "odbc/UnparsedBatch.h"
#include "tests/fixtures/pg/KnownBatches.h"
#include "tests/fixtures/pg/QuotedTextBatches.h"
#include "tests/odbc/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace drovetta {
namespace {

using test::GeneratedBatch;
using test::OpenTestConnection;
using test::QuotedTextBatches;
using test::TestDatabase;
using Rows = std::vector<std::vector<std::string>>;

struct Case {
    const char* batch;
    Rows stored;                  // the rows of note (a, b) afterwards, by a
    bool asItStands;              // sent unwrapped, as today
    bool backslashQuotes = false; // standard_conforming_strings off
};

const Case kCases[] = {
    // Both read the quoting alike: the driver rewrites the escapes written as code only.
    {"insert into note values ({fn ucase('ab')}, '{\"k\": \"v\"}')", {{"AB", "{\"k\": \"v\"}"}}, true},
    {"insert into note values ($q${d '2024-01-31'}$q$, {d '2024-01-31'})", {{"{d '2024-01-31'}", "2024-01-31"}}, true},
    {"insert into note select $\xC3\xA9${x}$\xC3\xA9$, n.\"{y}\" from (select 'z' as \"{y}\") n", {{"{x}", "z"}}, true},
    {"insert into note values (/* /*/ */ ' */ '{x}', 'b')", {{"{x}", "b"}}, true},
    {"insert into note values ('a', 'b') -- {fn ucase('c')}", {{"a", "b"}}, true},
    // The server ends the comment at the carriage return, the driver reads on to the end.
    {"insert into note values ('a', -- c\r'{x}')", {{"a", "{x}"}}, true},
    // Dollar quotes whose tag holds "_", which the driver takes for no quote.
    {"insert into note values ($note_1${d '2024-01-31'} {fn ucase('ab')}$note_1$, $_${\"k\": \"v\"}$_$)",
     {{"{d '2024-01-31'} {fn ucase('ab')}", "{\"k\": \"v\"}"}},
     false},
    {"insert into note values ($a_b${call f}$a_b$, $a_b${oj x}$a_b$)", {{"{call f}", "{oj x}"}}, false},
    {"insert into note values ($_1$a}b$_1$, null)", {{"a}b", ""}}, false},
    // Strings and comments the driver reads otherwise, so that a later string looks like code.
    {"insert into note values ($_$ ' $_$, '{fn ucase(''a'')}')", {{" ' ", "{fn ucase('a')}"}}, false},
    {"insert into note select s.x, 'b' from (select 1 where 'a' like 'a' ESCAPE'\\') t, (select '{x}' as x) s",
     {{"{x}", "b"}},
     false},
    {"insert into note values (e'\\'', '{x}')", {{"'", "{x}"}}, false},
    {"insert into note values (E'a''\\'', '{x}')", {{"a''", "{x}"}}, false},
    {"insert into note values (E'a'\n'\\'', '{x}')", {{"a'", "{x}"}}, false},
    {"insert into note values (E'a' -- c\n'\\'', '{x}')", {{"a'", "{x}"}}, false},
    {"insert into note values ('a', -- c\r'{x}\n{y}')", {{"a", "{x}\n{y}"}}, false},
    {"insert into note values (/*/ ' */ '{x}', 'b')", {{"{x}", "b"}}, false},
    {"insert into note values ('it\\'s', $_${x}$_$)", {{"it's", "{x}"}}, false, true},
    // A "$" after an "_" that begins no name opens a dollar quote for the driver: in "$_$$_$"
    // (an empty text to the server) and in the name "_$$".
    {"insert into note values (1, $_$$_$), (2, '$$}')", {{"1", ""}, {"2", "$$}"}}, false},
    {"insert into note values (3, $_$$_$), (4, $$ {d '2024-01-31'} }$$)",
     {{"3", ""}, {"4", " {d '2024-01-31'} }"}},
     false},
    {"insert into note values (5, $_$$_$), (6, '$$ {fn ucase(''ab'')} }')",
     {{"5", ""}, {"6", "$$ {fn ucase('ab')} }"}},
     false},
    {"insert into note select 7, _$$ from (select '$$ } ' as _$$) t", {{"7", "$$ } "}}, false},
    // Inside a name begun by a letter, digit or non-ASCII byte, a "$" opens nothing.
    {"insert into note select a_$$, \xC3\xA9_$$ from (select '{x}' as a_$$, '$$}' as \xC3\xA9_$$) t",
     {{"{x}", "$$}"}},
     true},
    // A brace the server reads as comment: the driver refuses a "{" it takes for no escape.
    {"insert into note values ('a', /*/ { */ 'b')", {{"a", "b"}}, false},
    // The driver counts markers with each "/*" taken whole: here it counts one in "$x_$?$x_$"
    // (no quote to it) that it does not find when rewriting, behind the "/*/" it closes.
    {"insert into note values ('a' /*/ ' */, $x_$?$x_$)", {{"a", "?"}}, false},
    // The driver's backslash escapes every multibyte character after it and one byte more: here
    // the quote, so that it reads the next string as code ...
    {"insert into note values (E'\\\xC3\xA9\xE2\x82\xAC', '{x}')", {{"\xC3\xA9\xE2\x82\xAC", "{x}"}}, false},
    // ... here the "z", and both read the quoting alike.
    {"insert into note values (E'\\\xC3\xA9z', '{x}')", {{"\xC3\xA9z", "{x}"}}, true},
};

class QuotedText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<TestDatabase>("quoted_text"); }
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override
    {
        s_db->Exec("drop table if exists note; create table note (a text, b text)");
        m_connection = OpenTestConnection(*s_db);
    }

    static inline std::unique_ptr<TestDatabase> s_db;
    std::unique_ptr<OdbcConnection> m_connection;
};

TEST_F(QuotedText, ReachesTheServerByteForByte)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.batch);
        s_db->Exec("delete from note");
        m_connection->RunToEnd(std::string("set standard_conforming_strings = ") + (c.backslashQuotes ? "off" : "on"));
        const std::string sent = UnparsedBatch::For(*m_connection, SqlDialectKind::PostgreSql, c.batch);
        EXPECT_EQ(sent == c.batch || sent == c.batch + std::string("\n"), c.asItStands) << sent;
        try {
            m_connection->RunToEnd(sent);
        } catch (const OdbcError& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(s_db->Query("select a, b from note order by a"), c.stored);
    }
}

// Generated batches, each sent as the batch runner sends it through the real driver: the server
// stores every text as the batch wrote it, whatever the driver makes of the quoting.
TEST_F(QuotedText, GeneratedBatchesReachTheServerByteForByte)
{
    constexpr std::uint32_t kSeed = 38201;
    constexpr int kBatches = 3000;
    s_db->Exec(std::string("drop table if exists quoted; ") + QuotedTextBatches::kCreateTable);
    QuotedTextBatches generator(kSeed, QuotedTextBatches::Shape::Any);
    std::vector<GeneratedBatch> batches;
    std::vector<std::string> notes;
    bool backslashQuotes = false;
    for (int i = 0; i < kBatches; ++i) {
        batches.push_back(generator.Next());
        const GeneratedBatch& batch = batches.back();
        if (batch.backslashQuotes != backslashQuotes) {
            backslashQuotes = batch.backslashQuotes;
            m_connection->RunToEnd(std::string("set standard_conforming_strings = ") +
                                   (backslashQuotes ? "off" : "on"));
        }
        const std::string sent = UnparsedBatch::For(*m_connection, SqlDialectKind::PostgreSql, batch.sql);
        std::string note = "  sent " + (sent == batch.sql ? "as it stands" : "as " + QuotedTextBatches::Visible(sent));
        try {
            m_connection->RunToEnd(sent);
        } catch (const OdbcError& e) {
            note += "\n  failed: " + std::string(e.what());
        }
        notes.push_back(note + "\n");
    }
    const std::string failures = generator.Failures(batches, s_db->Query(QuotedTextBatches::kSelectRows),
                                                    [&](std::size_t i) { return notes[i]; });
    EXPECT_TRUE(failures.empty()) << failures;
}

// Where the driver would misread a backslash before a multibyte character, or rewrite
// "@@identity" or "() VALUES ()" in text that the server reads as quoted, the server stores the
// text as written.
TEST_F(QuotedText, WhatTheDriverWouldRewriteReachesTheServerAsWritten)
{
    s_db->Exec("drop table note; " + test::kDriverRewrites.table);
    for (const std::string& batch : test::kDriverRewrites.batches) {
        SCOPED_TRACE(batch);
        try {
            m_connection->RunToEnd(UnparsedBatch::For(*m_connection, SqlDialectKind::PostgreSql, batch));
        } catch (const OdbcError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_EQ(s_db->Query("select n, t from note order by n"), test::kDriverRewrites.rows);
}

// The driver, rewriting "@@identity" after an insert into a table without a serial column,
// reads past that table's columns and may crash: the batch reaches the server as written, which
// refuses it with its own words.
TEST_F(QuotedText, IdentityWrittenAsCodeIsLeftToTheServer)
{
    m_connection->RunToEnd("insert into note values ('a', 'b')");
    std::string error;
    try {
        m_connection->RunToEnd(UnparsedBatch::For(*m_connection, SqlDialectKind::PostgreSql,
                                                  "insert into note values ('c', coalesce(@@identity , 'none'))"));
    } catch (const OdbcError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("column \"identity\" does not exist"), std::string::npos) << error;
    EXPECT_EQ(s_db->Query("select a, b from note"), (Rows{{"a", "b"}}));
}

// A batch that needs the wrapping for its quoted text and also writes an escape as code cannot
// have both: the quoted text is kept, and the server refuses the escape with its own words.
TEST_F(QuotedText, AnEscapeBesideQuotedTextTheDriverWouldAlterIsRefusedByTheServer)
{
    std::string error;
    try {
        m_connection->RunToEnd(UnparsedBatch::For(*m_connection, SqlDialectKind::PostgreSql,
                                                  "insert into note values ({fn ucase('ab')}, $_${x}$_$)"));
    } catch (const OdbcError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("syntax error at or near \"{\""), std::string::npos) << error;
    EXPECT_EQ(s_db->Query("select a, b from note"), Rows{});
}

} // namespace
} // namespace drovetta
