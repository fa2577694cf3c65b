#include "sync/device/SendFilesRecord.h"
#include "tests/android/AndroidHandheldSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

using test::kFinish;
using test::kGetFinish;
using test::kSyncFailed;

class AndroidHandheldFaultTest : public test::AndroidHandheldSite {};

// A SEND or UPDATE STOCK cut off between its moves: the SEND after it, which fails at its
// push, leaves the handheld its own database and add-on (or the new pair, once the new
// folder stands after a cut, or once the last move took place); the GET after that brings
// the handheld's own order to the back end and the service; the SEND after that finishes
// with one database per folder and nothing set aside.
TEST_F(AndroidHandheldFaultTest, ASendCutOffBetweenItsMovesCostsTheHandheldNothing)
{
    enum class Fault { Cut, FailAfterActing };
    struct Case {
        const char* name;
        Fault fault;
        std::string command;
        bool updateStock; // the push of UPDATE STOCK is cut, not a SEND
        bool stands;      // the new pair stands on the handheld
        std::string root; // the section the fault hits
        bool sendAfter;   // a SEND that finishes follows the GET
    };
    const std::string f11 = Folder(kDeviceRoot11);
    const std::string f = Folder(kDeviceRoot);
    const std::string setAside = "*mv '" + f11 + "' '" + f11 + ".replaced'";
    const std::string movedIn = "*mv '" + f11 + ".sending' '" + f11 + "'";
    const std::vector<Case> cases = {
        {"cable pulled after databases/ was set aside", Fault::Cut, setAside, false, false, kDeviceRoot11, true},
        {"cable pulled after the add-on's journal was set aside", Fault::Cut,
         "*mv -f '" + AddOn(kDeviceRoot11) + "-wal'", false, false, kDeviceRoot11, false},
        {"cable pulled after the new folder moved in", Fault::Cut, movedIn, false, true, kDeviceRoot11, false},
        {"adb failed after the new folder moved in", Fault::FailAfterActing, movedIn, false, false, kDeviceRoot11,
         false},
        {"cable pulled after the older section's databases/ was set aside", Fault::Cut,
         "*mv '" + f + "' '" + f + ".replaced'", false, false, kDeviceRoot, false},
        {"cable pulled after the new add-on moved in", Fault::Cut, "*mv -f '" + AddOn(kDeviceRoot11) + ".sending'",
         false, true, kDeviceRoot11, true},
        {"UPDATE STOCK: cable pulled after databases/ was set aside", Fault::Cut, setAside, true, false, kDeviceRoot11,
         true},
        {"UPDATE STOCK: adb failed after the new folder moved in", Fault::FailAfterActing, movedIn, true, true,
         kDeviceRoot11, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string order = "OWN-" + std::to_string(++n);
        PutOwnHandheld(order);
        if (c.fault == Fault::Cut) {
            fake.CutAfter(c.command);
        } else {
            fake.FailAfterActing(c.command);
        }
        if (c.updateStock) {
            UpdateStock();
        } else {
            SendNow();
        }
        if (!c.stands) {
            EXPECT_FALSE(BoxShown(kFinish));
            EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
        }
        fake.Reattach(kSerial);
        fs::remove(fake.Folder() / "fail-after");

        // The next SEND fails at its push.
        fake.FailCommand("push " + PcOut());
        SendNow();
        EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
        fs::remove(fake.Folder() / "fail");
        const Files files = Section(c.root);
        if (c.updateStock) {
            // UPDATE STOCK sends the database alone: the handheld keeps its add-on.
            EXPECT_EQ(files.at("addon/Lumodroidaddson.DB"), "own add-on");
            EXPECT_EQ(files.at("addon/Lumodroidaddson.DB-wal"), "own add-on wal");
            EXPECT_EQ(files.size(), 3u) << ::testing::PrintToString(files);
        } else if (c.stands) {
            EXPECT_EQ(files.count("databases/LumoDroid.db") + files.count("databases/LumoDROID.db"), 1u);
            EXPECT_NE(files.at("addon/Lumodroidaddson.DB"), "own add-on");
            EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
        } else {
            EXPECT_EQ(files, Own());
        }
        if (!c.stands) {
            // What was set aside is back: the status line says so.
            EXPECT_TRUE(StatusHas("put back in place") || c.fault == Fault::FailAfterActing)
                << ::testing::PrintToString(ui.Statuses());
        }
        ExpectNothingSetAside();

        const size_t uploads = sim.Uploads().size();
        Get();
        EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish);
        // An UPDATE STOCK's database is the handheld's own with new stock figures.
        if (!c.stands || c.updateStock) {
            EXPECT_NE(BackEndOrders().find(order), std::string::npos) << BackEndOrders();
            EXPECT_NE(UploadedSince(uploads).find(order), std::string::npos) << UploadedSince(uploads);
        }

        if (c.sendAfter) {
            SendNow();
            EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
            ExpectSent();
        }
    }
}

