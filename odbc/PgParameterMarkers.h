#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace drovetta {

// The "?" of a statement text that the PostgreSQL ODBC driver takes for parameter markers: every
// one in what the driver reads as code when it counts the markers or when it rewrites the text
// (see PgSqlReading for how it reads comments, strings, quoted names and dollar quotes, which is
// not always the server's way). Either finding one fails a statement that binds none: the
// rewrite always, the count unless the driver runs the statement through a cursor.
class PgParameterMarkers {
public:
    // `backslashQuotes`: the server reads backslash escapes in plain strings
    // (standard_conforming_strings is off).
    PgParameterMarkers(std::string_view sql, bool backslashQuotes);

    // Byte offsets of the markers in `sql`, in order.
    const std::vector<std::size_t>& Positions() const { return m_positions; }
    // Whether `sql` ends inside a "--" comment as the driver rewrites it.
    bool EndsInLineComment() const { return m_endsInLineComment; }

private:
    std::vector<std::size_t> m_positions;
    bool m_endsInLineComment = false;
};

} // namespace drovetta
