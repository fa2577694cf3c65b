#include "sync/online/download/TableRecords.h"
#include "sync/online/download/DownloadTableList.h"
#include "sync/online/download/LastSyncText.h"

#include <gtest/gtest.h>

namespace drovetta {
namespace {

using Records = std::vector<std::string>;

TEST(TableRecordsTest, CutsAnArrayIntoRecordTexts)
{
    struct Case {
        std::string text;
        Records records;
    };
    const std::vector<Case> cases = {
        {"[]", {}},
        {"[ ]", {}},
        {"  [ ]  ", {}},
        {R"([{"A":"1"}])", {R"({"A":"1")", ""}},
        {R"([{"F1":"a","F2":"b"},{"F1":"c","F2":"d"}])", {R"({"F1":"a","F2":"b")", R"({"F1":"c","F2":"d")", ""}},
        // Braces, brackets and escaped quotes inside values stay in their record.
        {R"([{"A":"x } y ] z"},{"A":"q \" } "}])", {R"({"A":"x } y ] z")", R"({"A":"q \" } ")", ""}},
        // Tabs, CR LF and pairs of blanks vanish between tokens; values keep them.
        {"[{\"A\":\"a\tb\r\nc    d\"}]", {"{\"A\":\"a\tb\r\nc    d\"", ""}},
        {"[{\"A\" :  \"x\",\r\n\t\"B\":\"y\"}]", {R"({"A" :"x","B":"y")", ""}},
        // Without a closing bracket the whole text is cut.
        {R"([{"A":"1"})", {R"({"A":"1")", ""}},
    };
    for (const auto& c : cases) {
        const auto records = CutTableRecords(c.text);
        ASSERT_TRUE(records) << c.text;
        EXPECT_EQ(*records, c.records) << c.text;
    }
    EXPECT_FALSE(CutTableRecords(""));
}

