#include "foundation/settings/IniFile.h"
#include "tests/android/AndroidHandheldSite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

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
    // The handheld's storage keeps letter case or ignores it; its adb has the shell protocol or
    // not (an `old` one).
    void UseHandheld(bool keepsCase, bool old) const
    {
        fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".keeps-case"));
        fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".status-0"));
        if (keepsCase) {
            fake.StorageKeepsCase(kSerial);
        }
        if (old) {
            fake.ShellStatusAlwaysZero(kSerial);
        }
    }
    // Two SENDs in a row: each finishes, databases/ holds the new database, and the add-on's
    // folder `spelt` opens the new add-on, or, `kept`, the handheld's own ("own add-on").
    // `after` checks more after each.
    void ExpectTwoSendsOpenTheAddOn(const std::string& spelt, bool kept, const std::function<void()>& after = {})
    {
        for (int send = 1; send <= 2; ++send) {
            SCOPED_TRACE("SEND " + std::to_string(send));
            SendNow();
            ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish)
                << ::testing::PrintToString(ui.Statuses());
            EXPECT_TRUE(AppOpens(spelt + "Lumodroidaddson.DB") == (kept ? "own add-on" : PcAddOn()));
            EXPECT_TRUE(AppOpens(Folder(kDeviceRoot) + "/LumoDROID.db") == test::ReadBytes(PcOut()));
            ExpectNothingSetAside();
            if (after) {
                after();
            }
        }
    }
    void SetType(const std::string& stype)
    {
        site.Db().Exec("update usersDevice set STYPE = '" + stype + "' where SLSCD = 'SLS01'");
    }
    // Everything below a device folder, links not followed, by its path below it: "/" a folder,
    // "-> target" a link, a file its bytes.
    Files Everything(const std::string& root) const
    {
        Files found;
        const fs::path at = fake.DeviceFile(kSerial, root);
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(at, ec)) {
            const std::string path = fs::relative(entry.path(), at).generic_string();
            const fs::file_status status = entry.symlink_status();
            found[path] = fs::is_symlink(status)     ? "-> " + fs::read_symlink(entry.path()).string()
                          : fs::is_directory(status) ? std::string("/")
                                                     : test::ReadBytes(entry.path());
        }
        return found;
    }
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
            UseHandheld(keepsCase, old);
            PutOwnHandheld("OWN-" + std::to_string(++n));
            fs::remove_all(fake.DeviceFile(kSerial, Folder(kDeviceRoot11)));
            SetAddOnFolder("Device11", spelt);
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
        }
    }
    UseHandheld(false, false);
}

// Android.cfg's add-on folder walks through a folder inside databases/ and out of it with "..":
// <PathIn>databases/nothere/../x/ with no nothere/ at first, or <PathIn>databases/app/../x/
// where the app keeps a folder databases/app/. The app opens the folder as written, which the
// storage reaches only through each name on the way: after every SEND, the second as well as
// the first, that folder stands in the new databases/ (made empty), and the folder as written
// opens the new add-on, or for a type-3 salesman, who gets none, the kept one.
TEST_F(AndroidHandheldPlaceTest, EveryFolderOnTheAddOnsWayInDatabasesStandsAfterEverySend)
{
    struct Case {
        const char* below; // the add-on's folder below the section's root
        const char* type;
        const char* appFolder; // a folder the app keeps in databases/, "" for none
    };
    const std::vector<Case> cases = {
        {"databases/nothere/../x/", "1", ""},
        {"databases/app/../x/", "1", "app"},
        {"databases/app/../x/", "3", "app"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.below) + ", type " + c.type);
        SetType(c.type);
        PutOwnHandheld("OWN-" + std::to_string(++n));
        fs::remove_all(fake.DeviceFile(kSerial, std::string(kDeviceRoot) + "addon"));
        fake.PutDeviceFile(kSerial, Folder(kDeviceRoot) + "/x/Lumodroidaddson.DB", "own add-on");
        if (*c.appFolder != '\0') {
            fake.PutDeviceFile(kSerial, Folder(kDeviceRoot) + "/" + c.appFolder + "/app.cache", "the app's");
        }
        const std::string spelt = std::string(kDeviceRoot) + c.below;
        SetAddOnFolder("Device", spelt);
        const std::string through = *c.appFolder != '\0' ? c.appFolder : "nothere";
        ExpectTwoSendsOpenTheAddOn(spelt, std::string(c.type) == "3", [&] {
            EXPECT_TRUE(fs::is_directory(fake.DeviceFile(kSerial, Folder(kDeviceRoot) + "/" + through)));
            const Files files = Section(kDeviceRoot);
            EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
        });
    }
}

