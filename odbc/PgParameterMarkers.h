#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace drovetta {

// The "?" of a statement text that the PostgreSQL ODBC driver takes for parameter markers: every
// one outside what the driver reads as a comment, a string, a quoted name or a dollar quote. The
// driver reads these its own way, which is not always the server's:
// - a quote right after an upper-case "E" opens an escape string, whatever stands before the "E"
//   ("LIKE'\'" opens one); "e'" does not. Other strings take backslash escapes only while the
//   server's standard_conforming_strings is off. A doubled quote ends the string and opens another.
// - A quoted name "..." takes no escapes.
// - "--" runs to a line feed; a carriage return does not end it.
// - "/*" comments nest. The "*" of the "/*" that opens the outermost comment also counts towards
//   a "*/" ("/*/" opens and closes it); a "/*" inside a comment opens a level with both its
//   characters ("/*/" there opens one level, its last "/" plain text).
// - "$tag$" opens a dollar quote where the "$" follows no letter, digit, "_", "$" or non-ASCII
//   byte; the tag is letters, digits and non-ASCII bytes (a tag holding "_" is no tag), and the
//   quote runs to the next "$tag$".
class PgParameterMarkers {
public:
    // `backslashQuotes`: the server reads backslash escapes in plain strings
    // (standard_conforming_strings is off).
    PgParameterMarkers(std::string_view sql, bool backslashQuotes);

    // Byte offsets of the markers in `sql`, in order.
    const std::vector<std::size_t>& Positions() const { return m_positions; }
    // Whether `sql` ends inside a "--" comment.
    bool EndsInLineComment() const { return m_endsInLineComment; }

private:
    std::vector<std::size_t> m_positions;
    bool m_endsInLineComment = false;
};

} // namespace drovetta
