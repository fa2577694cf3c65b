/*
 * Checks how upload payloads are built: JSON is converted to the ANSI code page, gzip-compressed
 * and Base64-encoded in lines of 72 characters separated by CRLF. UploadPayloadWriter streams rows
 * and must give the same bytes as compressing a whole JsonBag document at once. GzipWriter must
 * give the same output however its input is split. The upload catalogue's table lists, read
 * queries, role names, code prefixes and query escaping are pinned to fixed values.
 */
#include "sync/online/upload/UploadPayload.h"
#include "foundation/codec/CompressArray.h"
#include "foundation/codec/GzipWriter.h"
#include "foundation/json/JsonBag.h"
#include "foundation/text/Base64Core.h"
#include "odbc/SqlDialect.h"
#include "sync/online/upload/OnlineUpload.h"
#include "sync/online/upload/UploadPayloadWriter.h"
#include "sync/online/upload/UploadTables.h"
#include "tests/fixtures/ui/RecordingUi.h"
#include "tests/fixtures/websim/WebServiceSimulator.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace drovetta {
namespace {

using test::WebServiceSimulator;

TEST(UploadPayloadTest, PayloadInflatesBackToTheAnsiText)
{
    // Enough varied text that the compressed bytes take every value, the code page's holes
    // included, so any byte lost between compression and Base64 shows.
    std::mt19937 random(7);
    std::string json = "[";
    for (int i = 0; i < 4000; ++i) {
        json += "{\"n\":\"" + std::to_string(random()) + "\",\"t\":\"Caf\xC3\xA9 \xE2\x82\xAC\"},";
    }
    json += "{}]";
    std::string payload;
    // The blanks around the JSON are absent from the decoded text, which equals the ANSI form of
    // json alone.
    ASSERT_TRUE(EncodeUploadPayload("  " + json + " ", payload));

    size_t start = 0;
    // Every full line is exactly 72 characters before its CRLF, and the last line holds at most
    // 72.
    for (size_t end = payload.find("\r\n"); end != std::string::npos; end = payload.find("\r\n", start)) {
        EXPECT_EQ(end - start, 72u);
        start = end + 2;
    }
    EXPECT_LE(payload.size() - start, 72u);

    const auto inflated = WebServiceSimulator::DecodePayload(payload);
    ASSERT_TRUE(inflated.has_value());
    EXPECT_EQ(*inflated, AnsiCodec().ToAnsi(json));
}

// Rows of (name, value) fields; a missing value is a Null field.
using Row = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The text of the compact upload document for `rows`, as the JsonBag writes it.
std::string DocumentText(const std::vector<Row>& rows)
{
    // Null values are skipped, so a row of only Nulls, or no fields, becomes {}.
    JsonBag document;
    document.SetWhitespace(false);
    document.SetWhitespaceIndent(2);
    document.SetDecimalMode(true);
    document.SetIsArray(true);
    for (const Row& row : rows) {
        auto object = document.AddNewObject();
        for (const auto& [name, value] : row) {
            if (value) {
                object->SetItem(name, JsonBagValue(*value));
            }
        }
    }
    return document.JSON();
}

TEST(UploadPayloadTest, RowsStreamToTheDocumentsPayloadByteForByte)
{
    const std::vector<Row> special = {
        {{"COMPANYCD", "C1"}, {"NOTE", "tab\there \"quoted\" back\\slash\r\n"}, {"NUL", std::string("a\0b", 3)}},
        {{"COMPANYCD", std::nullopt}, {"Empty", ""}},
        {},
        {{"NAME", "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA8 \xF0\x9F\x98\x80 \x7F /"}, {"Ke\xC3\xBF", "x"}},
    };
    std::mt19937 random(11);
    // Large enough for the text to go through the compressor in several pieces.
    std::vector<Row> many = special;
    // Every seventh row, starting at i = 0, has a Null NOTE.
    for (int i = 0; i < 30000; ++i) {
        many.push_back(
            {{"ORDERNO", "O-" + std::to_string(random())},
             {"QTY", std::to_string(random() % 1000) + ".0000"},
             {"NOTE", i % 7 ? std::optional<std::string>("Caf\xC3\xA9 " + std::to_string(i)) : std::nullopt}});
    }
    for (const std::vector<Row>* rows : std::vector<const std::vector<Row>*>{&special, &many}) {
        UploadPayloadWriter writer;
        for (const Row& row : *rows) {
            writer.BeginRow();
            for (const auto& [name, value] : row) {
                if (value) {
                    writer.AddMember(name, *value);
                }
            }
            writer.EndRow();
        }
        const std::string payload = writer.Finish();
        const std::string json = DocumentText(*rows);
        // JsonSize counts the UTF-8 JSON text, before conversion to ANSI.
        EXPECT_EQ(writer.JsonSize(), json.size());
        const std::string ansi = AnsiCodec().ToAnsi(json);
        // The same bytes the whole text gives when compressed at once and encoded with line breaks.
        std::string compressed;
        ASSERT_EQ(DeflateBytes(ansi, kGzipFormat, compressed), 0);
        // The streamed payload must equal the whole text compressed at once and Base64-encoded in
        // 72-character lines.
        EXPECT_TRUE(payload == Base64EncodeBytes(compressed, 72)) << rows->size();
        EXPECT_TRUE(WebServiceSimulator::DecodePayload(payload) == ansi) << rows->size();
    }
    // A writer with no rows gives an empty payload, not an encoded empty array.
    EXPECT_EQ(UploadPayloadWriter().Finish(), "");
}

TEST(UploadPayloadTest, CompressionInPiecesGivesTheSameBytes)
{
    std::mt19937 random(3);
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += "{\"n\":\"" + std::to_string(random() % 5000) + "\"}";
    }
    std::string whole;
    ASSERT_EQ(DeflateBytes(text, kGzipFormat, whole), 0);
    // Pieces of 1, 7, 4096 and 70000 bytes, and the whole text, must all give the one-shot output.
    for (const size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(70000), text.size()}) {
        GzipWriter gzip;
        std::string out;
        for (size_t at = 0; at < text.size(); at += piece) {
            gzip.Append(std::string_view(text).substr(at, piece), out);
        }
        gzip.Finish(out);
        EXPECT_TRUE(out == whole) << piece;
    }
    // With no input at all, Finish writes the same bytes as deflating an empty string.
    GzipWriter empty;
    std::string out;
    empty.Finish(out);
    std::string none;
    ASSERT_EQ(DeflateBytes("", kGzipFormat, none), 0);
    EXPECT_EQ(out, none);
}