// Android.cfg's add-on folder goes a way that the new databases folder cannot keep: through a
// link inside databases/ (to ".", to "..", to a folder elsewhere), or through one of the
// console's own folders beside it (databases.replaced/, databases.sending/). The SEND is
// refused before anything moves, says why, and leaves the handheld exactly as it was, a
// type-3 salesman's own add-on in such a folder too; every later SEND does the same.
TEST_F(AndroidHandheldPlaceTest, AWayTheNewDatabasesFolderCannotKeepIsRefusedBeforeAnythingMoves)
{
    struct Case {
        const char* below; // the add-on's folder below the section's root
        const char* type;
        const char* link;  // a link made in databases/ ("name=target"), "" for none
        const char* ownAt; // where the handheld keeps its own add-on, below the section's root
        const char* says;
    };
    const std::vector<Case> cases = {
        {"databases/dself/", "1", "dself=.", "databases/", "lies in"},
        {"databases/dself/", "3", "dself=.", "databases/", "lies in"},
        {"databases/up/addon/", "1", "up=..", "addon/", "lies in"},
        {"databases/other/", "3", "other=../addon", "addon/", "lies in"},
        {"databases.replaced/", "1", "", "addon/", "works in"},
        {"databases.sending/", "1", "", "addon/", "works in"},
        {"databases.sending/", "3", "", "databases.sending/", "works in"},
    };
    for (const bool old : {false, true}) {
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.below) + ", type " + c.type + (old ? ", no shell protocol" : ""));
            SetType(c.type);
            PutOwnHandheld(std::string(old ? "OLD-" : "NEW-") + std::to_string(++n));
            fs::remove_all(fake.DeviceFile(kSerial, std::string(kDeviceRoot) + "addon"));
            fake.PutDeviceFile(kSerial, std::string(kDeviceRoot) + c.ownAt + "Lumodroidaddson.DB", "own add-on");
            if (const std::string link = c.link; !link.empty()) {
                fs::create_directory_symlink(
                    link.substr(link.find('=') + 1),
                    fake.DeviceFile(kSerial, Folder(kDeviceRoot) + "/" + link.substr(0, link.find('='))));
            }
            if (old) {
                fake.ShellStatusAlwaysZero(kSerial);
            }
            SetAddOnFolder("Device", std::string(kDeviceRoot) + c.below);
            const Files before = Everything(kDeviceRoot);
            const Files before11 = Everything(kDeviceRoot11);
            for (int send = 1; send <= 2; ++send) {
                SCOPED_TRACE("SEND " + std::to_string(send));
                SendNow();
                EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
                EXPECT_TRUE(StatusHas("a send cannot keep the add-on's folder"))
                    << ::testing::PrintToString(ui.Statuses());
                EXPECT_TRUE(StatusHas(c.says)) << ::testing::PrintToString(ui.Statuses());
                EXPECT_TRUE(Everything(kDeviceRoot) == before);
                EXPECT_TRUE(Everything(kDeviceRoot11) == before11);
            }
            fs::remove(fake.Folder() / "devices" / (std::string(kSerial) + ".status-0"));
        }
    }
}

