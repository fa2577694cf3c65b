#include "sync/online/download/TableRecords.h"

#include "foundation/codec/CompressArray.h"

#include <algorithm>

namespace drovetta {
namespace {

// Pieces cleaned at a time: the cleaning copies what it works on.
constexpr size_t kCleanSlice = 1 << 20;

bool Plain(char c)
{
    return c != '\t' && c != '\r' && c != '\n' && c != ' ';
}

// Cleans text[from, end) in place, a slice at a time, and returns the new end. A slice ends
// right after a character that the cleaning neither removes nor pairs with its neighbour, so
// cleaning slice by slice gives what cleaning the whole text gives.
size_t CleanInPlace(std::string& text, size_t from)
{
    size_t write = from;
    for (size_t read = from; read < text.size();) {
        size_t end = std::min(text.size(), read + kCleanSlice);
        while (end < text.size() && !Plain(text[end - 1])) {
            ++end;
        }
        std::string slice = text.substr(read, end - read);
        CleanJsonText(slice);
        std::copy(slice.begin(), slice.end(), text.begin() + static_cast<std::ptrdiff_t>(write));
        write += slice.size();
        read = end;
    }
    return write;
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
    const size_t end = CleanInPlace(text, begin);

    const std::string_view body(text.data() + begin, end - begin);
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

} // namespace drovetta