// Blanks, tabs, CRs and LFs between the array's elements, before its "[" and before its "]", in
// any mix, are layout: the answer is whole and gives the compact answer's very record texts, and
// the layout inside the values stays.
TEST(TableRecordsTest, LayoutAroundTheRecordsCutsAsTheCompactAnswer)
{
    const std::string one = "{\"A\":\"1\",\"B\":\"  x \\t y\r\n \"";
    const std::string two = "{\"A\":\"2\",\"B\":\"\t\"";
    const Records compact = {one, two, ""};
    // The answer is lead + "[" + open + one + "}" + before + "," + after + two + "}" + close + "]".
    struct Case {
        std::string name;
        std::string lead, open, before, after, close;
    };
    const std::vector<Case> cases = {
        {"compact", "", "", "", "", ""},
        {"a blank before and after the comma", "", "", " ", " ", ""},
        {"commas leading the lines (LF)", "", "\n", "\n", "", "\n"},
        {"commas leading the lines (CR LF)", "", "\r\n", "\r\n", "", "\r\n"},
        {"blanks and a line break before ]", "", "", "", "", "  \n"},
        {"a line break before [", "\n", "", "", "", ""},
        {"CR LF before [ and blanks after it", "\r\n", "   ", "", "", ""},
        {"indented over lines", "", "\r\n    ", "", "\r\n    ", "\r\n"},
        {"tabs everywhere", "\t", "\t", "\t", "\t", "\t"},
        {"lone CRs", "\r", "\r", "\r", "\r", "\r"},
        {"odd and even runs of blanks", "   ", "    ", "     ", "  ", " "},
        {"every kind mixed", " \t\r\n\n\r ", "\n\r\t", "\r\r\n\n", " \n \r ", "\t \r\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text =
            c.lead + "[" + c.open + one + "}" + c.before + "," + c.after + two + "}" + c.close + "]" + c.lead;
        Records records;
        const TableCut cut = CutTableText(text, [&](std::string_view r) { records.emplace_back(r); });
        EXPECT_TRUE(cut.closed);
        EXPECT_FALSE(cut.empty);
        EXPECT_EQ(records, compact);
    }
    // Layout alone in the array: no record; in front of an array that does not end: cut off.
    for (const std::string text : {"[\n]", "[\r\n]", "\n[\n]\n", " \t\r\n[ \t\r\n ]\r\n", "\r[\r]"}) {
        std::string work = text;
        Records records;
        const TableCut cut = CutTableText(work, [&](std::string_view r) { records.emplace_back(r); });
        EXPECT_TRUE(cut.closed) << text;
        EXPECT_EQ(records, Records{}) << text;
    }
    std::string cutOff = "\r\n[\r\n" + one + "}\r\n";
    EXPECT_FALSE(CutTableText(cutOff, [](std::string_view) {}).closed);
}

// An answer larger than any piece the work goes in is cut as cleaning it whole cuts it, wherever
// its values lie: shifted a byte at a time by layout in front, so that any seam would fall
// inside every kind of value at some shift, each record comes out as it was sent.
TEST(TableRecordsTest, LargeAnswerIsCutAsAWhole)
{
    const std::vector<std::string> pieces = {"\t", "\r\n", "  ", "   ", "'", "\\\"", "\\\\", "}", "]", "{",
                                             "\r",  "\n",  " \r\n ", "\\t", "x"};
    Records sent;
    std::string body;
    for (size_t i = 0; body.size() < (1u << 20) + (64u << 10); ++i) {
        std::string value(i % 5, 'a');
        for (size_t k = 0; k < 6; ++k) {
            value += pieces[(i + k) % pieces.size()];
        }
        if (i % 3 == 0) {
            value = "  " + value + "  ";
        }
        sent.push_back(R"({"K":"K)" + std::to_string(i) + R"(","V":")" + value + R"(","W":"')" + value + "'\"");
        body += (i ? ",\r\n\t" : "") + sent.back() + "}";
    }
    sent.emplace_back();
    const size_t recordLength = body.size() / (sent.size() - 1) + 2;
    for (size_t shift = 0; shift < recordLength; ++shift) {
        const auto records = CutTableRecords("[" + std::string(shift, '\t') + body + " \r\n]");
        ASSERT_TRUE(records);
        ASSERT_EQ(records->size(), sent.size()) << shift;
        for (size_t i = 0; i < sent.size(); ++i) {
            ASSERT_EQ((*records)[i], sent[i]) << "shift " << shift << ", record " << i;
        }
    }
}

// The record procedure gets each record as a one-element array; control characters inside a
// text become JSON escapes, so the back end stores them as they were sent; layout outside
// texts stays as it is.
TEST(TableRecordsTest, RecordCallTextEscapesControlCharactersInsideTexts)
{
    struct Case {
        std::string record;
        std::string call;
    };
    const std::vector<Case> cases = {
        {R"({"A":"1")", R"([{"A":"1"}])"},
        {"", "[}]"},
        {"{\"A\":\"a\tb\r\nc\"", R"([{"A":"a\tb\r\nc"}])"},
        {"{\"A\":\"\\\"\t\\\\\n\"", R"([{"A":"\"\t\\\n"}])"},
        {"{\"A\":\"x\",\n\"B\":\"\x01\x1F\b\f\"", "[{\"A\":\"x\",\n\"B\":\"\\u0001\\u001f\\b\\f\"}]"},
        {"{\"A\" :\r\"'\t'\"", "[{\"A\" :\r\"'\\t'\"}]"},
        {"{\"A\":\"caf\xC3\xA9\t\"", "[{\"A\":\"caf\xC3\xA9\\t\"}]"},
        {"{\"A\":\"\\\t\"", R"([{"A":"\t"}])"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordCallText(c.record), c.call) << c.record;
    }
}

TEST(TableRecordsTest, LastSyncTextIsTheDateOfTheLastSend)
{
    EXPECT_EQ(LastSyncText("01-Jan-1900 00:00:00"), "1900-01-01");
    EXPECT_EQ(LastSyncText("05-Mar-2026 17:04:09"), "2026-03-05");
    EXPECT_EQ(LastSyncText("2026-03-05 17:04:09"), "2026-03-05");
    EXPECT_EQ(LastSyncText("31-Feb-2026 00:00:00"), "31-Feb-2026 00:00:00");
    EXPECT_EQ(LastSyncText("soon"), "soon");
    EXPECT_EQ(LastSyncText(""), "");
}

TEST(TableRecordsTest, TableListAndPrefixFollowModeAndType)
{
    struct Case {
        bool so;
        std::string stype;
        size_t count;
        std::string prefix;
        std::string third;
    };
    for (const auto& c : std::vector<Case>{{false, "3", 73, "", "CANCELREASON"},
                                           {false, "1", 42, "1-", "CANCELREASON"},
                                           {true, "3", 7, "SO_", "SALES2"},
                                           {true, "2", 7, "SO_2-", "MSALES2"}}) {
        std::string prefix = c.stype == "3" ? "" : c.stype + "-";
        const auto tables = ChooseDownloadTables(c.so, c.stype, prefix);
        EXPECT_EQ(tables.size(), c.count) << c.stype;
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(tables.at(2), c.third);
    }
}

} // namespace
} // namespace drovetta
