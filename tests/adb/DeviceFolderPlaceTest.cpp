#include "sync/transfer/DeviceFolderPlace.h"
#include "AdbTestBench.h"
#include "sync/transfer/AddOnFolderPlan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

using namespace drovetta;
using namespace drovetta::test;

namespace {

const char* const kSerial = "R58M123ABC";

// A handheld whose /storage/emulated/0 is a link to its shared storage /sdcard, as on
// Android, with a section's databases folder and an add-on folder beside it, and a link
// /sdcard/Lumo/shared to a folder elsewhere. An old one's adb has no shell protocol.
struct LinkedHandheld {
    explicit LinkedHandheld(const std::string& name, bool keepsCase = false, bool old = false) : bench(name)
    {
        bench.fake.AddDevice(kSerial);
        if (keepsCase) {
            bench.fake.StorageKeepsCase(kSerial);
        }
        if (old) {
            bench.fake.ShellStatusAlwaysZero(kSerial);
        }
        bench.fake.LinkOnDevice(kSerial, "/sdcard/Lumo/shared", "/sdcard/Other/x");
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
    EXPECT_EQ(found.physical, (std::vector<std::optional<std::string>>{
                                  "/sdcard/Lumo/databases", "/sdcard/Lumo/databases", "/sdcard/lumo/DATABASES",
                                  std::nullopt, "/sdcard/Lumo/databases"}));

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
        // ".." after a link leaves the folder the link points to, as the storage takes it (a
        // shell's cd would take it from the text).
        {"/sdcard/Lumo/shared/../databases/", std::nullopt, "/sdcard/Other/databases"},
        {"/sdcard/Lumo/shared/../../Lumo/databases/", "", "/sdcard/Lumo/databases"},
        {"/sdcard/Other/x/../../Lumo/shared/..", std::nullopt, "/sdcard/Other"},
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
    // A handheld older than Android 7 gives the same answers, its shell's error lines (for
    // each folder not made yet) among them.
    for (const bool old : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.folder) + (c.keepsCase ? " (storage keeps case)" : "") +
                         (old ? " (no shell protocol)" : ""));
            LinkedHandheld handheld(c.keepsCase ? "place-keeps-case" : "place", c.keepsCase, old);
            const DeviceFolderPlace place =
                LocateDeviceFolder(handheld.bench.adb, kSerial, c.folder, "/sdcard/Lumo/databases");
            ASSERT_TRUE(place.known) << place.failure;
            EXPECT_TRUE(place.withinExists);
            EXPECT_EQ(place.inside, c.inside);
            EXPECT_EQ(place.physical, c.physical);
        }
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

// What the handheld did not answer is not known: a shell that refuses "pwd -P", a test that
// refuses "-ef" (asked for another letter case), a test refused outright. Each is no answer,
// never "no such folder" or "two folders", whether or not the shell reports its status.
TEST(DeviceFolderPlace, AQuestionTheHandheldCouldNotAnswerIsNoAnswer)
{
    struct Case {
        const char* refused;
        const char* folder;
    };
    const std::vector<Case> cases = {
        {"pwd -P", "/sdcard/Lumo/databases/"},      {"pwd -P", "/sdcard/Lumo/addon/"},
        {"*-ef", "/sdcard/lumo/DATABASES/"},        {"test", "/sdcard/lumo/DATABASES/"},
        {"cd /sdcard/Lumo", "/sdcard/Lumo/addon/"},
    };
    for (const bool old : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.refused) + " refused, " + c.folder + (old ? " (no shell protocol)" : ""));
            LinkedHandheld handheld("place-refused", false, old);
            handheld.bench.fake.RefuseOnDevice(c.refused);
            const DeviceFolderPlace place =
                LocateDeviceFolder(handheld.bench.adb, kSerial, c.folder, "/sdcard/Lumo/databases");
            EXPECT_FALSE(place.known);
            EXPECT_FALSE(place.failure.empty());
        }
        LinkedHandheld handheld("place-refused", false, old);
        handheld.bench.fake.RefuseOnDevice("test");
        EXPECT_FALSE(handheld.bench.adb.ShellExisting(kSerial, {"/sdcard/Lumo/databases"}).known);
    }
}

