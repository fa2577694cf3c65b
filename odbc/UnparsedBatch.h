#pragma once

#include "odbc/BackEndDriver.h"

#include <string>

namespace drovetta {

class OdbcConnection;

// A script batch in a form the PostgreSQL ODBC driver passes to the server untouched. The
// driver takes a "?" outside comments, strings, quoted names and the dollar quotes it knows for
// a parameter marker (PgParameterMarkers) and fails the statement when none is bound, so a
// script using the "?" operators (jsonb "?", "?|", "?&") could not run; nor could one with a
// "?" inside a dollar-quoted body whose tag holds "_" ($fn_x$), which the driver does not take
// for a quote. Wherever it reads code it also rewrites ODBC escapes ("{d '...'}", "{fn ...}",
// "{call ...}", "{oj ...}"; a "}" alone is dropped, any other "{" refused), "@@identity" and, in
// an insert, "() VALUES ()" (PgSqlReading), which is right for what a script writes as code, but
// alters text the server reads as quoted, or refuses a comment, where the driver misreads the
// quoting ($note_1$...$note_1$, a JSON text under $_$, a "$$" it opens in "$_$$_$" or a name
// "_$$", a comment "/*/ { */", a backslash before a multibyte character as in E'1\é', after
// which it reads the next string as code). The driver offers no way to switch its escape scan
// off (it accepts SQL_ATTR_NOSCAN and goes on scanning). Such a batch travels wrapped inside
// dollar quotes the driver does know, where it looks for neither, and the server runs it whole
// with EXECUTE in an anonymous block: so does any batch with "@@identity" where the driver reads
// code, which psqlODBC 13, after an insert into a table without a serial column, rewrites by
// reading past that table's columns, and may crash on (the server then reads "@@identity" as it
// stands). Any other batch goes as it stands, so statements that cannot run inside a function
// (VACUUM, CREATE INDEX CONCURRENTLY, transaction commands) run when nothing forces the wrapping,
// and what a script writes as code for the driver to rewrite is rewritten as before; a batch that
// needs the wrapping and such a statement, or an escape as code, fails with the server's own
// words. SQL Server has no "?" operator: there a batch goes as it stands.
class UnparsedBatch {
public:
    // The text to send for `batch` on `connection`, a back end of `dialect`. Asks the server
    // whether it reads backslash escapes in plain strings only when that decides.
    static std::string For(OdbcConnection& connection, SqlDialectKind dialect, const std::string& batch);

    // The same, with the server's reading of backslashes in plain strings given
    // (`backslashQuotes`: standard_conforming_strings is off). A batch that goes as it stands
    // but ends inside a "--" comment gets a line feed: the driver adds its own text after a
    // query, which the comment would swallow.
    static std::string For(SqlDialectKind dialect, const std::string& batch, bool backslashQuotes);

    // `batch` inside a DO block that runs it with EXECUTE; the dollar-quote tags are chosen so
    // that no text of the batch can end them early.
    static std::string ForPostgreSql(const std::string& batch);
};

} // namespace drovetta
