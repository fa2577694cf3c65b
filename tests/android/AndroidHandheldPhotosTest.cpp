#include "tests/android/AndroidHandheldSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

using test::kFinish;
using test::kGetFinish;

// The Android pane while the handheld's app writes a photo again under its own name: re-taken
// with new bytes, or still being written when the console pulls it. A photo leaves the
// handheld only while it holds the bytes that reached the PC; whatever the app wrote stays
// there for the next GET, which brings it to the PC.
class AndroidHandheldPhotosTest : public test::AndroidHandheldSite {
protected:
    using Bytes = std::multiset<std::string>;

    static std::string Photo(const std::string& root) { return root + "images/OUTLET9.jpg"; }
    static std::string FirstVersion(const std::string& root) { return "OUTLET9 of " + root; }
    static std::vector<std::string> Roots() { return {kDeviceRoot, kDeviceRoot11}; }

    // The handheld with its own database holding `order` and one photo in each section, the
    // PC without photos, the app writing nothing.
    void PutHandheldWithPhotos(const std::string& order)
    {
        PutOwnHandheld(order);
        for (const std::string& root : Roots()) {
            fake.PutDeviceFile(kSerial, Photo(root), FirstVersion(root));
        }
        fs::remove_all(PcImages());
        AppStops();
    }
    void AppStops() const { fs::remove(fake.Folder() / "app-rewrites"); }

    fs::path PcImages() const { return site.Paths().WorkFolder() / "GetFromDevice" / "Images"; }
    // Every file below `folder`, by its path below it.
    static Files FilesIn(const fs::path& folder)
    {
        Files files;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), folder).generic_string()] = test::ReadBytes(entry.path());
            }
        }
        return files;
    }
    Files PcPhotos() const { return FilesIn(PcImages()); }
    Files HandheldPhotos(const std::string& root) const { return FilesIn(fake.DeviceFile(kSerial, root + "images")); }
    // The bytes of every photo on the PC and on the handheld, each copy once.
    Bytes Everywhere() const
    {
        Bytes all;
        for (const auto& [name, bytes] : PcPhotos()) {
            all.insert(bytes);
        }
        for (const std::string& root : Roots()) {
            for (const auto& [name, bytes] : HandheldPhotos(root)) {
                all.insert(bytes);
            }
        }
        return all;
    }
    std::string ClosingBox() const { return ui.Messages().empty() ? std::string() : ui.Messages().back().text; }

    // After a GET that finished with the app quiet: the handheld keeps no photo, and each
    // version it held ends on the PC, once.
    void ExpectNextGetBringsThemAll(const Bytes& versions)
    {
        AppStops();
        Get();
        ASSERT_TRUE(BoxShown(kGetFinish)) << ::testing::PrintToString(ui.Statuses());
        for (const std::string& root : Roots()) {
            EXPECT_TRUE(HandheldPhotos(root).empty()) << ::testing::PrintToString(HandheldPhotos(root));
        }
        EXPECT_EQ(Everywhere(), versions) << ::testing::PrintToString(PcPhotos());
    }
};

// The app re-takes images/OUTLET9.jpg with new bytes right after each pull of images/, in both
// sections, through a GET and then a SEND, on a newer handheld and on one whose adb gives no
// shell status: each operation finishes, the handheld keeps the newest photo of each section,
// every older one is on the PC, no version is anywhere twice, and the closing box says which
// photos stayed. The next GET brings the newest to the PC beside the older ones.
TEST_F(AndroidHandheldPhotosTest, APhotoWrittenAgainAfterThePullStaysOnTheHandheld)
{
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "no shell status" : "newer handheld");
        PutHandheldWithPhotos(older ? "OLD-1" : "NEW-1");
        if (older) {
            fake.ShellStatusAlwaysZero(kSerial);
        }
        for (const std::string& root : Roots()) {
            fake.AppRewritesAfter("pull " + root + "images/", Photo(root));
        }
        Bytes versions{FirstVersion(kDeviceRoot), FirstVersion(kDeviceRoot11)};
        // The app wrote each version after a pull, so the handheld still held it at the next one.
        const auto expectNewestStays = [&](const char* operation) {
            SCOPED_TRACE(operation);
            for (const std::string& root : Roots()) {
                const Files there = HandheldPhotos(root);
                ASSERT_EQ(there.size(), 1u) << ::testing::PrintToString(there);
                EXPECT_EQ(there.begin()->second.rfind(Photo(root) + " version ", 0), 0u) << there.begin()->second;
                versions.insert(there.begin()->second);
            }
            EXPECT_EQ(Everywhere(), versions) << ::testing::PrintToString(PcPhotos());
            EXPECT_NE(ClosingBox().find("The photos OUTLET9.jpg in " + std::string(kDeviceRoot11) +
                                        "images/ stay on the handheld"),
                      std::string::npos)
                << ClosingBox();
        };

        Get();
        ASSERT_TRUE(BoxShown(kGetFinish)) << ::testing::PrintToString(ui.Statuses());
        expectNewestStays("GET");
        SendNow();
        ASSERT_TRUE(BoxShown(kFinish)) << ::testing::PrintToString(ui.Statuses());
        expectNewestStays("SEND");
        EXPECT_EQ(versions.size(), 6u);

        ExpectNextGetBringsThemAll(versions);
        fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".status-0"));
    }
}

