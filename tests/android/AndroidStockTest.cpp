/*
 * Checks the Android pane's UPDATE STOCK for SLS01. His handheld holds products A1 and A2 at 7,
 * while the back end holds both at 99 and has one stock row of SLS02. The constructor builds that
 * handheld file once in a work folder and copies it onto the fake device. UpdateStock answers the
 * confirmation and clicks. Helpers read back every device file as a hash, the stock figures in the
 * pushed database and whether a push ran. With SLS01's own stock rows the run pulls, recomputes
 * and pushes; each way it can fail must end with one box, no push and an unchanged handheld.
 */
#include "tests/android/AndroidRunSite.h"
#include "tests/get/Handheld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

// Kept here as well, since this file builds on AndroidRunSite and not on the send fixture that
// declares it.
constexpr const char* kFinish = "***************** Process finish.. *****************";

// UPDATE STOCK of the Android pane for SLS01, whose handheld is attached and carries stale
// stock figures; the back end knows products A1 and A2 and the stock of another salesman.
class AndroidStockTest : public test::AndroidRunSite {
protected:
    // SLS02's 40 loaded of A1 is there so that a run that ignored the salesman would show up as
    // the wrong figure.
    AndroidStockTest()
    {
        test::Handheld device(site.Tables());
        device.Row("Produk", {{"PRODCD", "'A1'"}, {"QTYSTOCK", "7"}});
        device.Row("Produk", {{"PRODCD", "'A2'"}, {"QTYSTOCK", "7"}});
        device.Write(HandheldCopy());
        PutHandheld();
        site.Db().Exec("insert into Produk (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, PRODCD, QTYSTOCK) values "
                       "('C1','P1','B1','S1','A1',99), ('C1','P1','B1','S1','A2',99)");
        AddStock("SLS02", "A1", 40);
    }

    // The return quantity is always 1. So A1 loaded 10 yields 11 on the handheld.
    void AddStock(const std::string& salesman, const std::string& product, int loaded)
    {
        site.Db().Exec("insert into StockMSTR (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, SLSCD, PRODCD, QTYLOAD, "
                       "QTYRETURN) values ('C1','P1','B1','S1','" +
                       salesman + "','" + product + "'," + std::to_string(loaded) + ",1)");
    }

    // The salesman's handheld database as the fixture made it.
    void PutHandheld() const { fake.PutDeviceFile(kSerial, DeviceDatabase(), test::ReadBytes(HandheldCopy())); }
    fs::path HandheldCopy() const { return site.Paths().WorkFolder().parent_path() / "handheld" / "LumoDroid.db"; }
    // This is the name a get pulls. PushedStock reads LumoDROID.db, the name the push writes.
    static std::string DeviceDatabase() { return std::string(kDeviceRoot11) + "databases/LumoDroid.db"; }

    void UpdateStock()
    {
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnUpdateStockANDR_Click();
    }

    // Every file of the handheld's storage with a hash of its bytes.
    std::map<std::string, size_t> HandheldFiles() const
    {
        // Files are keyed by their path relative to the device root, so comparing two snapshots
        // catches any file that was added, removed or rewritten.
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
        // The key lines come first, and the rows are ordered by product, so the expected text is
        // fixed.
        return test::RunSqlShell("sqlcipher", pushed,
                                 std::string(kDeviceKey) +
                                     "select PRODCD || '|' || QTYSTOCK from PRODUK order by PRODCD;\n");
    }

    bool Pushed() const
    {
        // True as soon as any logged device command starts with push, whether or not it succeeded.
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
    // Set beforehand so the test can see the failure clear it.
    state.DataReady = true; // as an earlier send left it
    const auto before = HandheldFiles();
    UpdateStock();
    ASSERT_EQ(ui.Messages().size(), 2u) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(ui.Messages()[1].title, "Failed");
    EXPECT_NE(ui.Messages()[1].text.find("no stock rows of salesman SLS01"), std::string::npos)
        << ui.Messages()[1].text;
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(HandheldFiles(), before);
    EXPECT_FALSE(state.DataReady);
    EXPECT_EQ(ui.LastStatus().rfind("Error ", 0), 0u) << ui.LastStatus();
    EXPECT_NE(ui.LastStatus().find("no stock rows of salesman SLS01"), std::string::npos) << ui.LastStatus();
    EXPECT_FALSE(Shown("Data Ready For sending To Device.."));
    // The back end's Produk must still read 99 for both products.
    EXPECT_EQ(site.Db().Scalar("select string_agg(PRODCD || '=' || QTYSTOCK::int, ',' order by PRODCD) from Produk"),
              "A1=99,A2=99")
        << "the back end's figures stay";
}

TEST_F(AndroidStockTest, WithHisStockRowsTheRoundTripPushesHisFigures)
{
    // Gives SLS01 one stock row, for A1.
    AddStock("SLS01", "A1", 10);
    UpdateStock();
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to update stock?",
                                                    std::string("Information | ") + kFinish}));
    EXPECT_TRUE(Pushed());
    EXPECT_EQ(ui.LastStatus(), "Finished...");
    // A1: 10 loaded and 1 returned; A2 he does not carry.
    EXPECT_EQ(PushedStock(), "ok\nA1|11\nA2|0\n");
}

