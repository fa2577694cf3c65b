#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace drovetta {

class PgSqlReading;

// The "?" of a statement text that the PostgreSQL ODBC driver takes for parameter markers: every
// one in what the driver reads as code (see PgSqlReading for how it reads comments, strings,
// quoted names and dollar quotes, which is not always the server's way).
class PgParameterMarkers {
public:
    // `backslashQuotes`: the server reads backslash escapes in plain strings
    // (standard_conforming_strings is off).
    PgParameterMarkers(std::string_view sql, bool backslashQuotes);
    // The same, from the driver's reading of `sql`.
    PgParameterMarkers(std::string_view sql, const PgSqlReading& driverReading);

    // Byte offsets of the markers in `sql`, in order.
    const std::vector<std::size_t>& Positions() const { return m_positions; }
    // Whether `sql` ends inside a "--" comment.
    bool EndsInLineComment() const { return m_endsInLineComment; }

private:
    std::vector<std::size_t> m_positions;
    bool m_endsInLineComment = false;
};

} // namespace drovetta
