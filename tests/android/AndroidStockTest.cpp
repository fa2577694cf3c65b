#include "tests/android/AndroidRunSite.h"
#include "tests/get/Handheld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFinish = "***************** Process finish.. *****************";

// UPDATE STOCK of the Android pane for SLS01, whose handheld is attached and carries stale
// stock figures; the back end knows products A1 and A2 and the stock of another salesman.
class AndroidStockTest : public test::AndroidRunSite {
protected:
    AndroidStockTest()
    {
        test::Handheld device(site.Tables());
        device.Row("Produk", {{"PRODCD", "'A1'"}, {"QTYSTOCK", "7"}});
        device.Row("Produk", {{"PRODCD", "'A2'"}, {"QTYSTOCK", "7"}});
        const fs::path local = site.Paths().WorkFolder().parent_path() / "handheld" / "LumoDroid.db";
        device.Write(local);
        fake.PutDeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDroid.db", test::ReadBytes(local));
        site.Db().Exec("insert into Produk (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, PRODCD, QTYSTOCK) values "
                       "('C1','P1','B1','S1','A1',99), ('C1','P1','B1','S1','A2',99)");
        AddStock("SLS02", "A1", 40);
    }

    void AddStock(const std::string& salesman, const std::string& product, int loaded)
    {
        site.Db().Exec("insert into StockMSTR (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, SLSCD, PRODCD, QTYLOAD, "
                       "QTYRETURN) values ('C1','P1','B1','S1','" +
                       salesman + "','" + product + "'," + std::to_string(loaded) + ",1)");
    }

    void UpdateStock()
    {
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnUpdateStockANDR_Click();
    }

    // Every file of the handheld's storage with a hash of its bytes.
    std::map<std::string, size_t> HandheldFiles() const
    {
        std::map<std::string, size_t> files;
        const fs::path root = fake.DeviceFile(kSerial, "/");
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), root).string()] =
                    std::hash<std::string>{}(test::ReadBytes(entry.path()));
            }
        }
        return files;
    }

    std::string PushedStock() const
    {
        const fs::path pushed = fake.DeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDROID.db");
        return test::RunSqlShell("sqlcipher", pushed,
                                 std::string(kDeviceKey) +
                                     "select PRODCD || '|' || QTYSTOCK from PRODUK order by PRODCD;\n");
    }

    bool Pushed() const
    {
        for (const auto& command : DeviceCommands()) {
            if (command[0] == "push") {
                return true;
            }
        }
        return false;
    }
};

TEST_F(AndroidStockTest, WithoutHisStockRowsNothingIsPushedAndTheStatusSaysWhy)
{
    state.DataReady = true; // as an earlier send left it
    const auto before = HandheldFiles();
    UpdateStock();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Confirmation | Do you want to update stock?"});
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(HandheldFiles(), before);
    EXPECT_FALSE(state.DataReady);
    EXPECT_EQ(ui.LastStatus().rfind("Error ", 0), 0u) << ui.LastStatus();
    EXPECT_NE(ui.LastStatus().find("no stock rows of salesman SLS01"), std::string::npos) << ui.LastStatus();
    EXPECT_FALSE(Shown("Data Ready For sending To Device.."));
    EXPECT_EQ(site.Db().Scalar("select string_agg(PRODCD || '=' || QTYSTOCK::int, ',' order by PRODCD) from Produk"),
              "A1=99,A2=99")
        << "the back end's figures stay";
}

TEST_F(AndroidStockTest, WithHisStockRowsTheRoundTripPushesHisFigures)
{
    AddStock("SLS01", "A1", 10);
    UpdateStock();
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to update stock?",
                                                    std::string("Information | ") + kFinish}));
    EXPECT_TRUE(Pushed());
    EXPECT_EQ(ui.LastStatus(), "Finished...");
    // A1: 10 loaded and 1 returned; A2 he does not carry.
    EXPECT_EQ(PushedStock(), "ok\nA1|11\nA2|0\n");
}

} // namespace
} // namespace drovetta