// Every road on which UPDATE STOCK fails ends with one box that names the reason (the
// transfer's own box where it fails), and the handheld keeps every byte it had.
TEST_F(AndroidStockTest, EachFailureEndsWithOneBoxAndSendsNothing)
{
    AddStock("SLS01", "A1", 10);
    // Each case spoils one thing and its mend restores it, so the next case starts from a working
    // site.
    const std::string blank = "Sales Code Could not be blank...!!";
    const std::string notSent = "\nNothing was sent to the device..";
    const std::string syncFailed = "*** Synchronizing process failed. Please try again.. ***";
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::function<void()> mend;
        std::string title;
        std::string box;    // the whole text, or
        std::string boxHas; // a part of it
        std::string status; // a part of a status line shown ("": not checked)
    };
    // The pulled file goes as soon as the transfer has got it.
    const auto dropPulled = [this](const std::string& status) {
        if (status.rfind("Get ", 0) == 0 && status.find("table(s) from Device") != std::string::npos) {
            fs::remove(state.DevicePaths.PC.PathIn);
            fs::remove(site.Paths().WorkFolder() / "GetFromDevice" / "LumoDroid.db");
        }
    };
    // For an unregistered device, the box names the upper-cased device and the salesman, while the
    // status keeps the general text. The trigger case makes the handheld's PRODUK refuse inserts,
    // so the box title names the stock procedure.
    const std::vector<Case> cases = {
        {"no salesman code", [this] { form.txtSLSANDR("  "); }, [this] { form.txtSLSANDR("SLS01"); }, "Failed",
         blank + notSent, "", blank},
        {"device not valid", [this] { form.fldDeviceName("unknown9"); }, [this] { form.fldDeviceName(kSerial); },
         "Failed", "Transfer Data aborted, device UNKNOWN9 is not registered to salesman SLS01.." + notSent, "",
         "Transfer Data aborted, Device ID not found in Device database.."},
        {"pulled file missing", [this, dropPulled] { ui.OnStatus = dropPulled; }, [this] { ui.OnStatus = nullptr; },
         "Failed", "", "Error 53: File not found: ", "Error 53: File not found: "},
        {"stock procedure refused", [this] { site.Db().Exec("delete from StockMSTR where SLSCD = 'SLS01'"); },
         [this] { AddStock("SLS01", "A1", 10); }, "Failed", "", "no stock rows of salesman SLS01",
         "no stock rows of salesman SLS01"},
        // Saving a device user resets the master data, Produk with it, until the next send.
        {"no Produk rows", [this] { site.Db().Exec("select dbo.pelloran_resetmasterdata()"); },
         [this] {
             site.Db().Exec("insert into Produk (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, PRODCD, QTYSTOCK) values "
                            "('C1','P1','B1','S1','A1',99), ('C1','P1','B1','S1','A2',99)");
         },
         "Failed", "", "Produk holds no product rows", "Produk holds no product rows"},
        {"stock canvas copy failed",
         [this] {
             const fs::path spoiled = HandheldCopy().parent_path() / "spoiled.db";
             fs::copy_file(HandheldCopy(), spoiled, fs::copy_options::overwrite_existing);
             test::RunSqlShell("sqlcipher", spoiled,
                               std::string(kDeviceKey) + "create trigger no_new_products before insert on PRODUK "
                                                         "begin select raise(abort, 'products are read-only'); end;\n");
             fake.PutDeviceFile(kSerial, DeviceDatabase(), test::ReadBytes(spoiled));
         },
         [this] { PutHandheld(); }, "at execUPDStock", "", "products are read-only", ""},
        {"push failed", [this] { fake.FailCommand("push"); }, [] {}, "Failed", syncFailed, "", ""},
        {"pull failed", [this] { fake.FailCommand("pull"); }, [] {}, "Failed", syncFailed, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spoil runs before the snapshot, so a spoiled handheld is itself the state that must
        // stay.
        c.spoil();
        const auto before = HandheldFiles();
        ui.Clear();
        fake.ClearLog();
        state.DataReady = true; // as an earlier send left it
        UpdateStock();
        // Two boxes are expected: the confirmation and the one failure box.
        EXPECT_EQ(ui.Messages().size(), 2u) << testing::PrintToString(BoxTexts());
        const auto& box = ui.Messages().back();
        EXPECT_EQ(box.title, c.title);
        if (!c.box.empty()) {
            // Below its reason a box may tell what else the operator must know (photos that
            // stayed on the handheld).
            EXPECT_EQ(box.text.substr(0, c.box.size()), c.box);
            // The text must match exactly, or be followed by a line break before any further note.
            EXPECT_TRUE(box.text.size() == c.box.size() || box.text[c.box.size()] == '\n') << box.text;
        } else {
            EXPECT_NE(box.text.find(c.boxHas), std::string::npos) << box.text;
        }
        if (!c.status.empty()) {
            const auto& statuses = ui.Statuses();
            EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [&](const std::string& shown) {
                return shown.find(c.status) != std::string::npos;
            })) << testing::PrintToString(statuses);
        }
        EXPECT_FALSE(Shown("Finished..."));
        // The push-failed case logs a push attempt, so only the other cases can expect none.
        if (c.name != "push failed") {
            EXPECT_FALSE(Pushed());
        }
        // Even after a failed push, the handheld's bytes must match the snapshot.
        EXPECT_EQ(HandheldFiles(), before);
        c.mend();
    }
}

} // namespace
} // namespace drovetta
