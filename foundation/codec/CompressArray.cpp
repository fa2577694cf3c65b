#include "foundation/codec/CompressArray.h"

#include "foundation/codec/GzipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace drovetta {
namespace {

// zlib counts in unsigned int; larger buffers go through in slices.
constexpr size_t kMaxSlice = UINT_MAX;
// Deflate cannot expand more than about 1032 to 1, which bounds a size hint read from data.
constexpr size_t kMaxRatio = 1032;

struct RunTimeError {
    long number;
    std::string description;
};

// The numbers and descriptions the callers' messages have always carried.
RunTimeError Describe(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e)) {
        return {7, "Out of memory"};
    }
    if (dynamic_cast<const std::out_of_range*>(&e)) {
        return {9, "Subscript out of range"};
    }
    return {5, e.what()};
}

bool IsGzip(int format)
{
    return (format >= 24 && format <= 31) || (format >= 40 && format <= 47);
}

// The size the inflated data will probably have: the gzip trailer records it (modulo 2^32).
size_t SizeHint(std::string_view data, int format)
{
    const size_t n = data.size();
    size_t hint = n * 3;
    if (IsGzip(format) && n >= 18) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + n - 4;
        hint = size_t(p[0]) | size_t(p[1]) << 8 | size_t(p[2]) << 16 | size_t(p[3]) << 24;
    }
    return std::clamp<size_t>(hint, 64, std::max<size_t>(n * kMaxRatio, 64));
}

bool StartsAnotherMember(const z_stream& s)
{
    return s.avail_in >= 2 && s.next_in[0] == 0x1F && s.next_in[1] == 0x8B;
}

// Inflates into any contiguous byte container, growing it as needed: no size guessing.
template <typename Container> int Inflate(std::string_view data, int format, Container& out)
{
    z_stream s{};
    int rc = inflateInit2(&s, format);
    if (rc != Z_OK) {
        return rc;
    }
    out.resize(SizeHint(data, format));
    size_t produced = 0;
    size_t fedUpTo = 0;
    auto feed = [&] {
        const size_t slice = std::min(data.size() - fedUpTo, kMaxSlice);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fedUpTo));
        s.avail_in = static_cast<uInt>(slice);
        fedUpTo += slice;
    };
    feed();
    for (;;) {
        if (produced == out.size()) {
            out.resize(out.size() * 2);
        }
        const size_t room = std::min(out.size() - produced, kMaxSlice);
        s.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        s.avail_out = static_cast<uInt>(room);
        rc = inflate(&s, Z_NO_FLUSH);
        produced += room - s.avail_out;
        if (s.avail_in == 0 && fedUpTo < data.size()) {
            feed();
        }
        if (rc == Z_STREAM_END) {
            // Concatenated gzip members form one payload, as gzip -d reads them; anything
            // else after the end of the data is ignored, as zlib's one-call inflate does.
            if (IsGzip(format) && StartsAnotherMember(s)) {
                inflateReset(&s);
                continue;
            }
            rc = Z_OK;
            break;
        }
        if (rc == Z_OK) {
            continue;
        }
        if (rc == Z_BUF_ERROR && s.avail_out == 0) {
            continue; // out of room: grow and go on
        }
        if (rc == Z_BUF_ERROR) {
            rc = Z_DATA_ERROR; // the input ended before the data did
        }
        break;
    }
    inflateEnd(&s);
    out.resize(rc == Z_OK ? produced : 0);
    return rc;
}

} // namespace

int DeflateBytes(std::string_view bytes, int format, std::string& out)
{
    // One pass of the streaming compressor, so the whole text and its pieces compress alike.
    out.clear();
    try {
        GzipWriter gzip(format);
        gzip.Append(bytes, out);
        gzip.Finish(out);
        return Z_OK;
    } catch (const std::runtime_error&) {
        out.clear();
        return Z_STREAM_ERROR;
    }
}

int InflateBytes(std::string_view data, int format, std::string& out)
{
    return Inflate(data, format, out);
}