// Before Android 7 "adb shell" ends with status 0 whatever the device did: a move of the new
// folder that the handheld refused is no success. No finish, and the handheld keeps its own
// database, which the next GET brings.
TEST_F(AndroidHandheldFaultTest, OnAnOldHandheldARefusedMoveShowsNoFinish)
{
    PutOwnHandheld("OLD-1");
    fake.ShellStatusAlwaysZero(kSerial);
    fake.RefuseOnDevice("mv " + Folder(kDeviceRoot11) + ".sending");
    SendNow();
    EXPECT_FALSE(BoxShown(kFinish));
    EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Stamp("LastSyncSendDT"), "");
    EXPECT_EQ(Section(kDeviceRoot11), Own());
    ExpectNothingSetAside();

    fs::remove(fake.Folder() / "refuse");
    Get();
    EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish);
    EXPECT_EQ(BackEndOrders(), "OLD-1");
    SendNow();
    EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    ExpectSent();
}

// An add-on whose folder is the databases folder travels with the database: the SEND
// finishes with both in place. UPDATE STOCK for a salesman the work folder's add-on was not
// made for sends the database alone, and the handheld keeps its own add-on there.
TEST_F(AndroidHandheldFaultTest, AnAddOnInTheDatabasesFolderTravelsWithTheDatabase)
{
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        IniFile::Write(site.Paths().AndroidCfg(), root == kDeviceRoot ? "Device" : "Device11", "PathAddonOut",
                       root + "databases/");
        fake.PutDeviceFile(kSerial, Folder(root) + "/LumoDroid.db", "the handheld's database");
        fake.PutDeviceFile(kSerial, Folder(root) + "/Lumodroidaddson.DB", "the handheld's add-on");
        fake.PutDeviceFile(kSerial, Folder(root) + "/Lumodroidaddson.DB-wal", "the handheld's add-on journal");
    }
    SendNow();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    const fs::path addOnTemplate = site.Paths().WorkFolder() / "SendToDeviceAddOn" / "Lumodroidaddson.DB";
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        SCOPED_TRACE(root);
        const Files files = Section(root);
        EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
        EXPECT_EQ(files.count("databases/LumoDROID.db"), 1u);
        EXPECT_EQ(files.at("databases/Lumodroidaddson.DB"), test::ReadBytes(addOnTemplate));
    }
    ExpectNothingSetAside();

    // The handheld writes to its add-on; then the work folder's files are another's.
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        fake.PutDeviceFile(kSerial, Folder(root) + "/LumoDroid.db", test::ReadBytes(PushedDatabase()));
        fake.PutDeviceFile(kSerial, Folder(root) + "/Lumodroidaddson.DB", "the handheld's add-on");
        fake.PutDeviceFile(kSerial, Folder(root) + "/Lumodroidaddson.DB-wal", "the handheld's add-on journal");
    }
    SendFilesRecord::Write(site.Paths(), "SLS02");
    UpdateStock();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish) << ::testing::PrintToString(ui.Statuses());
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        SCOPED_TRACE(root);
        const Files files = Section(root);
        EXPECT_EQ(files.size(), 3u) << ::testing::PrintToString(files);
        EXPECT_EQ(files.at("databases/Lumodroidaddson.DB"), "the handheld's add-on");
        EXPECT_EQ(files.at("databases/Lumodroidaddson.DB-wal"), "the handheld's add-on journal");
    }
    EXPECT_EQ(Pushed().size(), 2u) << ::testing::PrintToString(Pushed());
    ExpectNothingSetAside();
}

