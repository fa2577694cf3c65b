#pragma once

#include "odbc/BackEndDriver.h"

#include <string>

namespace drovetta {

// A script batch in a form the PostgreSQL ODBC driver passes to the server untouched. The
// driver takes every "?" outside quotes and comments as a parameter marker and fails the
// statement when none is bound, so a script using the "?" operators (jsonb "?", "?|", "?&")
// could not run; nor could one with a "?" inside a dollar-quoted body whose tag holds "_"
// ($fn_x$), which the driver does not take for a quote. Wrapped, the batch travels inside
// dollar quotes the driver does know, where it looks for no markers, and the server runs it
// whole with EXECUTE in an anonymous block. SQL Server has no "?" operator: there a batch
// goes as it stands.
class UnparsedBatch {
public:
    // The text to send for `batch` to a back end of `dialect`.
    static std::string For(SqlDialectKind dialect, const std::string& batch);

    // Whether the driver would look for parameter markers in `batch` (it holds a "?").
    static bool NeedsWrapping(const std::string& batch);

    // `batch` inside a DO block that runs it with EXECUTE; the dollar-quote tags are chosen so
    // that no text of the batch can end them early.
    static std::string ForPostgreSql(const std::string& batch);
};

} // namespace drovetta