long UncompressString(ByteArray& data, int format, ByteArray& out, Ui& ui)
{
    try {
        // A gzip payload has a 10-byte header and an 8-byte trailer; the first ten bytes
        // and the trailer's length field are the least it must hold.
        if (data.empty() || (format == kGzipFormat && data.size() < 10)) {
            throw std::out_of_range("payload too short");
        }
        ByteArray inflated;
        const int rc = Inflate(AsBytes(data), format, inflated);
        out = std::move(inflated);
        return rc == Z_OK ? 0 : -1;
    } catch (const std::exception& e) {
        const RunTimeError error = Describe(e);
        ui.MessageBox("Error cZLIB.UncompressString: " + std::to_string(error.number) + " (" + error.description + ")",
                      MsgOkOnly);
        return error.number;
    }
}

std::string CompressString(std::string& text, int format, std::string& out, Ui& ui, const AnsiCodec& codec)
{
    try {
        const std::string bytes = codec.ToAnsi(text);
        if (bytes.empty()) {
            return {};
        }
        std::string compressed;
        if (DeflateBytes(bytes, format, compressed) != Z_OK) {
            return "-1";
        }
        text = codec.ToUtf8(compressed);
        out = text;
        return "0";
    } catch (const std::exception& e) {
        const RunTimeError error = Describe(e);
        ui.MessageBox("Error cZLIB.CompressString: " + std::to_string(error.number) + " (" + error.description + ")",
                      MsgOkOnly);
        return std::to_string(error.number);
    }
}

namespace {

// The layout rules on one stretch of text that lies between string literals.
void CleanLayout(std::string_view layout, std::string& out)
{
    // Tabs go first: a tab between CR and LF leaves a pair that the next pass removes.
    std::string untabbed;
    untabbed.reserve(layout.size());
    for (const char c : layout) {
        if (c != '\t') {
            untabbed.push_back(c);
        }
    }
    std::string cleaned;
    cleaned.reserve(untabbed.size());
    for (size_t i = 0; i < untabbed.size(); ++i) {
        if (untabbed[i] == '\r' && i + 1 < untabbed.size() && untabbed[i + 1] == '\n') {
            ++i;
            continue;
        }
        cleaned.push_back(untabbed[i]);
    }
    // Pairs of blanks vanish: an even run leaves nothing, an odd run one blank. Runs are
    // separated by other characters, so one pass leaves no pair behind.
    for (size_t i = 0; i < cleaned.size(); ++i) {
        if (cleaned[i] == ' ' && i + 1 < cleaned.size() && cleaned[i + 1] == ' ') {
            ++i;
            continue;
        }
        out.push_back(cleaned[i]);
    }
}

// The end of the string literal that opens at `at`: one past its closing quote, or the end of
// the text when it is never closed (`closed` false). A backslash escapes the character after it.
size_t LiteralEnd(std::string_view text, size_t at, bool& closed)
{
    const char quote = text[at];
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == quote) {
            closed = true;
            return i + 1;
        }
    }
    closed = false;
    return text.size();
}

} // namespace

std::string CleanJsonText(std::string& text)
{
    try {
        // Only the layout between tokens is cleaned: a string literal (double or single
        // quotes) is data and keeps every character.
        std::string result;
        result.reserve(text.size());
        bool endsInLiteral = false;
        size_t at = 0;
        while (at < text.size()) {
            const size_t quote = text.find_first_of("\"'", at);
            const size_t layoutEnd = quote == std::string::npos ? text.size() : quote;
            CleanLayout(std::string_view(text).substr(at, layoutEnd - at), result);
            if (layoutEnd == text.size()) {
                break;
            }
            bool closed = true;
            const size_t literalEnd = LiteralEnd(text, layoutEnd, closed);
            endsInLiteral = !closed;
            result.append(text, layoutEnd, literalEnd - layoutEnd);
            at = literalEnd;
        }
        text = std::move(result);
        const size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) {
            return {};
        }
        // Blanks at the end of a literal that is never closed are part of its value.
        const size_t last = endsInLiteral ? text.size() - 1 : text.find_last_not_of(' ');
        return text.substr(first, last - first + 1);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace drovetta
