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

// The one pass of CleanJsonLayout: layout characters are dropped or held until what follows
// decides about them; a literal is copied as it stands. What is written never overtakes what
// is read, so the text is cleaned where it lies.
class LayoutCleaner {
public:
    LayoutCleaner(char* data, size_t write) : m_data(data), m_write(write) {}

    void Take(char c)
    {
        if (m_quote != 0) {
            Emit(c);
            if (m_escaped) {
                m_escaped = false;
            } else if (c == '\\') {
                m_escaped = true;
            } else if (c == m_quote) {
                m_quote = 0;
            }
            return;
        }
        switch (c) {
        case '\t':
            return; // tabs go first: a tab between CR and LF leaves a pair that goes too
        case '\n':
            if (m_pendingCr) {
                m_pendingCr = false; // a CR LF pair vanishes; blanks around it make one run
                return;
            }
            break;
        case '\r':
            SettleCr();
            m_pendingCr = true;
            return;
        case ' ':
            SettleCr();
            ++m_blanks;
            return;
        default:
            break;
        }
        SettleCr();
        SettleBlanks();
        Emit(c);
        if (c == '"' || c == '\'') {
            m_quote = c;
        }
    }

    // The end of the text: what is held is written. Returns the new end and whether the text
    // ends inside a literal that is never closed.
    size_t Finish(bool& endsInLiteral)
    {
        SettleCr();
        SettleBlanks();
        endsInLiteral = m_quote != 0;
        return m_write;
    }

private:
    void Emit(char c) { m_data[m_write++] = c; }

    // A held CR that no LF follows stays, and ends the run of blanks before it.
    void SettleCr()
    {
        if (m_pendingCr) {
            m_pendingCr = false;
            SettleBlanks();
            Emit('\r');
        }
    }

    // Pairs of blanks vanish: an even run leaves nothing, an odd run one blank.
    void SettleBlanks()
    {
        if (m_blanks % 2 == 1) {
            Emit(' ');
        }
        m_blanks = 0;
    }

    char* m_data;
    size_t m_write;
    char m_quote = 0; // the quote of the literal being copied, 0 between literals
    bool m_escaped = false;
    bool m_pendingCr = false;
    size_t m_blanks = 0;
};

} // namespace

bool CleanJsonLayout(std::string& text, size_t from)
{
    LayoutCleaner cleaner(text.data(), from);
    for (size_t read = from; read < text.size(); ++read) {
        cleaner.Take(text[read]);
    }
    bool endsInLiteral = false;
    text.resize(cleaner.Finish(endsInLiteral));
    return endsInLiteral;
}

std::string CleanJsonText(std::string& text)
{
    try {
        const bool endsInLiteral = CleanJsonLayout(text);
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
