#pragma once

#include "foundation/codec/CompressArray.h"

#include <memory>
#include <string>
#include <string_view>

namespace drovetta {

// Deflates bytes that arrive in pieces, with zlib's default level and the given window bits
// (kGzipFormat: gzip framing). The pieces joined give the same compressed bytes that
// DeflateBytes makes of the whole text, so a large payload can be compressed without ever
// holding its text, or its compressed form, whole. Throws std::runtime_error when zlib fails.
class GzipWriter {
public:
    explicit GzipWriter(int format = kGzipFormat);
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    // Compresses `bytes` and appends the compressed output zlib has ready to `out`.
    void Append(std::string_view bytes, std::string& out);
    // Ends the data: appends the rest of the compressed output and the trailer to `out`.
    // Nothing may be appended afterwards.
    void Finish(std::string& out);

private:
    void Run(std::string_view bytes, bool finish, std::string& out);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_finished = false;
};

} // namespace drovetta
