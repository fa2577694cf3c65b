#include "foundation/text/AsciiCase.h"
#include "tests/android/AndroidHandheldSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

using test::kFinish;
using test::kGetFinish;
using test::kSyncFailed;

// What the handheld holds that nobody has got yet survives every SEND: its add-on whatever
// Android.cfg calls its folder, what its app wrote after a send was cut off, its photos; and
// the box that ends an operation says what became of them.
class AndroidHandheldKeepsDataTest : public test::AndroidHandheldSite {
protected:
    // The box that ended the last operation: its own text, then its notes.
    const test::RecordingUi::Message& ClosingBox() const { return ui.Messages().back(); }
    static std::string OwnText(const std::string& box) { return box.substr(0, box.find('\n')); }
    static bool Says(const std::string& box, const std::string& text) { return box.find(text) != std::string::npos; }

    // Writes an order into the device database `devicePath`, as the handheld's app does.
    void AppWritesOrder(const std::string& devicePath, const std::string& order)
    {
        EXPECT_EQ(test::RunSqlShell("sqlcipher", fake.DeviceFile(kSerial, devicePath),
                                    std::string(kDeviceKey) + "insert into Orders (ORDERNO, SLSCD) values ('" + order +
                                        "', 'SLS01');\n"),
                  "ok\n");
    }
    fs::path PcImages() const { return site.Paths().WorkFolder() / "GetFromDevice" / "Images"; }
};

// PathAddonOut names the databases folder, spelt otherwise than PathIn writes it: with "//",
// "/./", through the link /storage/emulated/0 to /sdcard, or in another letter case (the
// shared storage ignores it). The handheld says it is one folder: a SEND whose add-on does not
// arrive leaves each databases/ exactly as it was; the SEND after it finishes with the new
// database and the new add-on in each databases/, and nothing of the old add-on's.
TEST_F(AndroidHandheldKeepsDataTest, TheAddOnFolderIsTheDatabasesFolderHoweverAndroidCfgSpellsIt)
{
    fake.LinkOnDevice(kSerial, "/storage/emulated/0", "/sdcard");
    struct Spelling {
        const char* name;
        std::function<std::string(const std::string&)> folder; // of a section's root
    };
    const std::vector<Spelling> spellings = {
        {"double slash", [](const std::string& root) { return root + "/databases/"; }},
        {"dot", [](const std::string& root) { return root + "./databases/"; }},
        {"link", [](const std::string& root) { return "/storage/emulated/0" + root.substr(7) + "databases/"; }},
        {"letter case", [](const std::string& root) { return "/sdcard" + AsciiUpper(root.substr(7)) + "DATABASES/"; }},
    };
    for (const Spelling& spelling : spellings) {
        for (const bool ownJournal : {false, true}) {
            SCOPED_TRACE(std::string(spelling.name) + (ownJournal ? ", the own add-on with its -wal" : ""));
            for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
                IniFile::Write(site.Paths().AndroidCfg(), root == kDeviceRoot ? "Device" : "Device11", "PathAddonOut",
                               spelling.folder(root));
                fs::remove_all(fake.DeviceFile(kSerial, root));
                fake.PutDeviceFile(kSerial, Folder(root) + "/LumoDroid.db", "the handheld's database");
                fake.PutDeviceFile(kSerial, Folder(root) + "/Lumodroidaddson.DB", "the handheld's add-on");
                if (ownJournal) {
                    fake.PutDeviceFile(kSerial, Folder(root) + "/Lumodroidaddson.DB-wal", "its journal");
                }
            }
            const Files own = Section(kDeviceRoot);
            ASSERT_EQ(own, Section(kDeviceRoot11));
            const fs::path pcAddOn = site.Paths().WorkFolder() / "SendToDeviceAddOn" / "Lumodroidaddson.DB";
            fake.FailCommand("push " + pcAddOn.string());
            SendNow();
            EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
            EXPECT_EQ(Section(kDeviceRoot), own);
            EXPECT_EQ(Section(kDeviceRoot11), own);
            ExpectNothingSetAside();
            fs::remove(fake.Folder() / "fail");

            SendNow();
            ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish)
                << ::testing::PrintToString(ui.Statuses());
            const std::string addOn =
                test::ReadBytes(site.Paths().WorkFolder() / "SendToDeviceAddOn" / "Lumodroidaddson.DB");
            for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
                SCOPED_TRACE(root);
                const Files files = Section(root);
                EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
                EXPECT_EQ(files.count("databases/LumoDROID.db"), 1u);
                ASSERT_EQ(files.count("databases/Lumodroidaddson.DB"), 1u);
                EXPECT_EQ(files.at("databases/Lumodroidaddson.DB"), addOn);
            }
            ExpectNothingSetAside();
        }
    }
}

