// What the PostgreSQL ODBC driver rewrites in a statement, as PgSqlReading reads it, checked against
// the driver itself; and which batches go wrapped because of it.
#include "odbc/OdbcError.h"
#include "odbc/PgSqlReading.h"
#include "odbc/UnparsedBatch.h"
#include "tests/fixtures/pg/QuotedTextBatches.h"
#include "tests/odbc/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace drovetta {
namespace {

using test::OpenTestConnection;
using test::QuotedTextBatches;
using test::TestDatabase;

// What the driver puts for "@@identity" after an insert into the table probe, whose first column
// is its serial one (were it not, the driver would read past the table's columns looking for one).
constexpr const char* kProbeIdentity = "currval('probe_id_seq'::regclass)";

// The text the driver sends for `sql`, which holds no "?" and no "{", as the reading predicts it
// after an insert into probe: kProbeIdentity for "@@identity" and the byte after it,
// " DEFAULT VALUES" for "() VALUES ()" in an insert, a "}" dropped.
std::string PredictedSent(const std::string& sql, bool backslashQuotes)
{
    const PgSqlReading driver(sql, PgSqlReading::Reader::Driver, backslashQuotes);
    std::string sent;
    std::size_t from = 0;
    for (const PgSqlReading::Rewrite& rewrite : driver.Rewrites()) {
        sent += sql.substr(from, rewrite.begin - from);
        switch (rewrite.kind) {
        case PgSqlReading::RewriteKind::Identity:
            sent += kProbeIdentity;
            break;
        case PgSqlReading::RewriteKind::DefaultValues:
            sent += " DEFAULT VALUES";
            break;
        case PgSqlReading::RewriteKind::Brace:
            break;
        }
        from = rewrite.end;
    }
    return sent + sql.substr(from);
}

// Seeded texts of what the driver's scanner treats apart: quotes, escape strings and
// backslashes before ASCII and multibyte characters, names, dollar signs and tags, comments,
// line breaks, "@@identity" in any letter case, "()" and "values" spelt in many ways, a lone "}".
class ScannerTexts {
public:
    explicit ScannerTexts(std::uint32_t seed) : m_random(seed) {}

    std::string Next()
    {
        static const char* const kPieces[] = {" ",
                                              " ",
                                              "a",
                                              "Z",
                                              "1",
                                              "x",
                                              "_",
                                              "$",
                                              "$$",
                                              "$a$",
                                              "$\xC3\xA9$",
                                              "$_$",
                                              "'",
                                              "''",
                                              "E'",
                                              "e'",
                                              "\\",
                                              "\\'",
                                              "\\\\",
                                              "\"",
                                              "\xC3\xA9",
                                              "\xE2\x82\xAC",
                                              "\xF0\x9F\x98\x80",
                                              "\\\xC3\xA9",
                                              "E'\\\xC3\xA9",
                                              "\\\xF0\x9F\x98\x80",
                                              "E'\\\xC3\xA9'",
                                              "'\\\xE2\x82\xAC'",
                                              "--",
                                              "/*",
                                              "*/",
                                              "*",
                                              "/",
                                              "\n",
                                              "\r",
                                              "\r\n",
                                              "\t",
                                              "\f",
                                              ";",
                                              ",",
                                              "(",
                                              ")",
                                              "()",
                                              "@",
                                              "@@identity",
                                              "@@identity",
                                              "() VALUES ()",
                                              "() VALUES ()",
                                              "values",
                                              "}",
                                              "a_$$",
                                              "_$$",
                                              "\xC3\xA9$$"};
        std::string text;
        for (std::size_t n = 1 + Pick(12); n > 0; --n) {
            std::string piece = kPieces[Pick(std::size(kPieces))];
            if (piece == "@@identity") {
                piece = "@@" + AnyCase("identity");
            } else if (piece == "() VALUES ()") {
                piece = "()" + Blanks(0) + AnyCase("values") + Blanks(1) + "()";
            } else if (piece == "values") {
                piece = AnyCase(piece);
            }
            text += piece;
        }
        return text;
    }

private:
    std::size_t Pick(std::size_t count) { return m_random() % count; }
    std::string AnyCase(const std::string& word)
    {
        std::string spelt;
        for (const char c : word) {
            spelt += Pick(2) == 0 ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        }
        return spelt;
    }
    std::string Blanks(std::size_t least)
    {
        static const char* const kBlanks[] = {" ", "\t", "\r\n", "\n", "\v"};
        std::string blanks;
        for (std::size_t n = least + Pick(3); n > 0; --n) {
            blanks += kBlanks[Pick(std::size(kBlanks))];
        }
        return blanks;
    }

