#include "sync/online/download/TableRecords.h"

#include "foundation/codec/CompressArray.h"

#include <algorithm>

namespace drovetta {
namespace {

// A JSON string may not hold these raw; they are written as escapes.
bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20;
}

void AppendEscaped(std::string& out, char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
    case '\t':
        out += "\\t";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\b':
        out += "\\b";
        break;
    case '\f':
        out += "\\f";
        break;
    default:
        out += "\\u00";
        out += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
        out += kHex[static_cast<unsigned char>(c) & 15];
    }
}

// What JSON allows between tokens.
bool IsJsonLayout(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

TableCut CutTableText(std::string& text, const std::function<void(std::string_view record)>& record)
{
    TableCut cut;
    if (text.empty()) {
        cut.empty = true;
        return cut;
    }
    // Past the array's "[", the first character that is not layout.
    size_t begin = 0;
    while (begin < text.size() && IsJsonLayout(text[begin])) {
        ++begin;
    }
    begin = std::min(begin + 1, text.size());
    // One pass over the whole answer: a value is cleaned as a value wherever it lies in it.
    CleanJsonLayout(text, begin);

    // The records are cut where they lie; the layout between them, which the cleaning may have
    // left, is dropped on the way by moving what follows it up (writes never overtake reads).
    char* const body = text.data() + begin;
    const size_t size = text.size() - begin;
    size_t write = 0;
    bool inString = false;
    bool escaped = false;
    int depth = 0;
    bool first = true;
    size_t pieceStart = 0;
    // Each piece after the first starts with the "," between two objects, which is dropped.
    auto keep = [&](size_t pieceEnd) {
        std::string_view piece(body + pieceStart, pieceEnd - pieceStart);
        if (!first && !piece.empty()) {
            piece.remove_prefix(1);
        }
        first = false;
        record(piece);
    };
    for (size_t read = 0; read < size; ++read) {
        const char c = body[read];
        if (inString) {
            body[write++] = c;
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (depth == 0) {
            if (IsJsonLayout(c)) {
                continue;
            }
            if (c == ']') {
                cut.closed = true;
                break;
            }
        }
        body[write++] = c;
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
            if (c == '}' && depth == 0) {
                keep(write - 1);
                pieceStart = write;
            }
        }
    }
    if (!first || write > pieceStart) {
        keep(write);
    }
    return cut;
}

std::optional<std::vector<std::string>> CutTableRecords(const std::string& decompressed)
{
    std::string text = decompressed;
    std::vector<std::string> records;
    if (CutTableText(text, [&](std::string_view r) { records.emplace_back(r); }).empty) {
        return std::nullopt;
    }
    return records;
}

std::string RecordCallText(std::string_view record)
{
    std::string text;
    text.reserve(record.size() + 3);
    text += '[';
    if (std::none_of(record.begin(), record.end(), IsControl)) {
        text.append(record);
    } else {
        // Only inside strings: a lone CR or LF between tokens is layout the back end reads.
        bool inString = false;
        bool escaped = false;
        for (const char c : record) {
            if (inString && IsControl(c)) {
                if (escaped) {
                    text.pop_back(); // a backslash before a raw control character escapes it
                    escaped = false;
                }
                AppendEscaped(text, c);
                continue;
            }
            text += c;
            if (escaped) {
                escaped = false;
            } else if (inString && c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = !inString;
            }
        }
    }
    text += "}]";
    return text;
}

} // namespace drovetta
