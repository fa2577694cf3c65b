// The SQL Server stock procedure cannot run here; its text is checked for what keeps it in
// step with the PostgreSQL one: no stock rows of the salesman is an error naming him, raised
// before any figure changes.
#include "schema/Catalogue.h"
#include "schema/SqlServerBackEnd.h"

#include <gtest/gtest.h>

namespace drovetta {
namespace {

TEST(SqlServerStockText, NoStockRowsOfTheSalesmanFailsBeforeAnyUpdate)
{
    std::string error;
    const auto catalogue = Catalogue::LoadDefault(error);
    ASSERT_TRUE(catalogue) << error;
    const auto script = SqlServerBackEnd::Script(*catalogue, error);
    ASSERT_TRUE(script) << error;
    const size_t start = script->find("CREATE OR ALTER PROCEDURE dbo.sp_Pel_Upload_Stock ");
    ASSERT_NE(start, std::string::npos);
    const std::string batch = script->substr(start, script->find("\nGO", start) - start);

    const size_t check =
        batch.find("IF NOT EXISTS (SELECT 1 FROM dbo.StockMSTR m WHERE UPPER(LTRIM(RTRIM(m.SLSCD))) = @code)");
    const size_t message = batch.find("N'StockMSTR holds no stock rows of salesman ' + @code");
    const size_t raise = batch.find("THROW 50001, @message, 1;");
    const size_t update = batch.find("UPDATE p");
    ASSERT_NE(check, std::string::npos);
    ASSERT_NE(message, std::string::npos);
    ASSERT_NE(raise, std::string::npos);
    ASSERT_NE(update, std::string::npos);
    EXPECT_LT(check, message);
    EXPECT_LT(message, raise);
    EXPECT_LT(raise, update);
}

} // namespace
} // namespace drovetta