// The add-on database and the promotion archive that a SEND for another salesman left in the
// work folder never reach this salesman's handheld: not through UPDATE STOCK, not through a
// SEND of a salesman who gets no add-on. His own SEND makes them for him, and then his
// UPDATE STOCK takes them along.
TEST_F(AndroidHandheldFaultTest, FilesLeftForAnotherSalesmanNeverReachTheHandheld)
{
    const fs::path addOn = site.Paths().WorkFolder() / "SendToDeviceAddOn" / "Lumodroidaddson.DB";
    const fs::path promo = site.Paths().WorkFolder() / "SendToDevice" / "Promo.zip";
    const auto leaveForAnother = [&] {
        test::WriteWholeFile(addOn, "SLS02's add-on");
        test::WriteWholeFile(promo, "SLS02's promotions");
        SendFilesRecord::Write(site.Paths(), "SLS02");
    };
    const auto expectNoneOfHis = [&] {
        for (const auto& entry : fs::recursive_directory_iterator(fake.DeviceFile(kSerial, "/sdcard"))) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(test::ReadBytes(entry.path()).find("SLS02's"), std::string::npos) << entry.path();
            }
        }
    };
    PutOwnHandheld("OWN-1");
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        fake.PutDeviceFile(kSerial, root + "promo/own.zip", "own promotions");
    }

    leaveForAnother();
    UpdateStock();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    expectNoneOfHis();
    EXPECT_EQ(Pushed().size(), 2u) << ::testing::PrintToString(Pushed());
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        EXPECT_EQ(Section(root).at("addon/Lumodroidaddson.DB"), "own add-on");
        EXPECT_EQ(Section(root).at("addon/Lumodroidaddson.DB-wal"), "own add-on wal");
        EXPECT_EQ(Section(root).at("promo/own.zip"), "own promotions");
    }

    // A salesman who gets no add-on.
    site.Db().Exec("update usersDevice set STYPE = '3' where SLSCD = 'SLS01'");
    leaveForAnother();
    SendNow();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    expectNoneOfHis();
    EXPECT_FALSE(fs::exists(addOn));
    EXPECT_TRUE(SendFilesRecord::MadeFor(site.Paths(), "SLS01"));
    EXPECT_EQ(Section(kDeviceRoot11).at("addon/Lumodroidaddson.DB"), "own add-on");

    // A salesman with an add-on: his SEND makes it afresh and sends it; his UPDATE STOCK then
    // takes it along.
    site.Db().Exec("update usersDevice set STYPE = '2' where SLSCD = 'SLS01'");
    SendNow();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    const fs::path sentAddOn = fake.DeviceFile(kSerial, AddOn(kDeviceRoot11));
    EXPECT_EQ(test::RunSqlShell("sqlite3", sentAddOn, "select count(*) from JCMASTER;\n"), "0\n");
    UpdateStock();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    EXPECT_EQ(Pushed().size(), 4u) << ::testing::PrintToString(Pushed());

    // A SEND that fails while it makes the files (its add-on cannot be made) leaves no record
    // that they are anyone's.
    leaveForAnother();
    fs::remove(addOn);
    fs::create_directories(addOn / "in the way");
    SendNow();
    EXPECT_FALSE(BoxShown(kFinish));
    EXPECT_TRUE(Pushed().empty());
    fs::remove_all(addOn);
    test::WriteWholeFile(addOn, "SLS02's add-on");
    EXPECT_FALSE(fs::exists(SendFilesRecord::File(site.Paths())));
    UpdateStock();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    EXPECT_EQ(Pushed().size(), 2u) << ::testing::PrintToString(Pushed());
    expectNoneOfHis();
}