// A SEND cut off right after its new databases folder moved into place: the handheld has a
// whole new database there, and the salesman goes out and takes an order on it. The next
// GET completes that send instead of putting the old folder back over the order: the order
// reaches the back end and the service, the GET's closing box says what was completed, and
// the SEND after it finishes.
TEST_F(AndroidHandheldKeepsDataTest, WhatTheAppWroteAfterACutReachesTheBackEnd)
{
    PutOwnHandheld("OWN-1");
    const std::string f11 = Folder(kDeviceRoot11);
    fake.CutAfter("*mv '" + f11 + ".sending' '" + f11 + "'");
    SendNow();
    EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
    fake.Reattach(kSerial);
    AppWritesOrder(f11 + "/LumoDROID.db", "APP-1");

    const size_t uploads = sim.Uploads().size();
    Get();
    EXPECT_EQ(OwnText(ClosingBox().text), kGetFinish);
    EXPECT_TRUE(Says(ClosingBox().text, "had put its new database in place in " + f11 + ": the send was completed"))
        << ClosingBox().text;
    EXPECT_NE(BackEndOrders().find("APP-1"), std::string::npos) << BackEndOrders();
    EXPECT_NE(UploadedSince(uploads).find("APP-1"), std::string::npos) << UploadedSince(uploads);
    // The new add-on followed its database.
    const Files files = Section(kDeviceRoot11);
    EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
    EXPECT_EQ(files.at("addon/Lumodroidaddson.DB"),
              test::ReadBytes(site.Paths().WorkFolder() / "SendToDeviceAddOn" / "Lumodroidaddson.DB"));
    ExpectNothingSetAside();

    SendNow();
    EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    ExpectSent();
}

// A SEND cut off after it set the handheld's databases folder aside: the next GET puts it
// back and its closing box says so. Where the handheld's app made itself a new databases
// folder meanwhile and wrote to it, that folder is kept beside the own one, and the box
// names it.
TEST_F(AndroidHandheldKeepsDataTest, TheGetAfterACutSaysWhatItPutBackAndKeepsTheAppsFolder)
{
    const std::string f11 = Folder(kDeviceRoot11);
    for (const bool appFolder : {false, true}) {
        SCOPED_TRACE(appFolder ? "the app made a databases folder" : "nothing else on the handheld");
        PutOwnHandheld(appFolder ? "OWN-3" : "OWN-2");
        fake.CutAfter("*mv '" + f11 + "' '" + f11 + ".replaced'");
        SendNow();
        EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
        fake.Reattach(kSerial);
        std::string appDatabase;
        if (appFolder) {
            fake.PutDeviceFile(kSerial, f11 + "/LumoDroid.db",
                               test::ReadBytes(fake.DeviceFile(kSerial, Folder(kDeviceRoot) + "/LumoDROID.db")));
            AppWritesOrder(f11 + "/LumoDroid.db", "APP-2");
            appDatabase = test::ReadBytes(fake.DeviceFile(kSerial, f11 + "/LumoDroid.db"));
        }

        Get();
        const std::string box = ClosingBox().text;
        EXPECT_EQ(OwnText(box), kGetFinish);
        EXPECT_TRUE(Says(box, "\nThe handheld's own " + f11 +
                                  " put back in place: a send to the handheld that did not finish had set it aside"))
            << box;
        EXPECT_EQ(Says(box, "it is kept as " + f11 + ".kept-1"), appFolder) << box;
        EXPECT_NE(BackEndOrders().find(appFolder ? "OWN-3" : "OWN-2"), std::string::npos) << BackEndOrders();
        Files expected = Own();
        if (appFolder) {
            expected["databases.kept-1/LumoDroid.db"] = appDatabase;
        }
        EXPECT_EQ(Section(kDeviceRoot11), expected);
        ExpectNothingSetAside();
    }
}