// Android.cfg's add-on folder follows a link beside databases/, whose target the handheld does
// not tell: <PathIn>x/ with x a link to databases/inner, itself a link inside databases/ to a
// folder elsewhere. Once the new databases/ stands, x leads nowhere: the SEND checks the folder
// as written then, puts the handheld's own folder back, says why, and leaves the handheld as it
// was (a type-3 salesman's own add-on there too). Where x leads to databases/ by name, the new
// folder is where it leads: the SEND finishes and the folder as written opens the new add-on,
// every time. With and without the shell protocol.
TEST_F(AndroidHandheldPlaceTest, AWayThroughALinkIsCheckedOnceTheNewDatabasesFolderStands)
{
    const std::string other = "/sdcard/Other/";
    const std::string spelt = std::string(kDeviceRoot) + "x/";
    for (const bool old : {false, true}) {
        int n = 0;
        for (const char* type : {"1", "3"}) {
            SCOPED_TRACE(std::string("type ") + type + (old ? ", no shell protocol" : ""));
            UseHandheld(false, old);
            SetType(type);
            PutOwnHandheld(std::string(old ? "OLD-" : "NEW-") + std::to_string(++n));
            fs::remove_all(fake.DeviceFile(kSerial, other));
            fake.PutDeviceFile(kSerial, other + "Lumodroidaddson.DB", "own add-on");
            fs::create_directory_symlink("../../Other", fake.DeviceFile(kSerial, Folder(kDeviceRoot) + "/inner"));
            fs::create_directory_symlink("databases/inner",
                                         fake.DeviceFile(kSerial, spelt.substr(0, spelt.size() - 1)));
            SetAddOnFolder("Device", spelt);
            const Files before = Everything(kDeviceRoot);
            const Files beforeOther = Everything(other);

            SendNow();
            EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
            EXPECT_TRUE(StatusHas("does not lead to")) << ::testing::PrintToString(ui.Statuses());
            EXPECT_TRUE(Everything(kDeviceRoot) == before);
            EXPECT_TRUE(Everything(other) == beforeOther);
            ExpectNothingSetAside();

            // x to databases/ by name: the new folder is where it leads.
            fs::remove(fake.DeviceFile(kSerial, spelt.substr(0, spelt.size() - 1)));
            fs::create_directory_symlink("databases", fake.DeviceFile(kSerial, spelt.substr(0, spelt.size() - 1)));
            fake.PutDeviceFile(kSerial, Folder(kDeviceRoot) + "/Lumodroidaddson.DB", "own add-on");
            ExpectTwoSendsOpenTheAddOn(spelt, std::string(type) == "3");
        }
    }
    UseHandheld(false, false);
}

// A SEND undone after it made folders: [Device] has no databases/ yet and Android.cfg spells
// the add-on's folder <PathIn>new/addon/, neither there; the add-on does not arrive. The SEND
// fails and takes away the empty databases/, new/ and new/addon/ it made: the handheld is
// exactly as it was. With and without the shell protocol.
TEST_F(AndroidHandheldPlaceTest, AnUndoneSendTakesAwayTheFoldersItMade)
{
    SetType("1");
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "no shell protocol" : "shell protocol");
        UseHandheld(false, old);
        PutOwnHandheld(old ? "OWN-2" : "OWN-1");
        fs::remove_all(fake.DeviceFile(kSerial, Folder(kDeviceRoot)));
        SetAddOnFolder("Device", std::string(kDeviceRoot) + "new/addon/");
        const Files before = Everything(kDeviceRoot);
        const Files before11 = Everything(kDeviceRoot11);
        fake.FailCommand("push " + (site.Paths().WorkFolder() / "SendToDeviceAddOn").string());

        SendNow();
        EXPECT_TRUE(BoxShown(kSyncFailed)) << ::testing::PrintToString(BoxTexts());
        EXPECT_TRUE(Everything(kDeviceRoot) == before) << ::testing::PrintToString(SectionFolders(kDeviceRoot));
        EXPECT_TRUE(Everything(kDeviceRoot11) == before11);
        ExpectNothingSetAside();
        fs::remove(fake.Folder() / "fail");
    }
    UseHandheld(false, false);
}

