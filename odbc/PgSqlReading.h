#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace drovetta {

// Which bytes of a PostgreSQL statement text are code, quoted text (a string, a quoted name, a
// dollar quote) or comment, as one of three readers takes them, and what the driver rewrites.
//
// The server reads the text by its grammar: "E'" or "e'" opens an escape string where the "E"
// begins a word; backslashes escape in escape strings, and in plain strings while
// standard_conforming_strings is off; a doubled quote stays inside, and a string goes on, in
// the same mode, at a quote that follows it across white space holding a line break. "--" runs
// to a line feed or a carriage return; "/*" comments nest, each "/*" and "*/" taken whole. A
// dollar-quote tag is letters, digits, "_" and non-ASCII bytes, not beginning with a digit, and
// "$" opens a dollar quote only where it follows no letter, digit, "_", "$" or non-ASCII byte.
//
// The PostgreSQL ODBC driver (the Unicode one: the text reaches it as UTF-8) reads the text
// twice, first to count its parameter markers, then to rewrite it, each time its own way:
// - a quote right after an upper-case "E" opens an escape string, whatever stands before the "E"
//   ("LIKE'\'" opens one); "e'" does not. Other strings take backslash escapes only while the
//   server's standard_conforming_strings is off. A doubled quote ends the string and opens another.
//   A backslash escapes every non-ASCII byte after it and then one more byte: in E'\é' the quote
//   after "é" is escaped, and the string goes on.
// - A quoted name "..." takes no escapes.
// - "--" runs to a line feed; a carriage return does not end it.
// - "/*" comments nest, each "/*" and "*/" inside one taken whole. When rewriting, the "*" of
//   the "/*" that opens the outermost comment also counts towards a "*/" ("/*/" opens and closes
//   it); when counting, that "/*" is taken whole too.
// - A name begins at a letter, digit or non-ASCII byte of code and runs on through those, "_"
//   and "$"; an "_" begins none. Outside a name any "$" opens a dollar quote where a tag and a
//   "$" follow, also after an "_" or after another dollar quote ("_$$" opens one, "a_$$" none).
//   A tag is letters, digits and non-ASCII bytes (a tag holding "_" is no tag).
// A dollar quote runs to the next "$tag$".
// Rewriting, the driver changes what it reads as code (each a Rewrite):
// - "{" and "}", the ODBC escapes (a "}" alone is dropped, an unknown escape refused);
// - "@@identity" in any letter case becomes NULL or, after an insert, that table's serial value
//   (looking for the serial column it reads past the columns of a table without one, and may
//   crash there), and the byte after it is dropped unread;
// - in a statement that begins "insert" (after blanks and "("), "()" followed by white space or
//   none, "values" in any letter case, white space, "()" and the end, white space or ";" becomes
//   " DEFAULT VALUES" ("x() VALUES ()" too);
// and replaces each "?" it takes for a marker. It reads on after a rewrite as after code.
class PgSqlReading {
public:
    // Driver: the driver rewriting the text; DriverCount: the driver counting its markers.
    enum class Reader { Server, Driver, DriverCount };
    // Rewritten: code the driver replaces (Driver only).
    enum class Part : unsigned char { Code, Quoted, Comment, Rewritten };
    enum class RewriteKind { Brace, Identity, DefaultValues };
    struct Rewrite {
        std::size_t begin;
        std::size_t end; // just past the last byte replaced
        RewriteKind kind;
    };

    // `backslashQuotes`: the server reads backslash escapes in plain strings
    // (standard_conforming_strings is off).
    PgSqlReading(std::string_view sql, Reader reader, bool backslashQuotes);

    // What the byte at `offset` is part of.
    Part At(std::size_t offset) const { return m_parts.at(offset); }
    // Whether the text ends inside a "--" comment.
    bool EndsInLineComment() const { return m_endsInLineComment; }
    // What the driver replaces, in order (Driver only; markers are not among them).
    const std::vector<Rewrite>& Rewrites() const { return m_rewrites; }

private:
    std::vector<Part> m_parts;
    std::vector<Rewrite> m_rewrites;
    bool m_endsInLineComment = false;
};

} // namespace drovetta