// The app is still writing images/OUTLET9.jpg through a GET, and through a SEND: the pull gets
// its beginning alone, and the photo stays on the handheld, which goes on adding to it. The next
// GET brings it whole, and the PC keeps it in place of the cut-off copy, under its own name.
TEST_F(AndroidHandheldPhotosTest, APhotoStillBeingWrittenStaysAndReplacesItsCutOffCopy)
{
    for (const bool sending : {false, true}) {
        SCOPED_TRACE(sending ? "SEND" : "GET");
        PutHandheldWithPhotos(sending ? "GROW-2" : "GROW-1");
        for (const std::string& root : Roots()) {
            fake.AppRewritesAfter("*", Photo(root), true);
        }
        if (sending) {
            SendNow();
            ASSERT_TRUE(BoxShown(kFinish)) << ::testing::PrintToString(ui.Statuses());
        } else {
            Get();
            ASSERT_TRUE(BoxShown(kGetFinish)) << ::testing::PrintToString(ui.Statuses());
        }
        // Each section's photo: on the PC its beginning, on the handheld all of it so far.
        std::set<std::string> whole;
        for (const std::string& root : Roots()) {
            const Files there = HandheldPhotos(root);
            ASSERT_EQ(there.size(), 1u) << ::testing::PrintToString(there);
            whole.insert(there.begin()->second);
            int beginnings = 0;
            for (const auto& [name, bytes] : PcPhotos()) {
                if (bytes.rfind(FirstVersion(root), 0) == 0) {
                    ++beginnings;
                    EXPECT_LT(bytes.size(), there.begin()->second.size()) << name;
                    EXPECT_EQ(there.begin()->second.rfind(bytes, 0), 0u) << name << ": " << bytes;
                }
            }
            EXPECT_EQ(beginnings, 1) << ::testing::PrintToString(PcPhotos());
        }

        ExpectNextGetBringsThemAll(Bytes(whole.begin(), whole.end()));
        EXPECT_EQ(PcPhotos().count("OUTLET9.jpg"), 1u) << ::testing::PrintToString(PcPhotos());
        EXPECT_EQ(PcPhotos().count("OUTLET9 (2).jpg"), 1u) << ::testing::PrintToString(PcPhotos());
    }
}

// So many photos with long names that their removal takes several shell lines, one of them
// re-taken right after the pull: it alone stays, whichever line asked for it, and the closing
// box names it; every other photo leaves the handheld and is on the PC.
TEST_F(AndroidHandheldPhotosTest, ManyPhotosOverSeveralShellLinesLeaveButTheOneWrittenAgain)
{
    PutHandheldWithPhotos("MANY-1");
    const std::string folder = std::string(kDeviceRoot11) + "images/visit of the day with a rather long name/";
    const auto name = [](int i) { return "shop front number " + std::to_string(i) + " of the salesman's round.jpg"; };
    constexpr int kPhotos = 60;
    for (int i = 1; i <= kPhotos; ++i) {
        fake.PutDeviceFile(kSerial, folder + name(i), "photo " + std::to_string(i));
    }
    fake.AppRewritesAfter("pull " + std::string(kDeviceRoot11) + "images/", folder + name(37));

    Get();
    ASSERT_TRUE(BoxShown(kGetFinish)) << ::testing::PrintToString(ui.Statuses());
    int lines = 0;
    for (const auto& command : DeviceCommands()) {
        lines += command.size() > 1 && command[0] == "shell" && command[1] == "test" &&
                 command[2].rfind("\"$(md5sum < '" + folder, 0) == 0;
    }
    EXPECT_GT(lines, 2);
    const Files there = HandheldPhotos(kDeviceRoot11);
    ASSERT_EQ(there.size(), 1u) << ::testing::PrintToString(there);
    EXPECT_EQ(there.begin()->second, folder + name(37) + " version 1");
    EXPECT_NE(ClosingBox().find("visit of the day with a rather long name/" + name(37)), std::string::npos)
        << ClosingBox();
    const Files pc = PcPhotos();
    for (int i = 1; i <= kPhotos; ++i) {
        EXPECT_EQ(pc.at("visit of the day with a rather long name/" + name(i)), "photo " + std::to_string(i));
    }
}

