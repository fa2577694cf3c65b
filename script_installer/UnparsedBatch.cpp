#include "UnparsedBatch.h"

namespace kestrune {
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

bool UnparsedBatch::NeedsWrapping(const std::string& batch)
{
    return batch.find('?') != std::string::npos;
}

std::string UnparsedBatch::ForPostgreSql(const std::string& batch)
{
    const std::string inner = FreeTag("KestruneBatch", batch);
    const std::string body = "BEGIN EXECUTE " + inner + batch + inner + "; END";
    const std::string outer = FreeTag("KestruneBlock", body);
    return "DO " + outer + body + outer;
}

} // namespace kestrune
