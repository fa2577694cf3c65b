#include "foundation/text/AsciiCase.h"
#include "tests/android/AndroidHandheldSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

using test::kFinish;
using test::kGetFinish;
using test::kSyncFailed;

// The Android pane on handhelds whose shell is not the newest: an adb without the shell
// protocol (before Android 7) that gives the shell's error lines in its answer, a shell that
// refuses what the console asks, ".." after a link; and an app that takes photos while the
// console works.
class AndroidHandheldShellTest : public test::AndroidHandheldSite {
protected:
    void SetType(const std::string& stype)
    {
        site.Db().Exec("update usersDevice set STYPE = '" + stype + "' where SLSCD = 'SLS01'");
    }
    static std::string Section11() { return "Device11"; }
    void SetAddOnFolder(const std::string& section, const std::string& folder)
    {
        IniFile::Write(site.Paths().AndroidCfg(), section, "PathAddonOut", folder);
    }
    std::string PcAddOn() const
    {
        return test::ReadBytes(site.Paths().WorkFolder() / "SendToDeviceAddOn" / "Lumodroidaddson.DB");
    }
    bool AnyBoxSays(const std::string& text) const
    {
        for (const auto& box : ui.Messages()) {
            if (box.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// Before Android 7 the shell's error lines come in adb's answer: here one for every folder
// not made yet when the console asks where the add-on's folder lies (the handheld has no
// addon/ before its first add-on). The day's work runs as on a newer handheld: GET, a SEND
// of a salesman without an add-on, and one with.
TEST_F(AndroidHandheldShellTest, AnOlderHandheldDoesTheDaysWork)
{
    PutOwnHandheld("OLD-1");
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        fs::remove_all(fake.DeviceFile(kSerial, root + "addon"));
    }
    fake.ShellStatusAlwaysZero(kSerial);

    Get();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish) << ::testing::PrintToString(ui.Statuses());
    EXPECT_EQ(BackEndOrders(), "OLD-1");

    SetType("3");
    SendNow();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish) << ::testing::PrintToString(ui.Statuses());
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        EXPECT_EQ(Section(root).count("databases/LumoDROID.db"), 1u) << root;
    }
    ExpectNothingSetAside();

    SetType("1");
    SendNow();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish) << ::testing::PrintToString(ui.Statuses());
    ExpectSent();
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        EXPECT_EQ(Section(root).at("addon/Lumodroidaddson.DB"), PcAddOn()) << root;
    }
}

// A shell that refuses "pwd -P", or a test that refuses "-ef" (asked because Android.cfg
// spells the add-on's folder, the databases folder itself, in another letter case): where
// the add-on's folder lies is not known, so the SEND moves nothing and says why, and each
// databases/ stays exactly as it was. The GET, which needs no such answer, still works; once
// the handheld answers, the SEND finishes with the whole new pair in databases/. Either
// handheld, with and without the shell protocol.
TEST_F(AndroidHandheldShellTest, WhatTheHandheldCannotAnswerMovesNothing)
{
    struct Case {
        const char* refused;
        bool otherCase;
        bool old;
    };
    const std::vector<Case> cases = {
        {"pwd -P", false, false},
        {"pwd -P", false, true},
        {"*-ef", true, false},
        {"*-ef", true, true},
    };
    SetType("1");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refused) + " refused" + (c.old ? ", no shell protocol" : ""));
        const std::string order = "OWN-" + std::to_string(++n);
        PutOwnHandheld(order);
        const std::string databases =
            c.otherCase ? "/sdcard" + AsciiUpper(std::string(kDeviceRoot11).substr(7)) : std::string(kDeviceRoot11);
        SetAddOnFolder(Section11(), databases + (c.otherCase ? "DATABASES/" : "databases/"));
        fs::remove_all(fake.DeviceFile(kSerial, std::string(kDeviceRoot11) + "addon"));
        fake.PutDeviceFile(kSerial, Folder(kDeviceRoot11) + "/Lumodroidaddson.DB", "own add-on");
        fake.PutDeviceFile(kSerial, Folder(kDeviceRoot11) + "/Lumodroidaddson.DB-wal", "own add-on wal");
        if (c.old) {
            fake.ShellStatusAlwaysZero(kSerial);
        }
        fake.RefuseOnDevice(c.refused);
        const Files own = Section(kDeviceRoot);
        const Files own11 = Section(kDeviceRoot11);
        const std::string stamped = Stamp("LastSyncSendDT");

        SendNow();
        EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
        EXPECT_TRUE(StatusHas("is not known")) << ::testing::PrintToString(ui.Statuses());
        EXPECT_EQ(Stamp("LastSyncSendDT"), stamped);
        // Byte for byte, in both sections: the one whose add-on can be placed waits too.
        EXPECT_TRUE(Section(kDeviceRoot) == own);
        EXPECT_TRUE(Section(kDeviceRoot11) == own11);
        ExpectNothingSetAside();

        Get();
        EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish);
        EXPECT_NE(BackEndOrders().find(order), std::string::npos) << BackEndOrders();

        fs::remove(fake.Folder() / "refuse");
        Get();
        EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish);
        SendNow();
        ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish)
            << ::testing::PrintToString(ui.Statuses());
        const Files files = Section(kDeviceRoot11);
        EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
        EXPECT_EQ(files.count("databases/LumoDROID.db"), 1u);
        EXPECT_EQ(files.at("databases/Lumodroidaddson.DB"), PcAddOn());
        ExpectNothingSetAside();
        fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".status-0"));
    }
}

