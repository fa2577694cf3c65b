// The SQL Server record store cannot run here; its text is checked for what makes it keep
// pace with a large download (no catalogue lookup for each record, and a key comparison an
// index serves) and for refusing, as the PostgreSQL store does, a value its column cannot take.
#include "schema/Catalogue.h"
#include "schema/SqlServerBackEnd.h"

#include <gtest/gtest.h>

#include <optional>

namespace drovetta {
namespace {

// The batch of the script that defines `name` (from its CREATE to the next GO).
std::string Batch(const std::string& script, const std::string& name)
{
    const size_t start = script.find("CREATE OR ALTER PROCEDURE dbo." + name + " ");
    EXPECT_NE(start, std::string::npos) << name;
    if (start == std::string::npos) {
        return {};
    }
    return script.substr(start, script.find("\nGO", start) - start);
}

// The whole SQL Server script, as it is written from the catalogue.
std::optional<std::string> Script()
{
    std::string error;
    const auto catalogue = Catalogue::LoadDefault(error);
    EXPECT_TRUE(catalogue) << error;
    auto script = catalogue ? SqlServerBackEnd::Script(*catalogue, error) : std::nullopt;
    EXPECT_TRUE(script) << error;
    return script;
}

TEST(SqlServerRecordStoreText, RecordsNeitherReadTheCatalogueNorScanForTheirKey)
{
    const auto script = Script();
    ASSERT_TRUE(script);

    const std::string record = Batch(*script, "PELLORAN_INSERTRESTDATA");
    for (const std::string lookup : {"sys.", "INFORMATION_SCHEMA", "OBJECT_ID", "COLUMNPROPERTY"}) {
        EXPECT_EQ(record.find(lookup), std::string::npos) << lookup;
    }
    EXPECT_NE(record.find("EXEC dbo.pel_store_record @target, @member"), std::string::npos);

    // The per-table stores are written once, when the script runs; each deletes the earlier
    // copy by "=" on every key column, and only a key with a NULL part takes the other path.
    const std::string make = Batch(*script, "pel_make_record_stores");
    EXPECT_NE(make.find("N't.' + QUOTENAME(k.value) + N' = r.' + QUOTENAME(k.value)"), std::string::npos);
    EXPECT_NE(make.find("N'IF EXISTS (SELECT 1 FROM #r r WHERE ' + @keyed + N') '"), std::string::npos);
    EXPECT_NE(make.find("N' t JOIN #r r ON ' + @exact"), std::string::npos);
    EXPECT_NE(script->find("EXEC dbo.pel_make_record_stores;\nGO"), std::string::npos);
    EXPECT_LT(script->find("CREATE OR ALTER FUNCTION dbo.pel_record_target"),
              script->find("EXEC dbo.pel_make_record_stores;"));
}

// Runs of blanks and line breaks as one blank, so that fragments are found however the
// statement is laid out.
std::string Flat(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank || (!out.empty() && out.back() != ' ')) {
            out += blank ? ' ' : c;
        }
    }
    return out;
}

// A value that does not fit its column (a date with more fraction digits than datetime keeps,
// a number out of range, text that is no number, date or Base64) must raise, naming table and
// column, where TRY_CONVERT alone would store NULL without a word.
TEST(SqlServerRecordStoreText, ValuesThatDoNotFitRaiseNamingTableAndColumn)
{
    const auto script = Script();
    ASSERT_TRUE(script);
    const std::string make = Flat(Batch(*script, "pel_make_record_stores"));

    // A column that is neither text nor blob stores CONVERT's value, which raises; TRY_CONVERT
    // is written once, for the check, and is never a stored value.
    EXPECT_NE(make.find("ELSE N'CONVERT(' + x.typ + N', NULLIF(' + x.src + N', N''''))' END AS nvarchar(max)), "
                        "N', ') WITHIN GROUP (ORDER BY c.column_id), @checks ="),
              std::string::npos);
    size_t tries = 0;
    for (size_t at = make.find("N'TRY_CONVERT("); at != std::string::npos; at = make.find("N'TRY_CONVERT(", at + 1)) {
        ++tries;
    }
    EXPECT_EQ(tries, 1u);
    EXPECT_NE(make.find("ELSE N'TRY_CONVERT(' + x.typ + N', NULLIF(' + x.src + N', N''''))' END AS tryconv"),
              std::string::npos);
    // Every column that is not text, blobs included, is checked: a value that is given (not
    // empty) and that its conversion turns into NULL names "<table>.<column>" and the value.
    EXPECT_NE(make.find("CASE WHEN x.kind <> N'text' THEN N'WHEN NULLIF(' + x.src + N', N'''') IS NOT NULL AND ' + "
                        "y.tryconv + N' IS NULL THEN N''' + REPLACE(@table + N'.' + c.name, N'''', N'''''') + "
                        "N' cannot take \"'' + LEFT(' + x.src + N', 200) + N''\"''' END"),
              std::string::npos);
    EXPECT_NE(make.find("WHEN N'blob' THEN y.tryconv"), std::string::npos);
    // The check runs before anything is written, and what it finds is raised.
    const size_t check = make.find("ELSE N'DECLARE @misfit nvarchar(2048); SELECT @misfit = CASE ' + @checks + "
                                   "N' END FROM OPENJSON(@member) WITH (' + @with + N') j; '");
    const size_t raise = make.find("N'IF @misfit IS NOT NULL BEGIN ' + N'SET @misfit = N''PELLORAN_INSERTRESTDATA: '' "
                                   "+ @misfit; ' + N'THROW 50004, @misfit, 1; END; ' END");
    const size_t insert = make.find("N'SELECT TOP 0 * INTO #r FROM dbo.'");
    ASSERT_NE(check, std::string::npos);
    ASSERT_NE(raise, std::string::npos);
    ASSERT_NE(insert, std::string::npos);
    EXPECT_LT(check, raise);
    EXPECT_LT(raise, insert);
}

} // namespace
} // namespace drovetta