TEST(UploadPayloadTest, TablesAndTheirReads)
{
    EXPECT_EQ(UploadTableList("3").size(), 23u);
    EXPECT_EQ(UploadTableList("3").front(), "Sales");
    EXPECT_EQ(UploadTableList("3").back(), "CREDITDEBITNOTEDTL");
    const auto supervisor = UploadTableList("2");
    ASSERT_EQ(supervisor.size(), 27u);
    EXPECT_EQ(std::vector<std::string>(supervisor.end() - 4, supervisor.end()),
              (std::vector<std::string>{"MSales", "ARBACKCHECK", "MARKETAUDITDATA", "MARKETSURVEYDATA"}));

    const SqlDialect& mssql = SqlDialect::For(SqlDialectKind::SqlServer);
    // A plain table is read whole, with a trailing blank; TGTBanded keeps only rows with a
    // non-blank simpan, using SQL Server's isnull.
    EXPECT_EQ(UploadTableQuery(mssql, "Visit"), "select * from Visit ");
    EXPECT_EQ(UploadTableQuery(mssql, "TGTBanded"), "select * from TGTBanded where isnull(simpan,'')<>''");

    EXPECT_EQ(UploadRoleName("3"), "Salesman");
    EXPECT_EQ(UploadRoleName("2"), "Supervisor");
    EXPECT_EQ(UploadRoleName("1"), "Manager");
    // An unknown role gives an empty name.
    EXPECT_EQ(UploadRoleName("4"), "");
    EXPECT_EQ(UploadCodePrefix("3"), "");
    EXPECT_EQ(UploadCodePrefix("1"), "1-");
}

TEST(UploadPayloadTest, QueryValuesCannotAddParameters)
{
    EXPECT_EQ(UploadQueryValue("SLS01"), "SLS01");
    // &, =, #, %, + and ? are percent-encoded, so a value cannot end itself and start another
    // parameter.
    EXPECT_EQ(UploadQueryValue("a&apptp=1#x"), "a%26apptp%3D1%23x");
    EXPECT_EQ(UploadQueryValue("50%+?"), "50%25%2B%3F");
}

} // namespace
} // namespace drovetta