// Android.cfg reaches the add-on's folder through a link and "..": <PathIn>shared/../databases/
// with shared a link to /sdcard/Other/x. The storage (adb push, mv, the app) takes ".." from
// where the link points, /sdcard/Other, where the handheld's own add-on lies; a shell's cd
// would take it from the text, <PathIn>. The new add-on replaces the one the app opens, and
// <PathIn>databases/ holds the new database alone.
TEST_F(AndroidHandheldShellTest, DotDotAfterALinkIsTakenWhereTheStorageTakesIt)
{
    SetType("1");
    PutOwnHandheld("OWN-1");
    const std::string other = "/sdcard/Other/databases/";
    fake.LinkOnDevice(kSerial, std::string(kDeviceRoot11) + "shared", "/sdcard/Other/x");
    SetAddOnFolder(Section11(), std::string(kDeviceRoot11) + "shared/../databases/");
    fs::remove_all(fake.DeviceFile(kSerial, std::string(kDeviceRoot11) + "addon"));
    fake.PutDeviceFile(kSerial, other + "Lumodroidaddson.DB", "own add-on");
    fake.PutDeviceFile(kSerial, other + "Lumodroidaddson.DB-wal", "own add-on wal");

    SendNow();
    ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish) << ::testing::PrintToString(ui.Statuses());
    EXPECT_EQ(test::ReadBytes(fake.DeviceFile(kSerial, other + "Lumodroidaddson.DB")), PcAddOn());
    // The old add-on's journal would be replayed into the new one.
    EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, other + "Lumodroidaddson.DB-wal")));
    Files databases;
    for (const auto& [path, content] : Section(kDeviceRoot11)) {
        if (path.rfind("databases/", 0) == 0) {
            databases[path] = content;
        }
    }
    EXPECT_EQ(databases.size(), 1u) << ::testing::PrintToString(databases);
    EXPECT_EQ(databases.count("databases/LumoDROID.db"), 1u);
    ExpectNothingSetAside();
}

// The handheld's app takes a photo right after each pull of its photo folder, in both
// sections, through a GET and a SEND: every photo ends on the PC or on the handheld, and
// the handheld keeps exactly those that did not reach the PC. A GET that reaches no handheld
// says nothing of photos it never looked for.
TEST_F(AndroidHandheldShellTest, APhotoTakenDuringASyncStaysOnTheHandheld)
{
    PutOwnHandheld("OWN-1");
    std::set<std::string> taken;
    for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
        fake.PutDeviceFile(kSerial, root + "images/shop.jpg", "shop front of " + root);
        taken.insert("shop front of " + root);
        fake.AppWritesAfter("pull " + root + "images/", root + "images/");
    }
    const fs::path pcImages = site.Paths().WorkFolder() / "GetFromDevice" / "Images";
    const auto contents = [](const fs::path& folder) {
        std::multiset<std::string> found;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
            if (entry.is_regular_file()) {
                found.insert(test::ReadBytes(entry.path()));
            }
        }
        return found;
    };
    const auto onHandheld = [&] {
        std::multiset<std::string> found;
        for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
            const std::multiset<std::string> there = contents(fake.DeviceFile(kSerial, root + "images"));
            found.insert(there.begin(), there.end());
        }
        return found;
    };
    // Every photo the handheld ever held is on the PC or on the handheld, once; the handheld
    // keeps only photos its app took since the last pull.
    const auto expectEveryPhotoKept = [&] {
        const std::string written = test::ReadBytes(fake.Folder() / "app-writes.count");
        for (int n = 1; n <= (written.empty() ? 0 : std::stoi(written)); ++n) {
            taken.insert("app photo " + std::to_string(n));
        }
        const std::multiset<std::string> pc = contents(pcImages);
        const std::multiset<std::string> handheld = onHandheld();
        std::multiset<std::string> everywhere = pc;
        everywhere.insert(handheld.begin(), handheld.end());
        EXPECT_EQ(everywhere, std::multiset<std::string>(taken.begin(), taken.end()));
        EXPECT_EQ(handheld.size(), 2u) << ::testing::PrintToString(handheld);
        for (const std::string& photo : handheld) {
            EXPECT_EQ(photo.rfind("app photo ", 0), 0u) << photo;
        }
    };

    Get();
    EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kGetFinish);
    expectEveryPhotoKept();
    SendNow();
    EXPECT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish);
    expectEveryPhotoKept();
    EXPECT_EQ(taken.size(), 2u + 4u);

    // No handheld at all: nothing is said of photos.
    test::WriteWholeFile(fake.Folder() / "devices" / (std::string(kSerial) + ".gone"), "");
    Get();
    EXPECT_FALSE(BoxShown(kGetFinish));
    EXPECT_FALSE(AnyBoxSays("photos")) << ::testing::PrintToString(BoxTexts());
}

} // namespace
} // namespace drovetta
