#include "AdbTestBench.h"
#include "sync/transfer/DeviceFolderPlace.h"

#include <gtest/gtest.h>

#include <optional>

using namespace drovetta;
using namespace drovetta::test;

namespace {

const char* const kSerial = "R58M123ABC";

// A handheld whose /storage/emulated/0 is a link to its shared storage /sdcard, as on
// Android, with a section's databases folder and an add-on folder beside it.
struct LinkedHandheld {
    explicit LinkedHandheld(const std::string& name, bool keepsCase = false) : bench(name)
    {
        bench.fake.AddDevice(kSerial);
        if (keepsCase) {
            bench.fake.StorageKeepsCase(kSerial);
        }
        bench.fake.PutDeviceFile(kSerial, "/sdcard/Lumo/databases/LumoDroid.db", "db");
        bench.fake.PutDeviceFile(kSerial, "/sdcard/Lumo/addon/Lumodroidaddson.DB", "add-on");
        bench.fake.LinkOnDevice(kSerial, "/storage/emulated/0", "/sdcard");
    }
    AdbTestBench bench;
};

} // namespace

// The device shell resolves folders as the handheld does: "pwd -P" follows links and drops
// "//", "." and ".." (a name keeps the case it was given, as realpath keeps it), and
// "test A -ef B" tells one folder under two spellings.
TEST(FakeAdbStorage, TheHandheldResolvesLinksAndSpellings)
{
    LinkedHandheld handheld("fake-links");
    AdbClient& adb = handheld.bench.adb;
    const DevicePhysicalPaths found =
        adb.ShellPhysical(kSerial, {"/storage/emulated/0/Lumo/databases", "/sdcard/Lumo//./databases/",
                                    "/sdcard/lumo/DATABASES", "/sdcard/Lumo/none", "/sdcard/Lumo/addon/../databases"});
    ASSERT_TRUE(found.known) << found.failure;
    EXPECT_EQ(found.physical, (std::vector<std::optional<std::string>>{"/sdcard/Lumo/databases",
                                                                       "/sdcard/Lumo/databases",
                                                                       "/sdcard/lumo/DATABASES", std::nullopt,
                                                                       "/sdcard/Lumo/databases"}));

    const DevicePathsFound same =
        adb.ShellSameFile(kSerial, "/sdcard/lumo/DATABASES", "/storage/emulated/0/Lumo/databases");
    ASSERT_TRUE(same.known) << same.failure;
    EXPECT_TRUE(same.exists[0]);
    EXPECT_FALSE(adb.ShellSameFile(kSerial, "/sdcard/Lumo/addon", "/sdcard/Lumo/databases").exists[0]);

    // A file pushed through the link lands in the shared storage, whatever its case there.
    const std::string pc = (handheld.bench.paths.WorkFolder() / "x.db").string();
    WriteWholeFile(pc, "x");
    EXPECT_TRUE(adb.Push(kSerial, pc, "/storage/emulated/0/LUMO/databases/x.db").Succeeded());
    EXPECT_EQ(ReadWholeFile(handheld.bench.fake.DeviceFile(kSerial, "/sdcard/Lumo/databases/x.db")), "x");
}

// Whether an add-on folder is, or lies in, the databases folder is the handheld's answer,
// however Android.cfg spells it.
TEST(DeviceFolderPlace, AFolderIsPlacedWhereTheHandheldResolvesIt)
{
    struct Case {
        const char* folder;
        std::optional<std::string> inside; // in /sdcard/Lumo/databases
        std::string physical;
        bool keepsCase = false;
    };
    const std::vector<Case> cases = {
        {"/sdcard/Lumo/databases/", "", "/sdcard/Lumo/databases"},
        {"/sdcard/Lumo//databases/", "", "/sdcard/Lumo/databases"},
        {"/sdcard/Lumo/./databases", "", "/sdcard/Lumo/databases"},
        {"/storage/emulated/0/Lumo/databases/", "", "/sdcard/Lumo/databases"},
        {"/sdcard/Lumo/addon/../databases/", "", "/sdcard/Lumo/databases"},
        // Another case: the same folder where the storage ignores case, another where it keeps it.
        {"/sdcard/lumo/DATABASES/", "", "/sdcard/lumo/DATABASES"},
        {"/sdcard/lumo/DATABASES/", std::nullopt, "/sdcard/lumo/DATABASES", true},
        // Folders not made yet: below the deepest one that exists, as written.
        {"/storage/emulated/0/Lumo/databases/sub/more/", "sub/more/", "/sdcard/Lumo/databases/sub/more"},
        {"/sdcard/LUMO/Databases/new/", "new/", "/sdcard/LUMO/Databases/new"},
        {"/sdcard/Lumo/new/../databases/x", "x/", "/sdcard/Lumo/databases/x"},
        // Beside it, or elsewhere.
        {"/sdcard/Lumo/addon/", std::nullopt, "/sdcard/Lumo/addon"},
        {"/storage/emulated/0/Lumo/databases.old/", std::nullopt, "/sdcard/Lumo/databases.old"},
        {"/sdcard/Lumo/", std::nullopt, "/sdcard/Lumo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.keepsCase ? " (storage keeps case)" : ""));
        LinkedHandheld handheld(c.keepsCase ? "place-keeps-case" : "place", c.keepsCase);
        const DeviceFolderPlace place =
            LocateDeviceFolder(handheld.bench.adb, kSerial, c.folder, "/sdcard/Lumo/databases");
        ASSERT_TRUE(place.known) << place.failure;
        EXPECT_TRUE(place.withinExists);
        EXPECT_EQ(place.inside, c.inside);
        EXPECT_EQ(place.physical, c.physical);
    }

    // Without the databases folder nothing lies in it; a handheld that does not answer is
    // no answer.
    LinkedHandheld handheld("place-no-folder");
    const DeviceFolderPlace place =
        LocateDeviceFolder(handheld.bench.adb, kSerial, "/sdcard/Lumo/databases/", "/sdcard/Other/databases");
    ASSERT_TRUE(place.known);
    EXPECT_FALSE(place.withinExists);
    EXPECT_FALSE(place.inside);
    handheld.bench.fake.FailCommand("shell");
    EXPECT_FALSE(
        LocateDeviceFolder(handheld.bench.adb, kSerial, "/sdcard/Lumo/addon/", "/sdcard/Lumo/databases").known);
}
