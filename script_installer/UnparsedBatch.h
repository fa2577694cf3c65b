#pragma once

#include <string>

namespace kestrune {

// A script batch in a form the PostgreSQL ODBC driver passes to the server untouched. The
// driver takes every "?" outside quotes and comments as a parameter marker and fails the
// statement when none is bound, so a script using the "?" operators (jsonb "?", "?|", "?&")
// could not run. Wrapped, the batch travels inside dollar quotes, where the driver looks for
// no markers, and the server runs it whole with EXECUTE in an anonymous block.
class UnparsedBatch {
public:
    // Whether the driver would look for parameter markers in `batch` (it holds a "?").
    static bool NeedsWrapping(const std::string& batch);

    // `batch` inside a DO block that runs it with EXECUTE; the dollar-quote tags are chosen so
    // that no text of the batch can end them early.
    static std::string ForPostgreSql(const std::string& batch);
};

} // namespace kestrune
