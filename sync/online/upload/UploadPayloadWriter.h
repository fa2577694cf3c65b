#pragma once

#include "foundation/codec/GzipWriter.h"
#include "foundation/core/AnsiCodec.h"
#include "foundation/text/Base64Core.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace drovetta {

// Builds one table's payload a row at a time: the rows' JSON text (an array of objects,
// every value a JSON string, exactly as the compact upload document writes it) goes through
// the code page, gzip and Base64 with CR LF after every 72 characters a piece at a time, so
// that neither the JSON text nor its compressed form is ever held whole. Throws
// std::runtime_error when the data cannot be compressed.
class UploadPayloadWriter {
public:
    explicit UploadPayloadWriter(AnsiCodec codec = AnsiCodec());

    void BeginRow();
    void AddMember(std::string_view name, std::string_view text);
    void EndRow();
    // JSON text as it stands (already a document, or a part that the rows continue).
    void AppendJson(std::string_view json);

    // Ends the array when rows were written and returns the payload; "" when nothing was
    // written at all.
    std::string Finish();

    // Bytes of JSON text (UTF-8) written so far.
    std::size_t JsonSize() const { return m_jsonSize; }

private:
    void Flush(bool last);

    AnsiCodec m_codec;
    std::string m_json; // text not yet compressed
    std::string m_compressed;
    std::string m_payload;
    GzipWriter m_gzip;
    Base64Encoder m_base64;
    std::size_t m_jsonSize = 0;
    std::size_t m_rows = 0;
    bool m_firstMember = true;
};

} // namespace drovetta
