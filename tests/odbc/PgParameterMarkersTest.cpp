// Which "?" the PostgreSQL ODBC driver takes for parameter markers: the scanner's positions, and
// the driver itself asked about every case.
#include "odbc/PgParameterMarkers.h"
#include "odbc/OdbcError.h"
#include "odbc/UnparsedBatch.h"
#include "tests/odbc/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace drovetta {
namespace {

using test::OpenTestConnection;
using test::TestDatabase;

struct Case {
    // The statement, with "@" standing for each "?" the driver takes for a marker; "?" is one it
    // does not.
    const char* marked;
    bool backslashQuotes = false; // standard_conforming_strings off
};

const Case kCases[] = {
    // Operators of jsonb, wherever they stand.
    {"select * from doc where body @ 'a'"},
    {"select body@'a' from doc"},
    {"select body @@ 'a' from doc"},
    {"select body @| array['a'], body @& array['a'] from doc"},
    // Line comments run to a line feed only.
    {"select 1 -- why?\n"},
    {"select 1 -- why?"},
    {"select 1 -- it's\n, body @ 'a' from doc"},
    {"select 1 -- c\r, body ? 'a' from doc"},
    {"select 1 -\n- @\n"},
    {"select 'a' -- '\n, body @ 'a' from doc"},
    // Block comments nest; the "*" of the outermost "/*" also closes one, while a nested "/*"
    // is taken whole, so the "/" after it is plain text.
    {"select 1 /* ? */"},
    {"select 1 /*\n? */"},
    {"select 1 /* /* */ ? */"},
    {"select 1 /*/ @ */"},
    {"select 1 /* /*/ ? */ */"},
    {"select 1 /*/* @ */ */ */"},
    {"select 1 /* a */* 2, body @ 'a' from doc"},
    {"select 1 /* ' */, body @ 'a' from doc"},
    {"select 1 /* -- */, body @ 'a' from doc"},
    {"select 1 /* $a$ */, body @ 'a' from doc"},
    {"select 1 /\n* @ */"},
    {"vacuum doc /* note: /*/ */ why? */"},
    {"select 1 /* /*/ */ ? */ as x"},
    {"select 1 /* see /*/ */ don't */ -- done"},
    {"select 1 /* /*/*/ ? */ */ */"},
    {"select 1 /*/*/ @ */ */"},
    // Strings: doubled quotes; backslashes only in E'...' or while the server reads them.
    {"select 'why?'"},
    {"select 'it''s?'"},
    {"select '--', '/*', '\"', body @ 'a' from doc"},
    {"select '\\', body @ 'a' from doc"},
    {"select '\\', '?'"},
    {"select '\\'', body @ 'a' from doc", true},
    {"select '\\'', '?'", true},
    {"select 'a''\\'', '?'", true},
    {"select E'\\'', body @ 'a' from doc"},
    {"select E'\\'', '?'"},
    {"select E'\\\\', '?'"},
    {"select 'q'E'\\'', body @ 'a' from doc"},
    // Only an upper-case E opens an escape string, and it may end a word.
    {"select e'\\'', body ? 'a' from doc"},
    {"select 'x' LIKE'\\' , '@'"},
    {"select 1 as xE'\\'', body @ 'a' from doc"},
    // A doubled quote inside an escape string opens a plain one.
    {"select E'a''\\'', body ? 'a' from doc"},
    {"select E'a''\\'', '@'"},
    {"select U&'\\0041?'"},
    // A backslash escapes every multibyte character after it and then one byte more: the quote
    // after them too, or the ASCII character.
    {"select E'\\\xC3\xA9', '@'"},
    {"select E'\\\xC3\xA9\xF0\x9F\x98\x80', '@'"},
    {"select E'\\\xC3\xA9z', '?'"},
    {"select '\\\xE2\x82\xAC', '@'", true},
    {"select '\\\xE2\x82\xAC', '?'"},
    // Quoted names take no backslash escapes.
    {"select 1 as \"why?\""},
    {"select 1 as \"a\"\"?\""},
    {"select 1 as \"it's\", body @ 'a' from doc"},
    {"select 1 as \"a\\\", body @ 'a' from doc"},
    // Dollar quotes: tags of letters and digits (any case, non-ASCII too), never "_".
    {"select $$?$$"},
    {"select $a$?$a$"},
    {"select $A1$?$A1$"},
    {"select $\xC3\xA9$?$\xC3\xA9$"},
    {"select $a$ $$ ? $$ $a$"},
    {"select $a$?$A$ ? $a$"},
    {"select $$$ ? $$"},
    {"select $a$$ ? $a$"},
    {"select $fn_x$@$fn_x$"},
    {"select $_a$@$_a$"},
    {"select $a$ ' $a$, body @ 'a' from doc"},
    {"select $a$ ?x$a$, body @ 'a' from doc"},
    {"select $a$ /* $a$, body @ 'a' from doc"},
    {"select $a$ -- $a$, body @ 'a' from doc"},
    {"select ' $a$ ', body @ 'a' from doc"},
    {"select 1 -- $a$\n, body @ 'a' from doc"},
    // No dollar quote opens inside a name.
    {"select 1 as a$b$, body @ 'a' as c$b$ from doc"},
    {"select 1 as x_$b$, body @ 'a' as c$b$ from doc"},
    {"select 1 as x1$b$, body @ 'a' as c$b$ from doc"},
    {"select 1 as \xC3\xA9$b$, body @ 'a' as c$b$ from doc"},
    {"select 1 as a$$, body @ 'a' as b$$ from doc"},
    {"select 1 as a$$$, body @ 'a' as b$$$ from doc"},
    {"select 1+$a$1$a$::int, body @ 'a' from doc"},
    // A name begins at a letter, digit or non-ASCII byte, never at an "_": a "$" after an "_"
    // that begins no name opens a dollar quote.
    {"select 1 as _$$, body ? 'a' as b_$$ from doc"},
    {"select 1 as _$a$, body ? 'a' as b_$a$ from doc"},
    {"select $_$$_$, body ? 'a' as _$$ from doc"},
    {"select 1 as __$$, body ? 'a' as b_$$ from doc"},
    {"select 1 as \"x\"_$$, body ? 'a' as b_$$ from doc"},
    {"select 1 as a_$$, body @ 'a' as b_$$ from doc"},
    {"select 1 as x9_$$, body @ 'a' as b_$$ from doc"},
    {"select 1 as \xC3\xA9_$$, body @ 'a' as b_$$ from doc"},
    {"select 1 as a$b_$$, body @ 'a' as b_$$ from doc"},
    {"select 1 as _a$$, body @ 'a' as b$$ from doc"},
    // After a dollar quote, a "$" opens another.
    {"select $a$x$a$$$ ? $$"},
    // Counting, the driver takes the "/*" of "/*/" whole: the "?" it counts in this update (run
    // through no cursor) fails it, although rewriting it reads the "?" as quoted.
    {"update doc set id = id /*/ ' */ where body @ 'a' -- '"},
    // Unterminated: the rest of the text is inside.
    {"select '?"},
    {"select \"?"},
    {"select $a$ ?"},
    {"select 1 /* ?"},
    {"select E'\\"},
};

std::string Sql(const Case& c)
{
    std::string sql = c.marked;
    std::replace(sql.begin(), sql.end(), '@', '?');
    return sql;
}

std::vector<std::size_t> Marked(const Case& c)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; c.marked[i] != '\0'; ++i) {
        if (c.marked[i] == '@') {
            positions.push_back(i);
        }
    }
    return positions;
}