// A folder is placed where "mkdir -p" of it as written and then the storage put it: each name
// not there yet is made in turn, so a ".." after it leaves that folder (never a "." kept among
// them); the folders made on the way are named, each with where it lies in the other folder.
// A file or a link that leads nowhere in the way fails mkdir -p: refused. Another letter case
// below a folder not made yet is one folder where the existing folder above it ignores case,
// and no answer where the handheld cannot say.
TEST(DeviceFolderPlace, AFolderIsPlacedWhereMkdirPMakesIt)
{
    struct Case {
        const char* folder;
        const char* within;
        bool keepsCase;
        // "" when refused; else the place, where it lies in `within` and the folders made.
        const char* physical;
        std::optional<std::string> inside;
        std::vector<std::string> made;
    };
    const std::vector<Case> cases = {
        {"/sdcard/Lumo/nothere/./../databases/x/",
         "/sdcard/Lumo/databases",
         false,
         "/sdcard/Lumo/databases/x",
         "x/",
         {"/sdcard/Lumo/nothere", "/sdcard/Lumo/databases/x"}},
        {"/sdcard/Lumo/new/sub/../../addon",
         "/sdcard/Lumo/databases",
         false,
         "/sdcard/Lumo/addon",
         std::nullopt,
         {"/sdcard/Lumo/new", "/sdcard/Lumo/new/sub"}},
        {"/sdcard/Lumo/shared/new/../..", "/sdcard/Other", false, "/sdcard/Other", "", {"/sdcard/Other/x/new"}},
        {"/sdcard/Lumo/databases/LumoDroid.db/x/", "/sdcard/Lumo/databases", false, "", std::nullopt, {}},
        {"/sdcard/Lumo/gone/x/", "/sdcard/Lumo/databases", false, "", std::nullopt, {}},
        {"/sdcard/Lumo/addon/", "/sdcard/Lumo/gone/databases", false, "", std::nullopt, {}},
        {"/sdcard/New/DATABASES/addon/",
         "/sdcard/New/databases",
         false,
         "/sdcard/New/DATABASES/addon",
         "addon/",
         {"/sdcard/New", "/sdcard/New/DATABASES", "/sdcard/New/DATABASES/addon"}},
        {"/sdcard/New/DATABASES/addon/",
         "/sdcard/New/databases",
         true,
         "/sdcard/New/DATABASES/addon",
         std::nullopt,
         {"/sdcard/New", "/sdcard/New/DATABASES", "/sdcard/New/DATABASES/addon"}},
    };
    for (const bool old : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.folder) + " in " + c.within + (c.keepsCase ? " (storage keeps case)" : "") +
                         (old ? " (no shell protocol)" : ""));
            LinkedHandheld handheld("place-made", c.keepsCase, old);
            // A link that leads nowhere.
            std::filesystem::create_symlink("nowhere", handheld.bench.fake.DeviceFile(kSerial, "/sdcard/Lumo/gone"));
            const DeviceFolderPlace place = LocateDeviceFolder(handheld.bench.adb, kSerial, c.folder, c.within);
            ASSERT_TRUE(place.known) << place.failure;
            EXPECT_EQ(place.placeable, *c.physical != '\0') << place.failure;
            if (!place.placeable) {
                EXPECT_NE(place.failure.find("fails on the handheld"), std::string::npos) << place.failure;
                continue;
            }
            EXPECT_EQ(place.physical, c.physical);
            EXPECT_EQ(place.inside, c.inside);
            std::vector<std::string> made;
            for (const MadeDeviceFolder& folder : place.made) {
                made.push_back(folder.physical);
            }
            EXPECT_EQ(made, c.made);
        }
        // Whether /sdcard ignores case cannot be asked with a test that refuses -ef.
        LinkedHandheld handheld("place-made-refused", false, old);
        handheld.bench.fake.RefuseOnDevice("*-ef");
        const DeviceFolderPlace place =
            LocateDeviceFolder(handheld.bench.adb, kSerial, "/sdcard/New/DATABASES/addon/", "/sdcard/New/databases");
        EXPECT_FALSE(place.known);
        EXPECT_NE(place.failure.find("tells letter case apart is not known"), std::string::npos) << place.failure;
    }
}