    std::mt19937 m_random;
};

bool IsUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Each text inside a dollar quote whose tag holds "_": the server stores it as quoted text, while
// the driver reads it as code, in an insert or (after a comment) in no insert, with
// standard_conforming_strings on and off. What the server got is what current_query() gives; where
// the driver drops the first byte of a multibyte character after "@@identity", the server refuses
// what is left.
TEST(PgSqlReading, RewritesWhatTheDriverRewrites)
{
    constexpr std::uint32_t kSeed = 42101;
    constexpr int kTexts = 2000;
    TestDatabase db("driver_rewrites");
    db.Exec("create table probe (id serial, n integer, q text)");
    auto connection = OpenTestConnection(db);
    connection->RunToEnd("insert into probe (n, q) values (-1, '')");
    ScannerTexts texts(kSeed);
    struct Sent {
        std::string text;
        bool backslashQuotes;
        std::string predicted;
        std::string error;
    };
    std::vector<Sent> sent;
    for (int n = 0; n < kTexts; ++n) {
        const std::string text = texts.Next(); // never holds a "q": "$_q$" ends nothing early
        const char* const starts[] = {"insert", " \r\n\tINSERT", "InSeRt", "/* c */ insert"};
        const std::string sql = std::string(starts[n % std::size(starts)]) + " into probe (n, q) select " +
                                std::to_string(n) + ", current_query() where $_q$ " + text + " $_q$ is not null";
        sent.push_back({text, n >= kTexts * 4 / 5, sql, {}});
    }
    bool backslashQuotes = false;
    for (Sent& s : sent) {
        if (s.backslashQuotes != backslashQuotes) {
            backslashQuotes = s.backslashQuotes;
            connection->RunToEnd("set standard_conforming_strings = off");
        }
        const std::string sql = s.predicted;
        s.predicted = PredictedSent(sql, backslashQuotes);
        try {
            connection->RunToEnd(sql);
        } catch (const OdbcError& e) {
            s.error = e.what();
        }
    }
    std::map<int, std::string> stored;
    for (const auto& row : db.Query("select n, q from probe where n >= 0")) {
        stored[std::stoi(row.at(0))] = row.at(1);
    }
    std::string failures;
    int failed = 0;
    for (int n = 0; n < kTexts; ++n) {
        const Sent& s = sent[static_cast<std::size_t>(n)];
        const bool refused = !IsUtf8(s.predicted);
        const bool alike = refused ? s.error.find("invalid byte sequence") != std::string::npos
                                   : s.error.empty() && stored[n] == s.predicted;
        if (!alike && ++failed <= 5) {
            failures += "text " + std::to_string(n) + (s.backslashQuotes ? " (standard_conforming_strings off)" : "") +
                        ": " + QuotedTextBatches::Visible(s.text) + "\n  predicted " +
                        (refused ? "a refusal of the bytes left" : QuotedTextBatches::Visible(s.predicted)) +
                        "\n  the driver sent " + QuotedTextBatches::Visible(stored[n]) +
                        (s.error.empty() ? "" : "\n  failed: " + s.error) + "\n";
        }
    }
    EXPECT_EQ(failed, 0) << "seed " << kSeed << ": " << failed << " texts sent otherwise than predicted\n" << failures;
}

struct WrapCase {
    const char* batch;
    bool wrapped;
    bool backslashQuotes = false; // standard_conforming_strings off
};

const WrapCase kWrapCases[] = {
    // "@@identity" wherever the driver reads code: it may crash rewriting it, and the byte it
    // drops after it may change what the server reads after it.
    {"select @@identity", true},
    {"select @@IDENTITY;", true},
    {"select @@identity E'\\n'", true},
    {"select @@identity $$x$$", true},
    {"select @@identity'x'", true},
    {"select @@identity--x\n", true},
    // In a comment or quote the driver knows it rewrites nothing; where only the server knows one,
    // the batch goes wrapped.
    {"select 1 -- @@identity\n", false},
    {"select $a$ @@identity $a$", false},
    {"select $_$ @@identity $_$", true},
    {"select $_$ @@Identity$_$", true},
    // "() VALUES ()" only in what the driver takes for an insert.
    {"insert into t () values ()", false},
    {"insert into t values ($_$ () VALUES () $_$)", true},
    {" \t\r\n INSERT into t values ($_$ ()VALUES\t(); $_$)", true},
    {"insert into t values ($_$ x() values\n() $_$)", true},
    {"insert into t values ($_$() VALUES ()$_$)", false},
    {"insert into t values ($_$ ()VALUES() $_$)", false},
    {"insert into t values ($_$ ( ) VALUES () $_$)", false},
    {"select $_$ () VALUES () $_$", false},
    {"/* c */ insert into t values ($_$ () VALUES () $_$)", false},
    // A backslash escapes every multibyte character after it and one byte more for the driver.
    {"insert into t values (E'\\\xC3\xA9', '}')", true},
    {"insert into t values (E'\\\xC3\xA9\xE2\x82\xAC', '}')", true},
    {"insert into t values (E'\\\xC3\xA9z', '}')", false},
    {"insert into t values (e'\\\xC3\xA9', '}')", false},
    {"insert into t values ('\\\xC3\xA9', '}')", false},
    {"insert into t values ('\\\xC3\xA9', '}')", true, true},
    {"insert into t values ('a', \"\\\xC3\xA9\", '}')", false, true},
    // After E'\\é' the driver reads on in the string: it rewrites none of the rest.
    {"insert into t values (E'\\\xC3\xA9', $_$ @@identity $_$)", false},
};

TEST(UnparsedBatch, WrapsWhereTheDriverWouldRewriteWhatTheServerReadsAsText)
{
    for (const WrapCase& c : kWrapCases) {
        SCOPED_TRACE(c.batch);
        const std::string sent = UnparsedBatch::For(SqlDialectKind::PostgreSql, c.batch, c.backslashQuotes);
        EXPECT_EQ(sent, c.wrapped ? UnparsedBatch::ForPostgreSql(c.batch) : std::string(c.batch));
    }
}

} // namespace
} // namespace drovetta