// A handheld whose commands are toolbox's (Android before 6: md5, no md5sum), newer and older (no
// shell status), three GETs in a row. The first takes off it every photo that reached the PC as
// it is there, a name that needs quoting too, but the one the app re-took right after the pull,
// which stays and is named; the second takes that one too; the third finds none. No photo is
// got twice, and the handheld is never said to be unable to compare.
TEST_F(AndroidHandheldPhotosTest, AToolboxHandheldComparesByMd5AndLetsThePhotosGo)
{
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "no shell status" : "newer handheld");
        PutHandheldWithPhotos(older ? "TOOLBOX-2" : "TOOLBOX-1");
        fake.ToolboxCommands(kSerial);
        if (older) {
            fake.ShellStatusAlwaysZero(kSerial);
        }
        fake.PutDeviceFile(kSerial, std::string(kDeviceRoot) + "images/it's the shop.jpg", "the shop");
        fake.AppRewritesAfter("pull " + std::string(kDeviceRoot11) + "images/", Photo(kDeviceRoot11));

        Get();
        ASSERT_TRUE(BoxShown(kGetFinish)) << ::testing::PrintToString(ui.Statuses());
        EXPECT_TRUE(HandheldPhotos(kDeviceRoot).empty()) << ::testing::PrintToString(HandheldPhotos(kDeviceRoot));
        const Files there = HandheldPhotos(kDeviceRoot11);
        ASSERT_EQ(there.size(), 1u) << ::testing::PrintToString(there);
        EXPECT_EQ(there.begin()->second.rfind(Photo(kDeviceRoot11) + " version ", 0), 0u) << there.begin()->second;
        const std::string box = ClosingBox();
        EXPECT_NE(box.find("The photos OUTLET9.jpg in " + std::string(kDeviceRoot11) + "images/ stay on the handheld"),
                  std::string::npos)
            << box;
        EXPECT_EQ(box.find(std::string(kDeviceRoot) + "images/ stay"), std::string::npos) << box;
        EXPECT_EQ(box.find("cannot compare"), std::string::npos) << box;
        const Bytes versions{FirstVersion(kDeviceRoot), FirstVersion(kDeviceRoot11), "the shop", there.begin()->second};

        for (int get = 2; get <= 3; ++get) {
            SCOPED_TRACE("GET " + std::to_string(get));
            ExpectNextGetBringsThemAll(versions);
            EXPECT_EQ(ClosingBox().find("stay on"), std::string::npos) << ClosingBox();
        }
        fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".status-0"));
        fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".toolbox"));
    }
}

// A handheld that cannot compare its photos with what reached the PC (neither md5sum nor md5),
// newer and older (no shell status), keeps them, and the closing box says so once for the whole
// GET, naming none of them; the PC, which already held other bytes under the same name, keeps
// each version once however often the same photo is got again. Once the handheld can compare,
// a GET takes the photos off it.
TEST_F(AndroidHandheldPhotosTest, AHandheldThatCannotCompareKeepsItsPhotos)
{
    const std::string cannot = "The handheld cannot compare its photos with the copies that reached the PC";
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "no shell status" : "newer handheld");
        PutHandheldWithPhotos(older ? "SAME-2" : "SAME-1");
        if (older) {
            fake.ShellStatusAlwaysZero(kSerial);
        }
        test::WriteWholeFile(PcImages() / "OUTLET9.jpg", "yesterday's OUTLET9");
        fake.RefuseOnDevice("md5sum");
        const Bytes versions{"yesterday's OUTLET9", FirstVersion(kDeviceRoot), FirstVersion(kDeviceRoot11)};
        for (int get = 1; get <= 2; ++get) {
            SCOPED_TRACE("GET " + std::to_string(get));
            Get();
            ASSERT_TRUE(BoxShown(kGetFinish)) << ::testing::PrintToString(ui.Statuses());
            const std::string box = ClosingBox();
            for (const std::string& root : Roots()) {
                EXPECT_EQ(HandheldPhotos(root), (Files{{"OUTLET9.jpg", FirstVersion(root)}}));
            }
            const size_t said = box.find(cannot);
            EXPECT_NE(said, std::string::npos) << box;
            EXPECT_EQ(box.find(cannot, said + 1), std::string::npos) << box;
            EXPECT_EQ(box.find("OUTLET9"), std::string::npos) << box;
            EXPECT_EQ(PcPhotos().size(), 3u) << ::testing::PrintToString(PcPhotos());
            EXPECT_EQ(PcPhotos().at("OUTLET9.jpg"), "yesterday's OUTLET9");
        }
        fs::remove(fake.Folder() / "refuse");
        ExpectNextGetBringsThemAll(versions);
        fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".status-0"));
    }
}