// The handheld's photos leave it only once they are on the PC. A GET whose photo pulls fail
// still gets its transactions, and its closing box says the photos stayed; a SEND that
// cannot get them leaves them on the handheld; the next one that can, gets them beside the
// earlier ones and only then clears them. A handheld without photos has none to get.
TEST_F(AndroidHandheldKeepsDataTest, PhotosLeaveTheHandheldOnlyOnceThePcHasThem)
{
    const auto photo = [](const std::string& root) { return root + "images/shop.jpg"; };
    PutOwnHandheld("OWN-4");
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        fake.PutDeviceFile(kSerial, photo(root), "shop front of " + root);
        fake.FailCommand("pull " + root + "images/");
    }

    Get();
    EXPECT_EQ(OwnText(ClosingBox().text), kGetFinish);
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        EXPECT_TRUE(Says(ClosingBox().text, "The photos in " + root + "images/ did not reach the PC"))
            << ClosingBox().text;
    }
    EXPECT_NE(BackEndOrders().find("OWN-4"), std::string::npos);

    SendNow();
    EXPECT_EQ(OwnText(ClosingBox().text), kFinish);
    EXPECT_TRUE(Says(ClosingBox().text, "they stay on the handheld")) << ClosingBox().text;
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        EXPECT_EQ(test::ReadBytes(fake.DeviceFile(kSerial, photo(root))), "shop front of " + root);
    }
    EXPECT_FALSE(fs::exists(PcImages() / "shop.jpg"));

    // An earlier GET's photo of the same name waits on the PC.
    test::WriteWholeFile(PcImages() / "shop.jpg", "an earlier shop front");
    fs::remove(fake.Folder() / "fail");
    SendNow();
    EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, photo(root))));
    }
    EXPECT_EQ(test::ReadBytes(PcImages() / "shop.jpg"), "an earlier shop front");
    EXPECT_EQ(test::ReadBytes(PcImages() / "shop (2).jpg"), std::string("shop front of ") + kDeviceRoot);
    EXPECT_EQ(test::ReadBytes(PcImages() / "shop (3).jpg"), std::string("shop front of ") + kDeviceRoot11);
    EXPECT_FALSE(fs::exists(PcImages() / "images"));

    // No photos on the handheld: nothing to get, nothing said.
    Get();
    EXPECT_EQ(ClosingBox().text, kGetFinish);
    for (const std::string& status : ui.Statuses()) {
        EXPECT_EQ(status.find("Images"), std::string::npos) << status;
    }

    // The next GET's photos land beside the others.
    fake.PutDeviceFile(kSerial, kDeviceRoot11 + std::string("images/visit/till.jpg"), "till");
    Get();
    EXPECT_EQ(ClosingBox().text, kGetFinish);
    EXPECT_EQ(test::ReadBytes(PcImages() / "visit" / "till.jpg"), "till");
    EXPECT_EQ(test::ReadBytes(PcImages() / "shop.jpg"), "an earlier shop front");
    EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, kDeviceRoot11 + std::string("images"))));
}

} // namespace
} // namespace drovetta
