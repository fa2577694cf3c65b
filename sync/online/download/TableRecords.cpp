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

} // namespace

TableCut CutTableText(std::string& text, const std::function<void(std::string_view record)>& record)
{
    TableCut cut;
    if (text.empty()) {
        cut.empty = true;
        return cut;
    }
    // Past the array's "["; blanks in front of it would otherwise stand in for it.
    size_t begin = text.find_first_not_of(' ');
    begin = begin == std::string::npos ? text.size() : begin + 1;
    begin = std::min(text.find_first_not_of(' ', begin), text.size());
    size_t last = text.find_last_not_of(' ');
    text.resize(last == std::string::npos || last < begin ? begin : last + 1);
    // One pass over the whole answer: a value is cleaned as a value wherever it lies in it.
    CleanJsonLayout(text, begin);

    const std::string_view body(text.data() + begin, text.size() - begin);
    bool inString = false;
    bool escaped = false;
    int depth = 0;
    bool first = true;
    size_t pieceStart = 0;
    // Each piece after the first starts with the "," between two objects, which is dropped.
    auto keep = [&](size_t pieceEnd) {
        std::string_view piece = body.substr(pieceStart, pieceEnd - pieceStart);
        if (!first && !piece.empty()) {
            piece.remove_prefix(1);
        }
        first = false;
        record(piece);
    };
    size_t i = 0;
    for (; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == ']' && depth == 0) {
            cut.closed = true;
            break;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
            if (c == '}' && depth == 0) {
                keep(i);
                pieceStart = i + 1;
            }
        }
    }
    if (!first || i > pieceStart) {
        keep(i);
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