// A committed order the handheld holds only in its database's -wal journal: a pull of the
// journal that fails fails the GET and UPDATE STOCK (nothing imported, sent or pushed); with
// the pull working, the order reaches the back end and the service, and the database UPDATE
// STOCK sends back still holds it.
TEST_F(AndroidHandheldFaultTest, AJournalPullThatFailsLosesNoCommittedOrder)
{
    test::Handheld day(site.Tables());
    const fs::path folder = site.Paths().WorkFolder().parent_path() / "handheld";
    const fs::path written = folder / "LumoDroid.db";
    day.Write(written);
    // The order is committed into the -wal: a copy of both files taken while the database
    // is open is what the handheld holds.
    const fs::path open = folder / "open.db";
    ASSERT_EQ(test::RunSqlShell("sqlcipher", written,
                                std::string(kDeviceKey) +
                                    "PRAGMA journal_mode=WAL;\n"
                                    "insert into Orders (ORDERNO, SLSCD) values ('WAL-O1', 'SLS01');\n"
                                    ".system cp '" +
                                    written.string() + "' '" + open.string() + "' && cp '" + written.string() +
                                    "-wal' '" + open.string() + "-wal'\n"),
              "ok\nwal\n");
    const std::string database = test::ReadBytes(open);
    const std::string journal = test::ReadBytes(open.string() + "-wal");
    // The order is in the journal alone.
    const auto orders = [&](bool withJournal) {
        const fs::path check = folder / (withJournal ? "with.db" : "without.db");
        test::WriteWholeFile(check, database);
        if (withJournal) {
            test::WriteWholeFile(check.string() + "-wal", journal);
        }
        return test::RunSqlShell("sqlcipher", check, std::string(kDeviceKey) + "select count(*) from Orders;\n");
    };
    ASSERT_EQ(orders(false), "ok\n0\n");
    ASSERT_EQ(orders(true), "ok\n1\n");
    const std::string devDb = Folder(kDeviceRoot11) + "/LumoDroid.db";
    const auto putHandheld = [&] {
        fake.PutDeviceFile(kSerial, devDb, database);
        fake.PutDeviceFile(kSerial, devDb + "-wal", journal);
    };
    putHandheld();

    for (const bool stock : {false, true}) {
        SCOPED_TRACE(stock ? "UPDATE STOCK" : "GET");
        fake.FailCommand("pull " + devDb + "-wal");
        const size_t requests = sim.Requests().size();
        const Files before = Section(kDeviceRoot11);
        stock ? UpdateStock() : Get();
        EXPECT_EQ(BoxTexts().back(), std::string("Failed | ") + kSyncFailed);
        EXPECT_EQ(sim.Requests().size(), requests);
        EXPECT_EQ(BackEndOrders(), stock ? "WAL-O1" : "");
        EXPECT_TRUE(Pushed().empty()) << ::testing::PrintToString(Pushed());
        EXPECT_EQ(Section(kDeviceRoot11), before);
        fs::remove(fake.Folder() / "fail");

        const size_t uploads = sim.Uploads().size();
        stock ? UpdateStock() : Get();
        if (stock) {
            ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
            EXPECT_EQ(test::RunSqlShell("sqlcipher", PushedDatabase(),
                                        std::string(kDeviceKey) + "select ORDERNO from Orders;\n"),
                      "ok\nWAL-O1\n");
        } else {
            ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish);
            EXPECT_EQ(BackEndOrders(), "WAL-O1");
            EXPECT_NE(UploadedSince(uploads).find("WAL-O1"), std::string::npos) << UploadedSince(uploads);
        }
        putHandheld();
    }
}

} // namespace
} // namespace drovetta
