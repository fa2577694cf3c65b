#pragma once

#include "foundation/codec/ByteArray.h"
#include "foundation/core/AnsiCodec.h"
#include "foundation/core/Ui.h"

#include <string>
#include <string_view>

namespace drovetta {

// The web-service payloads: deflate data in gzip framing (zlib window bits 31), carried
// between text and bytes. Texts are converted to the ANSI code page before they are
// compressed, and compressed bytes travel as text of one character per byte through the
// same code page, so that EncodeBase64 turns them back into the same bytes.

// zlib's window-bits value for gzip framing (15 window bits + 16).
inline constexpr int kGzipFormat = 31;

// zlib result codes as the callers see them.
inline constexpr int kZlibOk = 0;
inline constexpr int kZlibBufferError = -5;

// Inflates `data` into `out`. Returns 0 on success and -1 when zlib refuses the data (out is
// then emptied, so nothing of a damaged answer is passed on). Input that cannot be a payload
// at all (empty, or shorter than a gzip header and trailer with format 31) shows
// "Error cZLIB.UncompressString: <number> (<description>)" and returns that number.
long UncompressString(ByteArray& data, int format, ByteArray& out, Ui& ui);

// Deflates the ANSI bytes of `text`. On success `text` and `out` both become the compressed
// bytes read as text through the code page, and the result is "0". "-1" when zlib refuses
// (text and out unchanged), "" for an empty text; a run-time failure shows
// "Error cZLIB.CompressString: <number> (<description>)" and returns the number as text.
std::string CompressString(std::string& text, int format, std::string& out, Ui& ui,
                           const AnsiCodec& codec = AnsiCodec());

// Removes tabs, CR LF pairs and pairs of blanks (an odd run of blanks keeps one) from the
// layout between tokens; string literals (double or single quotes, backslash escapes) keep
// every character. `text` holds that result, and it is returned with leading and trailing
// blanks removed (blanks of a literal that is never closed stay).
std::string CleanJsonText(std::string& text);

// The cleaning of CleanJsonText, without its trimming, on text[from, end) in place, in one
// pass over the whole text (a literal is followed across any length), and the text shrunk
// to the result. Returns true when the text ends inside a literal that is never closed.
bool CleanJsonLayout(std::string& text, size_t from = 0);

// The byte-level cores. They return 0 on success, else the zlib result code (DeflateBytes:
// Z_STREAM_ERROR for any failure); `format` is passed to zlib as the window bits.
// Compression uses zlib's default level.
int DeflateBytes(std::string_view bytes, int format, std::string& out);
int InflateBytes(std::string_view data, int format, std::string& out);

} // namespace drovetta
