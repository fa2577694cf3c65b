#include "sync/online/upload/UploadPayloadWriter.h"

#include "foundation/json/JsonBagWriter.h"

namespace drovetta {

namespace {

// Text gathered before it goes on through the code page and the compressor: large enough
// for zlib to work well, small beside any table worth measuring.
constexpr std::size_t kPieceBytes = 256 * 1024;
constexpr std::size_t kBase64Line = 72;

} // namespace

UploadPayloadWriter::UploadPayloadWriter(AnsiCodec codec)
    : m_codec(std::move(codec)), m_gzip(kGzipFormat), m_base64(kBase64Line)
{
    m_json.reserve(kPieceBytes + 4096);
}

void UploadPayloadWriter::BeginRow()
{
    m_json.push_back(m_rows++ == 0 ? '[' : ',');
    m_json.push_back('{');
    m_firstMember = true;
}

void UploadPayloadWriter::AddMember(std::string_view name, std::string_view text)
{
    if (!m_firstMember) {
        m_json.push_back(',');
    }
    m_firstMember = false;
    JsonBagWriter::SerializeString(m_json, name);
    m_json.push_back(':');
    JsonBagWriter::SerializeString(m_json, text);
}

void UploadPayloadWriter::EndRow()
{
    m_json.push_back('}');
    // Pieces end between rows, so no character is ever cut in two on its way to the code page.
    if (m_json.size() >= kPieceBytes) {
        Flush(false);
    }
}

void UploadPayloadWriter::AppendJson(std::string_view json)
{
    m_json.append(json);
    Flush(false);
}

std::string UploadPayloadWriter::Finish()
{
    if (m_rows > 0) {
        m_json.push_back(']');
    }
    if (m_jsonSize + m_json.size() == 0) {
        return {};
    }
    Flush(true);
    return std::move(m_payload);
}

void UploadPayloadWriter::Flush(bool last)
{
    m_jsonSize += m_json.size();
    m_gzip.Append(m_codec.ToAnsi(m_json), m_compressed);
    m_json.clear();
    if (last) {
        m_gzip.Finish(m_compressed);
    }
    // Every piece but the last goes to Base64 in whole groups of three bytes.
    const std::size_t whole = last ? m_compressed.size() : m_compressed.size() - m_compressed.size() % 3;
    m_base64.Append(std::string_view(m_compressed).substr(0, whole), m_payload);
    m_compressed.erase(0, whole);
}

} // namespace drovetta
