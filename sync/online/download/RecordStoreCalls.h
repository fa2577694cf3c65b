#pragma once

#include "odbc/OdbcStatement.h"
#include "odbc/SqlDialect.h"

#include <optional>
#include <string>
#include <string_view>

namespace drovetta {

class OdbcConnection;

// Calls the back end's record procedure PELLORAN_INSERTRESTDATA once per record, each call
// with the table name and the record as a one-element array (RecordCallText), in the order
// the records come. On PostgreSQL, where the procedure is a function, many calls travel in
// one statement (the records as one array parameter, the function called for each element
// in order), so a large table does not wait for a round trip per record; elsewhere each
// call is its own execution of one prepared statement. Call Flush at the end.
class RecordStoreCalls {
public:
    RecordStoreCalls(OdbcConnection& connection, const SqlDialect& dialect, std::string table);

    void Add(std::string_view record);
    // Runs the calls still gathered; a refusal of the back end is thrown (OdbcError).
    void Flush();

private:
    std::string m_table;
    std::optional<OdbcStatement> m_single;
    std::optional<OdbcStatement> m_batch;
    std::string m_literal; // the gathered records as an array literal, without its "}"
    long long m_gathered = 0;
};

} // namespace drovetta
