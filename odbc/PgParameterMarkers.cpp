#include "odbc/PgParameterMarkers.h"

namespace drovetta {
namespace {

bool IsAsciiLetterOrDigit(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A byte that may stand in a dollar-quote tag.
bool IsTagByte(unsigned char c)
{
    return IsAsciiLetterOrDigit(c) || c >= 0x80;
}

// A byte of a name: a "$" right after one opens no dollar quote.
bool IsNameByte(unsigned char c)
{
    return IsTagByte(c) || c == '_' || c == '$';
}

// Just past the `quote` that ends a string or quoted name whose text starts at `from`; the end
// of `sql` when none does.
std::size_t EndOfQuoted(std::string_view sql, std::size_t from, char quote, bool backslashEscapes)
{
    for (std::size_t i = from; i < sql.size(); ++i) {
        if (backslashEscapes && sql[i] == '\\') {
            ++i;
        } else if (sql[i] == quote) {
            return i + 1;
        }
    }
    return sql.size();
}

// Just past the "*/" that ends the comment opened by the "/*" at `start`.
std::size_t EndOfBlockComment(std::string_view sql, std::size_t start)
{
    int depth = 1;
    std::size_t i = start + 1; // the "*" of the outermost "/*" may also close
    while (i < sql.size()) {
        if (sql.compare(i, 2, "*/") == 0) {
            i += 2;
            if (--depth == 0) {
                return i;
            }
        } else if (sql.compare(i, 2, "/*") == 0) {
            ++depth;
            i += 2; // a nested "/*" is taken whole: in "/*/" the last "/" is plain text
        } else {
            ++i;
        }
    }
    return sql.size();
}

// Just past the dollar quote opened at `start`, or `start` + 1 when no tag opens there.
std::size_t EndOfDollarQuote(std::string_view sql, std::size_t start)
{
    std::size_t i = start + 1;
    while (i < sql.size() && IsTagByte(static_cast<unsigned char>(sql[i]))) {
        ++i;
    }
    if (i >= sql.size() || sql[i] != '$') {
        return start + 1;
    }
    const std::string_view tag = sql.substr(start, i - start + 1);
    const std::size_t close = sql.find(tag, i + 1);
    return close == std::string_view::npos ? sql.size() : close + tag.size();
}

} // namespace

PgParameterMarkers::PgParameterMarkers(std::string_view sql, bool backslashQuotes)
{
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const char before = i > 0 ? sql[i - 1] : '\0';
        if (c == '?') {
            m_positions.push_back(i++);
        } else if (c == '\'') {
            i = EndOfQuoted(sql, i + 1, '\'', backslashQuotes || before == 'E');
        } else if (c == '"') {
            i = EndOfQuoted(sql, i + 1, '"', false);
        } else if (sql.compare(i, 2, "--") == 0) {
            const std::size_t lineFeed = sql.find('\n', i + 2);
            m_endsInLineComment = lineFeed == std::string_view::npos;
            i = m_endsInLineComment ? sql.size() : lineFeed + 1;
        } else if (sql.compare(i, 2, "/*") == 0) {
            i = EndOfBlockComment(sql, i);
        } else if (c == '$' && !IsNameByte(static_cast<unsigned char>(before))) {
            i = EndOfDollarQuote(sql, i);
        } else {
            ++i;
        }
    }
}

} // namespace drovetta