TEST(PgParameterMarkers, FindsTheMarkersTheDriverTakes)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.marked);
        EXPECT_EQ(PgParameterMarkers(Sql(c), c.backslashQuotes).Positions(), Marked(c));
    }
}

TEST(PgParameterMarkers, KnowsWhenTheTextEndsInALineComment)
{
    EXPECT_TRUE(PgParameterMarkers("select 1 -- why?", false).EndsInLineComment());
    EXPECT_TRUE(PgParameterMarkers("select 1 -- c\r", false).EndsInLineComment());
    EXPECT_TRUE(PgParameterMarkers("select '\\' -- it's", false).EndsInLineComment());
    EXPECT_FALSE(PgParameterMarkers("select '\\' -- it's", true).EndsInLineComment());
    EXPECT_FALSE(PgParameterMarkers("select 1 -- why?\n", false).EndsInLineComment());
    EXPECT_FALSE(PgParameterMarkers("select '--'", false).EndsInLineComment());
    EXPECT_FALSE(PgParameterMarkers("select 1 /* -- */", false).EndsInLineComment());
    EXPECT_FALSE(PgParameterMarkers("select $$ -- $$", false).EndsInLineComment());
    EXPECT_TRUE(PgParameterMarkers("select 1 /* see /*/ */ don't */ -- done", false).EndsInLineComment());
}

// The driver's own answer: a text holding a marker fails with "07002" (fewer parameters bound
// than markers) before it reaches the server; any other goes to the server, which may run it or
// refuse it.
TEST(PgParameterMarkers, TheDriverTakesTheSameMarkers)
{
    TestDatabase db("pg_markers");
    db.Exec("create table doc (id integer, body jsonb); insert into doc values (1, '{\"a\": 1}')");
    auto connection = OpenTestConnection(db);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.marked);
        connection->RunToEnd(std::string("set standard_conforming_strings = ") + (c.backslashQuotes ? "off" : "on"));
        std::string sqlState = "(ran)";
        try {
            connection->RunToEnd(Sql(c));
        } catch (const OdbcError& e) {
            sqlState = e.SqlState();
        }
        EXPECT_EQ(sqlState == "07002", !Marked(c).empty()) << "driver's answer: " << sqlState;
    }
}

// What goes to the server: a batch the driver would find a marker in goes wrapped, and the
// wrapped text holds no marker; every other goes as it stands.
TEST(UnparsedBatch, WrapsOnlyABatchInWhichTheDriverFindsAMarker)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.marked);
        const std::string sql = Sql(c);
        const std::string sent = UnparsedBatch::For(SqlDialectKind::PostgreSql, sql, c.backslashQuotes);
        if (Marked(c).empty()) {
            const bool endsInComment = PgParameterMarkers(sql, c.backslashQuotes).EndsInLineComment();
            EXPECT_EQ(sent, endsInComment ? sql + "\n" : sql);
        } else {
            EXPECT_EQ(sent, UnparsedBatch::ForPostgreSql(sql));
            EXPECT_EQ(PgParameterMarkers(sent, c.backslashQuotes).Positions(), std::vector<std::size_t>{});
        }
        EXPECT_EQ(UnparsedBatch::For(SqlDialectKind::SqlServer, sql, c.backslashQuotes), sql);
    }
}

} // namespace
} // namespace drovetta
