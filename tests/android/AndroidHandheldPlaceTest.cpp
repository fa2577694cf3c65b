#include "foundation/settings/IniFile.h"
#include "tests/android/AndroidHandheldSite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

using test::kFinish;
using test::kSyncFailed;

// The Android pane placing the add-on where the handheld's storage resolves Android.cfg's
// spelling of its folder, as mkdir -p makes it and the app then opens it: through folders not
// made yet, and in another letter case than a databases folder not made yet. Every question
// of a SEND is answered before anything moves.
class AndroidHandheldPlaceTest : public test::AndroidHandheldSite {
protected:
    void SetAddOnFolder(const std::string& section, const std::string& folder)
    {
        IniFile::Write(site.Paths().AndroidCfg(), section, "PathAddonOut", folder);
    }
    std::string PcAddOn() const
    {
        return test::ReadBytes(site.Paths().WorkFolder() / "SendToDeviceAddOn" / "Lumodroidaddson.DB");
    }
    // The file the app opens at the device path `path` as written; "" when it opens none.
    std::string AppOpens(const std::string& path) const { return test::ReadBytes(fake.DeviceFile(kSerial, path)); }
    // Every folder of a device section, by its path below the section's root.
    std::vector<std::string> SectionFolders(const std::string& root) const
    {
        std::vector<std::string> folders;
        const fs::path at = fake.DeviceFile(kSerial, root);
        for (const auto& entry : fs::recursive_directory_iterator(at)) {
            if (entry.is_directory()) {
                folders.push_back(fs::relative(entry.path(), at).generic_string());
            }
        }
        std::sort(folders.begin(), folders.end());
        return folders;
    }
};

// A type-1 salesman whose [Device] PathAddonOut is <PathIn>nothere/./../databases/x/, with no
// nothere/ on the handheld and the own add-on in databases/x/. mkdir -p makes nothere/ and the
// storage then takes ".." from it: the folder is databases/x/. The new add-on lands there, in
// the new databases folder, where the app opening the folder as written finds it; until the
// new pair stands the own add-on stays (a SEND whose add-on does not arrive leaves it as it
// was). With and without the shell protocol.
TEST_F(AndroidHandheldPlaceTest, AnAddOnFolderSpeltThroughAFolderNotMadeYetLandsWhereTheAppOpensIt)
{
    site.Db().Exec("update usersDevice set STYPE = '1' where SLSCD = 'SLS01'");
    const std::string spelt = std::string(kDeviceRoot) + "nothere/./../databases/x/";
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "no shell protocol" : "shell protocol");
        PutOwnHandheld(old ? "OWN-2" : "OWN-1");
        fs::remove_all(fake.DeviceFile(kSerial, std::string(kDeviceRoot) + "addon"));
        fake.PutDeviceFile(kSerial, Folder(kDeviceRoot) + "/x/Lumodroidaddson.DB", "own add-on");
        fake.PutDeviceFile(kSerial, Folder(kDeviceRoot) + "/x/Lumodroidaddson.DB-wal", "own add-on wal");
        SetAddOnFolder("Device", spelt);
        if (old) {
            fake.ShellStatusAlwaysZero(kSerial);
        }

        // The add-on does not arrive: the section keeps its own pair.
        const Files own = Section(kDeviceRoot);
        fake.FailCommand("push " + (site.Paths().WorkFolder() / "SendToDeviceAddOn").string());
        SendNow();
        EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
        EXPECT_TRUE(Section(kDeviceRoot) == own) << ::testing::PrintToString(Section(kDeviceRoot));
        ExpectNothingSetAside();
        fs::remove(fake.Folder() / "fail");

        SendNow();
        ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish)
            << ::testing::PrintToString(ui.Statuses());
        EXPECT_EQ(AppOpens(spelt + "Lumodroidaddson.DB"), PcAddOn());
        const Files files = Section(kDeviceRoot);
        EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
        EXPECT_EQ(files.count("databases/LumoDROID.db"), 1u);
        EXPECT_EQ(files.at("databases/x/Lumodroidaddson.DB"), PcAddOn());
        EXPECT_EQ(SectionFolders(kDeviceRoot), (std::vector<std::string>{"databases", "databases/x", "nothere"}));
        ExpectNothingSetAside();
        fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".status-0"));
        fs::remove_all(fake.DeviceFile(kSerial, std::string(kDeviceRoot) + "nothere"));
    }
}

