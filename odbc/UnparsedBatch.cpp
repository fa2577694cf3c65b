#include "odbc/UnparsedBatch.h"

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

} // namespace

std::string UnparsedBatch::For(SqlDialectKind dialect, const std::string& batch)
{
    return dialect == SqlDialectKind::PostgreSql && NeedsWrapping(batch) ? ForPostgreSql(batch) : batch;
}

bool UnparsedBatch::NeedsWrapping(const std::string& batch)
{
    return batch.find('?') != std::string::npos;
}

std::string UnparsedBatch::ForPostgreSql(const std::string& batch)
{
    const std::string inner = FreeTag("UnparsedBatch", batch);
    const std::string body = "BEGIN EXECUTE " + inner + batch + inner + "; END";
    const std::string outer = FreeTag("UnparsedBlock", body);
    return "DO " + outer + body + outer;
}

} // namespace drovetta
