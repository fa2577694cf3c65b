#include "odbc/PgSqlReading.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace drovetta {
namespace {

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A byte of a name. For the server a "$" right after one opens no dollar quote, and an "E" right
// after one begins no escape string; for the driver one goes on with a name begun.
bool IsNameByte(unsigned char c)
{
    return IsAsciiLetter(c) || IsDigit(c) || c >= 0x80 || c == '_' || c == '$';
}

// A byte that begins a name for the driver; "_" does not, so a "$" after an "_" that follows no
// name may open a dollar quote.
bool IsNameStart(unsigned char c)
{
    return IsAsciiLetter(c) || IsDigit(c) || c >= 0x80;
}

// A byte that may stand in a dollar-quote tag, `first` in it or later.
bool IsTagByte(unsigned char c, bool first, PgSqlReading::Reader reader)
{
    if (reader != PgSqlReading::Reader::Server) {
        return IsNameStart(c);
    }
    return IsAsciiLetter(c) || c >= 0x80 || c == '_' || (IsDigit(c) && !first);
}

unsigned char ByteAt(std::string_view sql, std::size_t offset)
{
    return offset < sql.size() ? static_cast<unsigned char>(sql[offset]) : '\0';
}

// The byte before `offset`, or none.
unsigned char Before(std::string_view sql, std::size_t offset)
{
    return offset > 0 ? ByteAt(sql, offset - 1) : '\0';
}

// The last byte a backslash at `backslash` escapes: the next byte for the server; for the driver
// every non-ASCII byte after it and then one more.
std::size_t LastEscaped(std::string_view sql, std::size_t backslash, PgSqlReading::Reader reader)
{
    std::size_t i = backslash + 1;
    if (reader != PgSqlReading::Reader::Server) {
        while (i < sql.size() && ByteAt(sql, i) >= 0x80) {
            ++i;
        }
    }
    return i;
}

// Just past the `quote` that ends a string or quoted name whose text starts at `from`; the end
// of `sql` when none does.
std::size_t EndOfQuoted(std::string_view sql, std::size_t from, char quote, bool backslashEscapes,
                        PgSqlReading::Reader reader)
{
    for (std::size_t i = from; i < sql.size(); ++i) {
        if (backslashEscapes && sql[i] == '\\') {
            i = LastEscaped(sql, i, reader);
        } else if (sql[i] == quote) {
            return i + 1;
        }
    }
    return sql.size();
}

// Where the text goes on after the white space at `from`, when that space holds a line break
// ("--" comments count as space); npos otherwise.
std::size_t AfterSpaceWithLineBreak(std::string_view sql, std::size_t from)
{
    bool lineBreak = false;
    std::size_t i = from;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\n' || c == '\r') {
            lineBreak = true;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\f') {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            i = sql.find_first_of("\n\r", i);
            if (i == std::string_view::npos) {
                return i;
            }
        } else {
            break;
        }
    }
    return lineBreak && i < sql.size() ? i : std::string_view::npos;
}

// Just past a string as the server reads it, its text starting at `from`: a doubled quote stays
// inside, and a quote across white space with a line break after the closing one goes on with
// the same string (the space between is taken as part of it).
std::size_t EndOfServerString(std::string_view sql, std::size_t from, bool backslashEscapes)
{
    std::size_t i = from;
    for (;;) {
        i = EndOfQuoted(sql, i, '\'', backslashEscapes, PgSqlReading::Reader::Server);
        if (i >= sql.size()) {
            return sql.size();
        }
        if (sql[i] == '\'') {
            ++i;
            continue;
        }
        const std::size_t next = AfterSpaceWithLineBreak(sql, i);
        if (next == std::string_view::npos || sql[next] != '\'') {
            return i;
        }
        i = next + 1;
    }
}

// Just past the "*/" that ends a comment, looked for from `firstClose` on: the server starts
// after the opening "/*", while the driver, rewriting the text, lets its "*" close the comment too.
std::size_t EndOfBlockComment(std::string_view sql, std::size_t firstClose)
{
    int depth = 1;
    std::size_t i = firstClose;
    while (i < sql.size()) {
        if (sql.compare(i, 2, "*/") == 0) {
            i += 2;
            if (--depth == 0) {
                return i;
            }
        } else if (sql.compare(i, 2, "/*") == 0) {
            ++depth;
            i += 2; // taken whole: in "/*/" the last "/" is plain text
        } else {
            ++i;
        }
    }
    return sql.size();
}

// Just past the dollar quote opened at `start`, or `start` + 1 when no tag opens there.
std::size_t EndOfDollarQuote(std::string_view sql, std::size_t start, PgSqlReading::Reader reader)
{
    std::size_t i = start + 1;
    while (i < sql.size() && IsTagByte(ByteAt(sql, i), i == start + 1, reader)) {
        ++i;
    }
    if (i >= sql.size() || sql[i] != '$') {
        return start + 1;
    }
    const std::string_view tag = sql.substr(start, i - start + 1);
    const std::size_t close = sql.find(tag, i + 1);
    return close == std::string_view::npos ? sql.size() : close + tag.size();
}

