// The SQL Server record store cannot run here; its text is checked for what makes it keep
// pace with a large download: no catalogue lookup for each record, and a key comparison an
// index serves.
#include "schema/Catalogue.h"
#include "schema/SqlServerBackEnd.h"

#include <gtest/gtest.h>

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

TEST(SqlServerRecordStoreText, RecordsNeitherReadTheCatalogueNorScanForTheirKey)
{
    std::string error;
    const auto catalogue = Catalogue::LoadDefault(error);
    ASSERT_TRUE(catalogue) << error;
    const auto script = SqlServerBackEnd::Script(*catalogue, error);
    ASSERT_TRUE(script) << error;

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

} // namespace
} // namespace drovetta
