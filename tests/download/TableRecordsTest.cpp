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
