#include "odbc/UnparsedBatch.h"

#include "odbc/OdbcConnection.h"
#include "odbc/PgParameterMarkers.h"
#include "odbc/PgSqlReading.h"

namespace drovetta {
namespace {

// A dollar-quote tag from `stem` that `body` cannot close early: the tag occurs nowhere in the
// body nor across its end. Letters and digits only: the driver takes a tag with "_" in it for
// no tag at all.
std::string FreeTag(const std::string& stem, const std::string& body)
{
    for (int n = 0;; ++n) {
        const std::string tag = "$" + stem + (n == 0 ? "" : std::to_string(n)) + "$";
        if ((body + tag).find(tag) == body.size()) {
            return tag;
        }
    }
}

// Whether the driver, rewriting `batch`, would take a brace that the server reads as quoted text
// or comment for part of an ODBC escape, and rewrite it or refuse the batch.
bool ReadsBracesOutOfCode(const std::string& batch, bool backslashQuotes)
{
    if (batch.find_first_of("{}") == std::string::npos) {
        return false;
    }
    const PgSqlReading driver(batch, PgSqlReading::Reader::Driver, backslashQuotes);
    const PgSqlReading server(batch, PgSqlReading::Reader::Server, backslashQuotes);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if ((batch[i] == '{' || batch[i] == '}') && driver.At(i) == PgSqlReading::Part::Code &&
            server.At(i) != PgSqlReading::Part::Code) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string UnparsedBatch::For(OdbcConnection& connection, SqlDialectKind dialect, const std::string& batch)
{
    // Without a backslash both readings of strings are the same; without a "?" or a brace
    // nothing hangs on them.
    bool backslashQuotes = false;
    if (dialect == SqlDialectKind::PostgreSql && batch.find_first_of("?{}") != std::string::npos &&
        batch.find('\\') != std::string::npos) {
        const auto setting = connection.Scalar("show standard_conforming_strings");
        backslashQuotes = setting && !setting->IsNull() && setting->ToText() == "off";
    }
    return For(dialect, batch, backslashQuotes);
}

std::string UnparsedBatch::For(SqlDialectKind dialect, const std::string& batch, bool backslashQuotes)
{
    if (dialect != SqlDialectKind::PostgreSql) {
        return batch;
    }
    const PgParameterMarkers markers(batch, backslashQuotes);
    if (!markers.Positions().empty() || ReadsBracesOutOfCode(batch, backslashQuotes)) {
        return ForPostgreSql(batch);
    }
    return markers.EndsInLineComment() ? batch + "\n" : batch;
}

std::string UnparsedBatch::ForPostgreSql(const std::string& batch)
{
    const std::string inner = FreeTag("UnparsedBatch", batch);
    const std::string body = "BEGIN EXECUTE " + inner + batch + inner + "; END";
    const std::string outer = FreeTag("UnparsedBlock", body);
    return "DO " + outer + body + outer;
}

} // namespace drovetta