// Where a send puts the add-on so that the folder as written opens it once the new databases
// folder stands, what it makes on the way, and which ways it refuses before anything moves: a
// link in databases/, the send's own folders and mark, and where databases/ is itself a link
// (to dbreal/), a way out of it by ".." (a way by name to dbreal/ is a folder like any other).
TEST(AddOnFolderPlan, TheWayIsFollowedAsItWillBeOnceTheNewDatabasesFolderStands)
{
    struct Case {
        const char* folder;
        // Where databases/, a link, leads; "" where it is a folder.
        const char* databasesLeadsTo;
        // "" when placed; else a word of the reason it is refused.
        const char* refused;
        std::optional<std::string> inside;
        std::vector<std::string> wayInside;
        std::vector<std::string> madeOutside;
        bool checkAfterMove;
    };
    const std::vector<Case> cases = {
        {"/sdcard/Lumo/addon/", "", "", std::nullopt, {}, {}, false},
        {"/sdcard/Lumo/databases/app/../x/", "", "", "x/", {"app", "x"}, {}, false},
        {"/sdcard/Lumo/databases/addon/../../new/", "", "", std::nullopt, {"addon"}, {"/sdcard/Lumo/new"}, false},
        {"/storage/emulated/0/Lumo/databases/", "", "", "", {}, {}, true},
        {"/sdcard/Lumo/shared/../databases/", "", "", std::nullopt, {}, {"/sdcard/Other/databases"}, true},
        {"/sdcard/Lumo/databases/dself/", "", "lies in", std::nullopt, {}, {}, false},
        {"/sdcard/Lumo/databases.sending/", "", "works in", std::nullopt, {}, {}, false},
        {"/sdcard/Lumo/databases.kept-3/x/", "", "works in", std::nullopt, {}, {}, false},
        {"/sdcard/Lumo/databases/.drovetta-send/", "", "makes in the new", std::nullopt, {}, {}, false},
        {"/sdcard/Lumo/databases/sub/", "/sdcard/Lumo/dbreal", "", "sub/", {"sub"}, {}, false},
        {"/sdcard/Lumo/dbreal/", "/sdcard/Lumo/dbreal", "", std::nullopt, {}, {}, false},
        // ".." out of the new folder reaches the folder above the link's target where that is the
        // folder above databases/ too.
        {"/sdcard/Lumo/databases/../addon/", "/sdcard/Lumo/dbreal", "", std::nullopt, {}, {}, false},
        {"/sdcard/Lumo/databases/../addon/", "/sdcard/Other/db", "goes up out of", std::nullopt, {}, {}, false},
        {"/sdcard/Lumo/viadb/", "/sdcard/Lumo/dbreal", "leads into", std::nullopt, {}, {}, false},
    };
    for (const bool old : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.folder) + (*c.databasesLeadsTo ? " (databases/ a link)" : "") +
                         (old ? " (no shell protocol)" : ""));
            LinkedHandheld handheld("plan", true, old);
            FakeAdbHome& fake = handheld.bench.fake;
            if (*c.databasesLeadsTo != '\0') {
                std::filesystem::rename(fake.DeviceFile(kSerial, "/sdcard/Lumo/databases"),
                                        fake.DeviceFile(kSerial, c.databasesLeadsTo));
                fake.LinkOnDevice(kSerial, "/sdcard/Lumo/databases", c.databasesLeadsTo);
                fake.LinkOnDevice(kSerial, "/sdcard/Lumo/viadb", c.databasesLeadsTo);
            } else {
                fake.LinkOnDevice(kSerial, "/sdcard/Lumo/databases/dself", "/sdcard/Lumo/databases");
            }
            const AddOnFolderPlan plan =
                PlanAddOnFolder(handheld.bench.adb, kSerial, c.folder, "/sdcard/Lumo/databases",
                                {"databases.sending", "databases.replaced", "databases.kept-3"}, ".drovetta-send");
            ASSERT_TRUE(plan.known) << plan.failure;
            ASSERT_EQ(plan.refused, *c.refused != '\0') << plan.failure;
            if (plan.refused) {
                EXPECT_NE(plan.failure.find(c.refused), std::string::npos) << plan.failure;
                continue;
            }
            EXPECT_EQ(plan.inside, c.inside);
            EXPECT_EQ(plan.wayInside, c.wayInside);
            EXPECT_EQ(plan.madeOutside, c.madeOutside);
            EXPECT_EQ(plan.checkAfterMove, c.checkAfterMove);
        }
    }
}