// Whether the quote at `offset` opens an escape string.
bool OpensEscapeString(std::string_view sql, std::size_t offset, PgSqlReading::Reader reader)
{
    const unsigned char before = Before(sql, offset);
    if (reader != PgSqlReading::Reader::Server) {
        return before == 'E';
    }
    return (before == 'E' || before == 'e') && !IsNameByte(Before(sql, offset - 1));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool StartsWithWord(std::string_view sql, std::size_t offset, std::string_view lowerWord)
{
    if (sql.size() - std::min(offset, sql.size()) < lowerWord.size()) {
        return false;
    }
    for (std::size_t k = 0; k < lowerWord.size(); ++k) {
        if (std::tolower(ByteAt(sql, offset + k)) != lowerWord[k]) {
            return false;
        }
    }
    return true;
}

// Whether the driver takes the statement for an insert: its text begins "insert" in any letter
// case, after blanks and "(".
bool IsInsert(std::string_view sql)
{
    std::size_t i = 0;
    while (i < sql.size() && (IsBlank(sql[i]) || sql[i] == '(')) {
        ++i;
    }
    return StartsWithWord(sql, i, "insert");
}

// Just past the second "()" of "() VALUES ()" whose first "()" begins at `open`, as the driver
// finds it: white space or none, the word, white space, "()", then the end, white space or ";".
// `open` when there is none.
std::size_t EndOfEmptyValues(std::string_view sql, std::size_t open)
{
    if (sql.compare(open, 2, "()") != 0) {
        return open;
    }
    std::size_t i = open + 2;
    while (i < sql.size() && IsBlank(sql[i])) {
        ++i;
    }
    if (!StartsWithWord(sql, i, "values") || i + 6 >= sql.size() || !IsBlank(sql[i + 6])) {
        return open;
    }
    i += 6;
    while (i < sql.size() && IsBlank(sql[i])) {
        ++i;
    }
    if (sql.compare(i, 2, "()") != 0) {
        return open;
    }
    i += 2;
    return i == sql.size() || IsBlank(sql[i]) || sql[i] == ';' ? i : open;
}

// What the driver, rewriting, replaces from `offset` on in what it reads as code outside a
// name, if anything.
std::optional<PgSqlReading::Rewrite> RewriteAt(std::string_view sql, std::size_t offset, bool insert)
{
    using Kind = PgSqlReading::RewriteKind;
    const char c = sql[offset];
    if (c == '{' || c == '}') {
        return PgSqlReading::Rewrite{offset, offset + 1, Kind::Brace};
    }
    if (c == '@' && StartsWithWord(sql, offset, "@@identity")) {
        // The byte after it goes unread.
        return PgSqlReading::Rewrite{offset, std::min(offset + 11, sql.size()), Kind::Identity};
    }
    if (const std::size_t end = insert ? EndOfEmptyValues(sql, offset) : offset; end > offset) {
        return PgSqlReading::Rewrite{offset, end, Kind::DefaultValues};
    }
    return std::nullopt;
}

} // namespace

PgSqlReading::PgSqlReading(std::string_view sql, Reader reader, bool backslashQuotes) : m_parts(sql.size(), Part::Code)
{
    const bool server = reader == Reader::Server;
    const bool insert = reader == Reader::Driver && IsInsert(sql);
    bool inName = false; // the driver's: inside a name, where a "$" opens no dollar quote
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        std::size_t end = i + 1;
        Part part = Part::Code;
        inName = inName && IsNameByte(static_cast<unsigned char>(c));
        if (inName) {
            // Part of the name.
        } else if (c == '\'') {
            const bool escapes = backslashQuotes || OpensEscapeString(sql, i, reader);
            end = server ? EndOfServerString(sql, i + 1, escapes) : EndOfQuoted(sql, i + 1, '\'', escapes, reader);
            part = Part::Quoted;
        } else if (c == '"') {
            end = EndOfQuoted(sql, i + 1, '"', false, reader);
            part = Part::Quoted;
        } else if (sql.compare(i, 2, "--") == 0) {
            const std::size_t lineEnd = sql.find_first_of(server ? "\n\r" : "\n", i + 2);
            m_endsInLineComment = lineEnd == std::string_view::npos;
            end = m_endsInLineComment ? sql.size() : lineEnd + 1;
            part = Part::Comment;
        } else if (sql.compare(i, 2, "/*") == 0) {
            end = EndOfBlockComment(sql, reader == Reader::Driver ? i + 1 : i + 2);
            part = Part::Comment;
        } else if (c == '$' && (!server || !IsNameByte(Before(sql, i)))) {
            end = EndOfDollarQuote(sql, i, reader);
            part = end > i + 1 ? Part::Quoted : Part::Code;
        } else if (const auto rewrite = reader == Reader::Driver ? RewriteAt(sql, i, insert) : std::nullopt) {
            end = rewrite->end;
            part = Part::Rewritten;
            m_rewrites.push_back(*rewrite);
        } else if (!server) {
            inName = IsNameStart(static_cast<unsigned char>(c));
        }
        std::fill(m_parts.begin() + static_cast<std::ptrdiff_t>(i), m_parts.begin() + static_cast<std::ptrdiff_t>(end),
                  part);
        i = end;
    }
}

} // namespace drovetta