// A type-1 salesman whose [Device11] has no databases/ yet and spells its PathAddonOut
// <PathIn>DATABASES/addon/. Whether that is the databases folder the SEND makes depends on how
// <PathIn> treats letter case, and is asked before anything moves. A test that refuses "-ef"
// cannot say it: the SEND fails, says why, and leaves both sections byte for byte as they were
// (no databases/ made in [Device11]) and the send stamp untouched. Once the handheld answers,
// the SEND finishes with the add-on where the app opening the folder as written finds it: in
// the new databases/ where the storage ignores case, in DATABASES/addon/ where it keeps it.
// With and without the shell protocol.
TEST_F(AndroidHandheldPlaceTest, AFolderInAnotherCaseThanADatabasesFolderNotMadeYetIsAskedBeforeAnythingMoves)
{
    site.Db().Exec("update usersDevice set STYPE = '1' where SLSCD = 'SLS01'");
    const std::string spelt = std::string(kDeviceRoot11) + "DATABASES/addon/";
    int n = 0;
    for (const bool keepsCase : {false, true}) {
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(keepsCase ? "storage keeps case" : "storage ignores case") +
                         (old ? ", no shell protocol" : ""));
            fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".keeps-case"));
            PutOwnHandheld("OWN-" + std::to_string(++n));
            fs::remove_all(fake.DeviceFile(kSerial, Folder(kDeviceRoot11)));
            SetAddOnFolder("Device11", spelt);
            if (keepsCase) {
                fake.StorageKeepsCase(kSerial);
            }
            if (old) {
                fake.ShellStatusAlwaysZero(kSerial);
            }
            fake.RefuseOnDevice("*-ef");
            const Files own = Section(kDeviceRoot);
            const Files own11 = Section(kDeviceRoot11);
            const std::vector<std::string> folders11 = SectionFolders(kDeviceRoot11);
            const std::string stamped = Stamp("LastSyncSendDT");

            SendNow();
            EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
            EXPECT_TRUE(StatusHas("tells letter case apart is not known")) << ::testing::PrintToString(ui.Statuses());
            EXPECT_EQ(Stamp("LastSyncSendDT"), stamped);
            EXPECT_TRUE(Section(kDeviceRoot) == own);
            EXPECT_TRUE(Section(kDeviceRoot11) == own11);
            EXPECT_EQ(SectionFolders(kDeviceRoot11), folders11);
            ExpectNothingSetAside();

            fs::remove(fake.Folder() / "refuse");
            SendNow();
            ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish)
                << ::testing::PrintToString(ui.Statuses());
            // (The fake's storage is a plain folder: where it ignores case, the app's DATABASES/
            // is the databases/ folder on it.)
            EXPECT_EQ(AppOpens(keepsCase ? spelt + "Lumodroidaddson.DB"
                                         : std::string(kDeviceRoot11) + "databases/addon/Lumodroidaddson.DB"),
                      PcAddOn());
            const Files files = Section(kDeviceRoot11);
            EXPECT_EQ(files.count("databases/LumoDROID.db"), 1u) << ::testing::PrintToString(files);
            // The own add-on beside databases/ is not the one Android.cfg names: it stays.
            EXPECT_EQ(files.size(), 4u) << ::testing::PrintToString(files);
            EXPECT_EQ(files.at("addon/Lumodroidaddson.DB"), "own add-on");
            ExpectNothingSetAside();
            fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".status-0"));
        }
    }
}

} // namespace
} // namespace drovetta
