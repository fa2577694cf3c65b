#include "tests/android/AndroidSendSite.h"
#include "tests/get/Handheld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGetFinish = " ***************** Process finish.. ***************** ";

// GET, SEND, GET through the Android pane, as an operator does it on the demo: the second GET
// never sends the service a transaction the first GET sent, whatever the handheld's storage.
class AndroidGetSendGetTest : public test::AndroidSendSite {
protected:
    void Get()
    {
        ui.Clear();
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnGETANDR_Click();
    }

    void GetSendGet(bool storageKeepsCase)
    {
        if (storageKeepsCase) {
            fake.StorageKeepsCase(kSerial);
        }
        // The salesman's day on the handheld: orders, a payment, a visit.
        test::Handheld day(site.Tables());
        day.Row("Orders", {{"ORDERNO", "'FIRST-O1'"}, {"SLSCD", "'SLS01'"}});
        day.Row("Orders", {{"ORDERNO", "'FIRST-O2'"}, {"SLSCD", "'SLS01'"}});
        day.Row("OrderDtl", {{"ORDERNO", "'FIRST-O1'"}});
        day.Row("Payments", {{"PAYNO", "'FIRST-P1'"}, {"SLSCD", "'SLS01'"}});
        day.Row("Visit", {{"VISITNO", "'FIRST-V1'"}, {"SLSCD", "'SLS01'"}});
        const fs::path written = site.Paths().WorkFolder().parent_path() / "handheld" / "LumoDroid.db";
        day.Write(written);
        fake.PutDeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDroid.db", test::ReadBytes(written));

        Get();
        ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish);
        const std::string first = UploadedSince(0);
        for (const char* sent : {"FIRST-O1", "FIRST-O2", "FIRST-P1", "FIRST-V1"}) {
            ASSERT_NE(first.find(sent), std::string::npos) << sent << " in " << first;
        }

        ui.Clear();
        Send();
        ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + test::kFinish);
        for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
            const fs::path folder = fake.DeviceFile(kSerial, root + "databases");
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << root;
            EXPECT_TRUE(fs::exists(folder / "LumoDROID.db")) << root;
        }

        if (!storageKeepsCase) {
            // The salesman's next day, in the database the handheld received: the GET pulls
            // LumoDroid.db, the same file there.
            ASSERT_EQ(test::RunSqlShell("sqlcipher", PushedDatabase(),
                                        std::string(kDeviceKey) +
                                            "insert into Orders (ORDERNO, SLSCD) values ('SECOND-O1', 'SLS01');\n"),
                      "ok\n");
        }
        const size_t uploadsBefore = sim.Uploads().size();
        const size_t requestsBefore = sim.Requests().size();
        Get();
        const std::string second = UploadedSince(uploadsBefore);
        EXPECT_EQ(second.find("FIRST-"), std::string::npos) << second;
        if (storageKeepsCase) {
            // The handheld holds no LumoDroid.db now: nothing is got, nothing goes to the service.
            EXPECT_EQ(BoxTexts().back(), std::string("Failed | ") + test::kSyncFailed);
            EXPECT_EQ(sim.Requests().size(), requestsBefore);
        } else {
            EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish);
            EXPECT_NE(second.find("SECOND-O1"), std::string::npos) << second;
        }
    }
};

TEST_F(AndroidGetSendGetTest, OnAStorageThatIgnoresCase)
{
    GetSendGet(false);
}

TEST_F(AndroidGetSendGetTest, OnAStorageThatKeepsCase)
{
    GetSendGet(true);
}

} // namespace
} // namespace drovetta