// databases/ is itself a link, to dbreal/ beside it, where the handheld keeps its database and
// its own add-on, and Android.cfg spells the add-on's folder <PathIn>dbreal/. A SEND puts a
// folder of its own in place of the link, and dbreal/ stays as it is: the add-on goes there,
// where the folder as written leads, for a type-1 salesman (a type-3 one keeps his own), and
// the new databases/ holds the new database. So after every SEND.
TEST_F(AndroidHandheldPlaceTest, AnAddOnFolderSpeltThroughWhereADatabasesLinkLeadsOpensTheAddOn)
{
    int n = 0;
    for (const char* type : {"1", "3"}) {
        SCOPED_TRACE(std::string("type ") + type);
        SetType(type);
        PutOwnHandheld("OWN-" + std::to_string(++n));
        const std::string real = std::string(kDeviceRoot) + "dbreal";
        fs::rename(fake.DeviceFile(kSerial, Folder(kDeviceRoot)), fake.DeviceFile(kSerial, real));
        fs::create_directory_symlink("dbreal", fake.DeviceFile(kSerial, Folder(kDeviceRoot)));
        fs::remove_all(fake.DeviceFile(kSerial, std::string(kDeviceRoot) + "addon"));
        fake.PutDeviceFile(kSerial, real + "/Lumodroidaddson.DB", "own add-on");
        SetAddOnFolder("Device", real + "/");
        ExpectTwoSendsOpenTheAddOn(real + "/", std::string(type) == "3", [&] {
            EXPECT_FALSE(fs::is_symlink(fake.DeviceFile(kSerial, Folder(kDeviceRoot))));
        });
    }
}

// A freshly installed handheld: [Device11]'s files/ holds nothing but a dot file, and
// Android.cfg spells the add-on's folder <PathIn>Databases/addon/. Whether that is the
// databases folder the SEND makes depends on how files/ treats letter case: asked through the
// folder's own name in the folder above it. On a storage that ignores case and on one that
// keeps it, with and without the shell protocol, the SEND finishes and the folder as written
// opens the new add-on.
TEST_F(AndroidHandheldPlaceTest, AFreshHandheldIsAskedAboutLetterCaseThroughItsFoldersName)
{
    SetType("1");
    const std::string spelt = std::string(kDeviceRoot11) + "Databases/addon/";
    int n = 0;
    for (const bool keepsCase : {false, true}) {
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(keepsCase ? "storage keeps case" : "storage ignores case") +
                         (old ? ", no shell protocol" : ""));
            UseHandheld(keepsCase, old);
            PutOwnHandheld("OWN-" + std::to_string(++n));
            fs::remove_all(fake.DeviceFile(kSerial, kDeviceRoot11));
            fake.PutDeviceFile(kSerial, std::string(kDeviceRoot11) + ".nomedia", "");
            SetAddOnFolder("Device11", spelt);

            SendNow();
            ASSERT_EQ(BoxTexts().back(), std::string("Information | ") + kFinish)
                << ::testing::PrintToString(ui.Statuses());
            // (The fake's storage is a plain folder: where it ignores case, Databases/ is databases/ on it.)
            const std::string opened = keepsCase ? spelt : std::string(kDeviceRoot11) + "databases/addon/";
            EXPECT_TRUE(AppOpens(opened + "Lumodroidaddson.DB") == PcAddOn());
            EXPECT_TRUE(AppOpens(std::string(kDeviceRoot11) + "databases/LumoDROID.db") == test::ReadBytes(PcOut()));
            EXPECT_EQ(fs::exists(fake.DeviceFile(kSerial, spelt)), keepsCase);
            ExpectNothingSetAside();
        }
    }
    UseHandheld(false, false);
}

} // namespace
} // namespace drovetta
