// The SQL Server stock procedure cannot run here; its text is checked for what keeps it in
// step with the PostgreSQL one: no product rows, or no stock rows of the salesman, is an error
// saying so, raised before any figure changes.
#include "schema/Catalogue.h"
#include "schema/SqlServerBackEnd.h"

#include <gtest/gtest.h>

namespace drovetta {
namespace {

// The batch that makes sp_Pel_Upload_Stock, "" when the script cannot be made.
std::string UploadStockBatch()
{
    std::string error;
    const auto catalogue = Catalogue::LoadDefault(error);
    EXPECT_TRUE(catalogue) << error;
    const auto script = catalogue ? SqlServerBackEnd::Script(*catalogue, error) : std::nullopt;
    EXPECT_TRUE(script) << error;
    if (!script) {
        return {};
    }
    const size_t start = script->find("CREATE OR ALTER PROCEDURE dbo.sp_Pel_Upload_Stock ");
    EXPECT_NE(start, std::string::npos);
    return start == std::string::npos ? std::string() : script->substr(start, script->find("\nGO", start) - start);
}

// Each check raises before the procedure changes a row: without the salesman's stock rows,
// and without any product.
TEST(SqlServerStockText, MissingRowsFailBeforeAnyUpdate)
{
    struct Check {
        const char* condition;
        const char* message;
        const char* raise;
    };
    const Check checks[] = {
        {"IF NOT EXISTS (SELECT 1 FROM dbo.StockMSTR m WHERE UPPER(LTRIM(RTRIM(m.SLSCD))) = @code)",
         "N'StockMSTR holds no stock rows of salesman ' + @code", "THROW 50001, @message, 1;"},
        {"IF NOT EXISTS (SELECT 1 FROM dbo.Produk)",
         "N'Produk holds no product rows (a send refills them): the stock of salesman ' + @code",
         "THROW 50001, @noProducts, 1;"},
    };
    const std::string batch = UploadStockBatch();
    const size_t update = batch.find("UPDATE p");
    ASSERT_NE(update, std::string::npos);
    for (const Check& c : checks) {
        SCOPED_TRACE(c.condition);
        const size_t check = batch.find(c.condition);
        const size_t message = batch.find(c.message);
        const size_t raise = batch.find(c.raise);
        ASSERT_NE(check, std::string::npos);
        ASSERT_NE(message, std::string::npos);
        ASSERT_NE(raise, std::string::npos);
        EXPECT_LT(check, message);
        EXPECT_LT(message, raise);
        EXPECT_LT(raise, update);
    }
}

} // namespace
} // namespace drovetta
