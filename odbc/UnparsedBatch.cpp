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

// Whether `batch` holds anything the driver takes for a marker or rewrites: a "?", a brace,
// "@@identity" or "()".
bool HoldsWhatTheDriverChanges(const std::string& batch)
{
    return batch.find_first_of("?{}@") != std::string::npos || batch.find("()") != std::string::npos;
}

// Whether the driver, rewriting `batch`, would change text that the server reads as quoted or as
// comment (a brace or "() VALUES ()" that it reads as code and the server does not), or would
// rewrite "@@identity" at all: after an insert into a table without a serial column psqlODBC 13
// reads past that table's columns there and may crash, and the byte it drops after the NULL it
// puts may make the server read the rest otherwise ("NULLE'..'", "NULL$$").
bool DriverRewritesUnsafely(const std::string& batch, bool backslashQuotes)
{
    if (!HoldsWhatTheDriverChanges(batch)) {
        return false;
    }
    const PgSqlReading driver(batch, PgSqlReading::Reader::Driver, backslashQuotes);
    if (driver.Rewrites().empty()) {
        return false;
    }
    const PgSqlReading server(batch, PgSqlReading::Reader::Server, backslashQuotes);
    for (const PgSqlReading::Rewrite& rewrite : driver.Rewrites()) {
        if (rewrite.kind == PgSqlReading::RewriteKind::Identity) {
            return true;
        }
        for (std::size_t i = rewrite.begin; i < rewrite.end; ++i) {
            if (server.At(i) != PgSqlReading::Part::Code) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::string UnparsedBatch::For(OdbcConnection& connection, SqlDialectKind dialect, const std::string& batch)
{
    // Without a backslash both readings of strings are the same; without a "?" or what the
    // driver rewrites nothing hangs on them.
    bool backslashQuotes = false;
    if (dialect == SqlDialectKind::PostgreSql && HoldsWhatTheDriverChanges(batch) &&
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
    if (!markers.Positions().empty() || DriverRewritesUnsafely(batch, backslashQuotes)) {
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