// The campaign below in parts, so that the parts can run side by side: part p of kParts takes
// the commands k with (k - 1) % kParts == p, of a GET or of a SEND.
constexpr size_t kParts = 4;
struct CampaignPart {
    bool sending;
    size_t part;
};

class AndroidHandheldPhotosCampaign : public AndroidHandheldPhotosTest,
                                      public ::testing::WithParamInterface<CampaignPart> {};

// The app re-takes images/OUTLET9.jpg in both sections right after one command of a GET or a
// SEND, each command in turn (one run each). The newest bytes of each photo end on the PC or on
// the handheld, once, and so does the first version wherever its folder was pulled before the
// app wrote over it; nothing else is anywhere. The next GET leaves the handheld no photo and
// the PC every version.
TEST_P(AndroidHandheldPhotosCampaign, EveryVersionEndsOnThePcOrTheHandheldWhateverCommandTheWriteFollows)
{
    const bool sending = GetParam().sending;
    const char* operation = sending ? "SEND" : "GET";
    int run = 0;
    const auto operate = [&] {
        if (sending) {
            SendNow();
            return BoxShown(kFinish);
        }
        Get();
        return BoxShown(kGetFinish);
    };
    // The commands of the operation with the app quiet, and where each photo folder is pulled.
    PutHandheldWithPhotos("RUN-" + std::to_string(++run));
    ASSERT_TRUE(operate()) << operation;
    const std::vector<std::vector<std::string>> commands = fake.Log();
    std::map<std::string, size_t> pulledAt;
    for (size_t k = 1; k <= commands.size(); ++k) {
        for (const std::string& root : Roots()) {
            const std::vector<std::string>& command = commands[k - 1];
            if (command.size() > 3 && command[2] == "pull" && command[3] == root + "images/" &&
                pulledAt.count(root) == 0) {
                pulledAt[root] = k;
            }
        }
    }
    ASSERT_EQ(pulledAt.size(), 2u) << operation;

    for (size_t k = 1 + GetParam().part; k <= commands.size(); k += kParts) {
        SCOPED_TRACE(std::string(operation) + ", the app writes after command " + std::to_string(k) + ": " +
                     ::testing::PrintToString(commands[k - 1]));
        PutHandheldWithPhotos("RUN-" + std::to_string(++run));
        const std::string counted = test::ReadBytes(fake.Folder() / "app-rewrites.count");
        const int before = counted.empty() ? 0 : std::stoi(counted);
        for (const std::string& root : Roots()) {
            fake.AppRewritesAfter(test::FakeAdbHome::NthCommand(k), Photo(root));
        }
        ASSERT_TRUE(operate()) << ::testing::PrintToString(ui.Statuses());

        Bytes versions;
        const Bytes everywhere = Everywhere();
        int n = before;
        for (const std::string& root : Roots()) {
            const std::string newest = Photo(root) + " version " + std::to_string(++n);
            EXPECT_EQ(everywhere.count(newest), 1u) << newest;
            versions.insert(newest);
            if (pulledAt[root] <= k) {
                versions.insert(FirstVersion(root));
            }
        }
        EXPECT_EQ(everywhere, versions) << ::testing::PrintToString(PcPhotos());
        ExpectNextGetBringsThemAll(versions);
    }
}

std::vector<CampaignPart> CampaignParts()
{
    std::vector<CampaignPart> parts;
    for (const bool sending : {false, true}) {
        for (size_t part = 0; part < kParts; ++part) {
            parts.push_back({sending, part});
        }
    }
    return parts;
}

INSTANTIATE_TEST_SUITE_P(Commands, AndroidHandheldPhotosCampaign, ::testing::ValuesIn(CampaignParts()),
                         [](const ::testing::TestParamInfo<CampaignPart>& info) {
                             return std::string(info.param.sending ? "Send" : "Get") + "Part" +
                                    std::to_string(info.param.part + 1);
                         });

} // namespace
} // namespace drovetta
