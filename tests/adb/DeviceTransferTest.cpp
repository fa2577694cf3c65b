#include "sync/transfer/DeviceTransfer.h"

#include "AdbTestBench.h"
#include "tests/fixtures/pg/TestDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::test;

namespace {

using Command = std::vector<std::string>;

const char* const kSerial = "R58M123ABC";
const char* const kOld = "/sdcard/Lumo/";
const char* const kNew = "/sdcard/Android/data/com.lumo.droid/files/";

DevicePathSet DeviceSection(const std::string& root)
{
    return {root, root, root + "catalog/", root + "promo/", root + "addon/"};
}

// A device shell line that asks which of `paths` exist.
Command Exists(const std::vector<std::string>& paths)
{
    Command command{"shell"};
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) {
            command.push_back("&&");
        }
        const std::string n = std::to_string(i);
        command.insert(command.end(),
                       {"test", "-e", "'" + paths[i] + "'", "&&", "echo", "y" + n, "||", "echo", "n" + n});
    }
    return command;
}

// A device shell line whose success the device confirms.
Command Confirmed(Command words)
{
    words.insert(words.begin(), "shell");
    words.insert(words.end(), {"&&", "echo", "drovetta-done"});
    return words;
}

// What a send and a get ask the device about one section: its databases folder, the folders
// beside it and the add-on's files.
Command SectionQuery(const std::string& root)
{
    const std::string folder = root + "databases";
    const std::string addOn = root + "addon/Lumodroidaddson.DB";
    return Exists({folder + ".replaced", folder, folder + ".sending", addOn + ".sending", addOn + "-wal.replaced",
                   addOn + "-shm.replaced", addOn + "-journal.replaced", addOn + "-wal", addOn + "-shm",
                   addOn + "-journal"});
}

// One transfer's world: the fake adb, a registered device, Android.cfg's paths, the window.
class DeviceTransferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<TestDatabase>("adb_transfer");
        s_db->Exec("create table usersDevice (DevID varchar(50), SLSCD varchar(10), Devices varchar(10));"
                   "insert into usersDevice values ('R58M123ABC', 's001', 'ANDROID'), ('BBB222', 'S002', 'ANDROID'),"
                   " ('OTHER77', 'S999', 'ANDROID'), ('DUP1', 'S001', 'ANDROID'), ('DUP1', 'S003', 'ANDROID'),"
                   " ('it''s; -- odd', 'S001', 'ANDROID');");
    }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override { Make(::testing::UnitTest::GetInstance()->current_test_info()->name(), 20); }

    void Make(const std::string& name, int timeoutSeconds)
    {
        transfer.reset();
        validation.reset();
        backEnd.reset();
        bench = std::make_unique<AdbTestBench>(name, timeoutSeconds);
        EngineState& state = bench->state;
        state.BackEndSettings = {TestDatabase::Host() + "," + TestDatabase::Port(), s_db->Name(), TestDatabase::User(),
                                 TestDatabase::Password()};
        state.DeviceFileCount1 = 1;
        state.DeviceFileCount2 = 1;
        const fs::path work = bench->paths.WorkFolder();
        state.DevicePaths.Device = DeviceSection(kOld);
        state.DevicePaths.Device11 = DeviceSection(kNew);
        state.DevicePaths.PC = {
            (work / "SendToDevice" / "LumoDROID.DB").string(), (work / "GetFromDevice" / "LumoDroid.db").string(),
            (work / "SendToDevice" / "Catalog.zip").string(), (work / "SendToDevice" / "Promo.zip").string(),
            (work / "SendToDeviceAddOn" / "Lumodroidaddson.DB").string()};
        bench->form.DeviceKind("ANDROID");
        bench->form.txtSLSANDR(" S001 ");
        bench->form.fldDeviceName(std::string(" ") + kSerial + " ");
        bench->fake.AddDevice(kSerial);
        state.Driver = BackEndDriver::FromSetting(TestDatabase::OdbcDriver());
        backEnd = std::make_unique<BackEnd>(state, bench->ui, bench->paths);
        validation = std::make_unique<PpcUserValidation>(state, bench->form, bench->ui, *backEnd);
        transfer =
            std::make_unique<DeviceTransfer>(state, bench->form, bench->ui, bench->adb, *validation, bench->paths);
        transfer->SetPause([](std::chrono::milliseconds) {});
    }

    const DevicePathSet& Pc() const { return bench->state.DevicePaths.PC; }
    std::string OnDevice(const std::string& path, const std::string& serial = kSerial) const
    {
        return ReadWholeFile(bench->fake.DeviceFile(serial, path));
    }
    bool Has(const std::vector<std::string>& statuses, const std::string& status) const
    {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
    // Every command of the log that went to a device, without "-s SERIAL"; fails the test
    // when one went without the serial of fldDeviceName.
    std::vector<Command> DeviceCommands(const std::string& serial = kSerial) const
    {
        std::vector<Command> commands;
        for (const Command& command : bench->fake.Log()) {
            EXPECT_GE(command.size(), 3u);
            EXPECT_EQ(command[0], "-s");
            EXPECT_EQ(command[1], serial);
            commands.emplace_back(command.begin() + 2, command.end());
        }
        return commands;
    }
    // The names in a device folder, sorted.
    std::vector<std::string> Names(const std::string& deviceFolder) const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(bench->fake.DeviceFile(kSerial, deviceFolder), ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void WritePcFiles(bool promo, bool catalogue, bool addon) const
    {
        WriteWholeFile(Pc().PathOut, "new database");
        if (promo) {
            WriteWholeFile(Pc().PathPromoOut, "promo zip");
        }
        if (catalogue) {
            WriteWholeFile(Pc().PathCatalogOut, "catalogue zip");
        }
        if (addon) {
            WriteWholeFile(Pc().PathAddonOut, "addon database");
        }
    }

    static std::unique_ptr<TestDatabase> s_db;
    std::unique_ptr<AdbTestBench> bench;
    std::unique_ptr<BackEnd> backEnd;
    std::unique_ptr<PpcUserValidation> validation;
    std::unique_ptr<DeviceTransfer> transfer;
};

std::unique_ptr<TestDatabase> DeviceTransferTest::s_db;

} // namespace

// ---- get from the device ----

TEST_F(DeviceTransferTest, GetOfBothSectionsTakesTheNewerSetWhole)
{
    FakeAdbHome& fake = bench->fake;
    fake.PutDeviceFile(kSerial, std::string(kOld) + "databases/LumoDroid.db", "old db");
    fake.PutDeviceFile(kSerial, std::string(kOld) + "databases/LumoDroid.db-wal", "old wal");
    fake.PutDeviceFile(kSerial, std::string(kOld) + "images/a.jpg", "old image");
    fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db", "new db");
    fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db-journal", "new journal");
    fake.PutDeviceFile(kSerial, std::string(kNew) + "images/b.jpg", "new image");
    WriteWholeFile(Pc().PathIn + "-shm", "left from an earlier get");
    bench->state.TransferDirection = "Upload";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    const fs::path pcFolder = fs::path(Pc().PathIn).parent_path();
    EXPECT_EQ(ReadWholeFile(Pc().PathIn), "new db");
    EXPECT_EQ(ReadWholeFile(Pc().PathIn + "-journal"), "new journal");
    // The older section's journal and an earlier get's files would be replayed into this database.
    EXPECT_FALSE(fs::exists(Pc().PathIn + "-wal"));
    EXPECT_FALSE(fs::exists(Pc().PathIn + "-shm"));
    EXPECT_EQ(std::distance(fs::directory_iterator(pcFolder), fs::directory_iterator()), 2 + 1); // + Images

    const fs::path images = bench->paths.GetFromDevice() / "Images";
    EXPECT_EQ(ReadWholeFile(images / "a.jpg"), "old image"); // a new folder takes the content
    EXPECT_EQ(ReadWholeFile(images / "images" / "b.jpg"), "new image");
    EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, std::string(kOld) + "images")));
    EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, std::string(kNew) + "images")));

    const std::string getOld =
        std::string("Getting ") + kOld + "databases/LumoDroid.db from Device to " + Pc().PathIn + " on PC";
    const std::string getNew =
        std::string("Getting ") + kNew + "databases/LumoDroid.db from Device to " + Pc().PathIn + " on PC";
    EXPECT_EQ(bench->ui.Statuses(), (std::vector<std::string>{"Validating user....", "Validating user inprogress....",
                                                              "User valid for transfer..", "", getOld, getOld, getNew,
                                                              getNew, "Get 1 table(s) from Device..."}));
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
    EXPECT_EQ(bench->ui.ProgressValues(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(bench->ui.ProgressMaximum(), 1);
    EXPECT_EQ(transfer->TablesGot(), 1);
    EXPECT_EQ(bench->state.TransferDeviceID, kSerial);

    // Each section is first asked whether a send cut off there left anything to settle.
    const std::vector<Command> commands = DeviceCommands();
    ASSERT_EQ(commands.size(), 14u);
    EXPECT_EQ(commands[0], SectionQuery(kOld));
    EXPECT_EQ(commands[1], (Command{"pull", std::string(kOld) + "databases/LumoDroid.db-shm", commands[1][2]}));
    EXPECT_EQ(commands[4], (Command{"pull", std::string(kOld) + "databases/LumoDroid.db", commands[1][2]}));
    EXPECT_EQ(commands[5], (Command{"pull", std::string(kOld) + "images/", (images.string() + "/")}));
    EXPECT_EQ(commands[6], (Command{"shell", "rm", "-r", std::string("'") + kOld + "images/'"}));
    EXPECT_EQ(commands[7], SectionQuery(kNew));
}

TEST_F(DeviceTransferTest, GetWhereOnlyTheOlderSectionHasADatabaseTakesNone)
{
    // The newer section decides: a stale database of the older one is never taken for it.
    for (const bool earlierGet : {false, true}) {
        SCOPED_TRACE(earlierGet ? "after an earlier get" : "first get");
        bench->fake.PutDeviceFile(kSerial, std::string(kOld) + "databases/LumoDroid.db", "old db");
        if (earlierGet) {
            WriteWholeFile(Pc().PathIn, "an earlier get's database");
        }
        bench->ui.Clear();
        bench->state.TransferDirection = "Upload";

        EXPECT_FALSE(transfer->SynchronizeDatabases());

        EXPECT_FALSE(fs::exists(Pc().PathIn));
        EXPECT_EQ(transfer->TablesGot(), 0);
        const std::vector<std::string>& statuses = bench->ui.Statuses();
        // The line says what adb answered.
        EXPECT_TRUE(Has(statuses, "Error  0 getting data file from ANDROID to " + Pc().PathIn +
                                      ": adb: error: failed to stat remote object '" + kNew +
                                      "databases/LumoDroid.db': No such file or directory (exit status 1)"));
        EXPECT_EQ(statuses.back(), "No table(s) copied from Device, Transfer data aborted...");
    }
}

TEST_F(DeviceTransferTest, GetWithNothingOnTheDeviceAbortsAndLeavesNoEarlierDatabase)
{
    WriteWholeFile(Pc().PathIn, "an earlier salesman's database");
    bench->state.TransferDirection = "Upload";

    EXPECT_FALSE(transfer->SynchronizeDatabases());

    EXPECT_FALSE(fs::exists(Pc().PathIn));
    EXPECT_EQ(bench->ui.LastStatus(), "No table(s) copied from Device, Transfer data aborted...");
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false})); // the poll stays stopped
    EXPECT_EQ(transfer->TablesGot(), 0);
    // Images that did not arrive are not removed from the device.
    for (const Command& command : DeviceCommands()) {
        EXPECT_EQ(std::find(command.begin(), command.end(), "rm"), command.end());
    }
}

TEST_F(DeviceTransferTest, GetOfAnotherDeviceKindRunsNoCommand)
{
    bench->form.DeviceKind("");
    bench->state.TransferDirection = "Upload";
    EXPECT_FALSE(transfer->SynchronizeDatabases());
    EXPECT_TRUE(bench->fake.Log().empty());
    EXPECT_EQ(bench->ui.LastStatus(), "No table(s) copied from Device, Transfer data aborted...");
}

TEST_F(DeviceTransferTest, APcPathWhoseFolderHoldsTheFileNameGetsIntoThatFolder)
{
    const fs::path folder = bench->paths.WorkFolder() / "a.db";
    fs::create_directories(folder);
    bench->state.DevicePaths.PC.PathIn = (folder / "a.db").string();
    bench->fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/a.db", "new db");
    bench->state.TransferDirection = "Upload";

    EXPECT_TRUE(transfer->SynchronizeDatabases());
    EXPECT_EQ(ReadWholeFile(folder / "a.db"), "new db");
    EXPECT_FALSE(fs::exists(bench->paths.WorkFolder() / "a.db.db"));
}

TEST_F(DeviceTransferTest, TheDatabaseTakesTheSpellingOfPcPathIn)
{
    bench->state.DevicePaths.PC.PathIn = (bench->paths.GetFromDevice() / "LumoDroid.DB").string();
    bench->fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db", "new db");
    bench->fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db-wal", "new wal");
    bench->state.TransferDirection = "Upload";

    EXPECT_TRUE(transfer->SynchronizeDatabases());
    EXPECT_EQ(ReadWholeFile(Pc().PathIn), "new db");
    EXPECT_EQ(ReadWholeFile(Pc().PathIn + "-wal"), "new wal");
    EXPECT_FALSE(fs::exists(bench->paths.GetFromDevice() / "LumoDroid.db"));
}

// ---- send to the device ----

TEST_F(DeviceTransferTest, SendReplacesTheDeviceFilesOfBothSections)
{
    WritePcFiles(true, true, true);
    FakeAdbHome& fake = bench->fake;
    for (const char* root : {kOld, kNew}) {
        fake.PutDeviceFile(kSerial, std::string(root) + "databases/LumoDROID.db", "old database");
        fake.PutDeviceFile(kSerial, std::string(root) + "databases/LumoDROID.db-wal", "old wal");
        fake.PutDeviceFile(kSerial, std::string(root) + "images/x.jpg", "old image");
        fake.PutDeviceFile(kSerial, std::string(root) + "promo/old.jpg", "old promo");
    }
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    for (const std::string root : {kOld, kNew}) {
        EXPECT_EQ(OnDevice(root + "databases/LumoDROID.db"), "new database") << root;
        EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, root + "databases/LumoDROID.db-wal"))) << root;
        EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, root + "images"))) << root;
        EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, root + "promo/old.jpg"))) << root;
        EXPECT_EQ(OnDevice(root + "promo/Promo.zip"), "promo zip") << root;
        EXPECT_EQ(OnDevice(root + "catalog/Catalog.zip"), "catalogue zip") << root;
        EXPECT_EQ(OnDevice(root + "addon/Lumodroidaddson.DB"), "addon database") << root;
    }

    const std::string pcOut = Pc().PathOut;
    const std::string q = "'";
    const std::string folder = std::string(kOld) + "databases";
    const std::string addOn = std::string(kOld) + "addon/Lumodroidaddson.DB";
    // Both databases arrive under a temporary name (the main one in a new databases folder)
    // and take their places only then, each move confirmed by the device; the old folder goes
    // once both are in place.
    const std::vector<Command> oldSection{
        SectionQuery(kOld),
        {"push", pcOut, folder + ".sending/LumoDROID.db"},
        {"shell", "mkdir", q + kOld + "addon/'"},
        {"push", Pc().PathAddonOut, addOn + ".sending"},
        {"shell", "mkdir", q + folder + q},
        Confirmed(
            {"test", "!", "-e", q + folder + ".replaced'", "&&", "mv", q + folder + q, q + folder + ".replaced'"}),
        Confirmed({"test", "!", "-e", q + folder + q, "&&", "mv", q + folder + ".sending'", q + folder + q}),
        Confirmed({"mv", "-f", q + addOn + ".sending'", q + addOn + q}),
        SectionQuery(kOld),
        Confirmed({"rm", "-rf", q + folder + ".replaced'"}),
        {"shell", "rm", "-r", q + kOld + "promo/'"},
        {"push", Pc().PathPromoOut, std::string(kOld) + "promo/"},
        {"shell", "rm", "-r", q + kOld + "images/'"},
        {"shell", "rm", "-r", q + kOld + "catalog/'"},
        {"push", Pc().PathCatalogOut, std::string(kOld) + "catalog/"},
    };
    const std::vector<Command> commands = DeviceCommands();
    ASSERT_EQ(commands.size(), 30u);
    EXPECT_EQ(std::vector<Command>(commands.begin(), commands.begin() + 15), oldSection);

    EXPECT_EQ(
        bench->ui.Statuses(),
        (std::vector<std::string>{"Validating user....", "Validating user inprogress....", "User valid for transfer..",
                                  "", "Device R58M123ABC valid for sales code s001, Drovetta Progress Completed...",
                                  "Sending " + pcOut + " from PC to " + kOld + "databases/LumoDROID.db on Android ...",
                                  "Sending " + Pc().PathPromoOut + " from PC to " + kOld + "promo/ on Android ...",
                                  "Sending " + Pc().PathCatalogOut + " from PC to " + kOld + "catalog/ on Android ...",
                                  "Sending " + pcOut + " from PC to " + kNew + "databases/LumoDROID.db on Android ...",
                                  "Sending " + Pc().PathPromoOut + " from PC to " + kNew + "promo/ on Android ...",
                                  "Sending " + Pc().PathCatalogOut + " from PC to " + kNew + "catalog/ on Android ...",
                                  "Send 1 table(s) to Device..."}));
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
    EXPECT_EQ(bench->ui.ProgressValues(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(transfer->TablesSent(), 1);
}

// Each section's databases folder ends holding the new database alone: the handheld's own
// (under the name a GET pulls), its journal files and whatever else was there would be got
// again or replayed into the new one. Where the storage ignores case, the handheld's
// LumoDroid.db and the sent LumoDROID.db are one file; where it keeps case, two.
TEST_F(DeviceTransferTest, SendLeavesEachDatabasesFolderJustTheNewDatabase)
{
    for (const bool keepsCase : {false, true}) {
        SCOPED_TRACE(keepsCase ? "storage keeps case" : "storage ignores case");
        Make(keepsCase ? "only-new-keeps-case" : "only-new-ignores-case", 20);
        FakeAdbHome& fake = bench->fake;
        if (keepsCase) {
            fake.StorageKeepsCase(kSerial);
        }
        WritePcFiles(false, false, true);
        for (const std::string root : {kOld, kNew}) {
            for (const char* name : {"LumoDroid.db", "LumoDroid.db-wal", "LumoDroid.db-journal", "Settings.db"}) {
                fake.PutDeviceFile(kSerial, root + "databases/" + name, "the handheld's");
            }
            if (keepsCase) {
                fake.PutDeviceFile(kSerial, root + "databases/LumoDROID.db", "an earlier send's");
            }
        }
        bench->state.TransferDirection = "Download";

        EXPECT_TRUE(transfer->SynchronizeDatabases());

        for (const std::string root : {kOld, kNew}) {
            SCOPED_TRACE(root);
            EXPECT_EQ(Names(root + "databases"), std::vector<std::string>{"LumoDROID.db"});
            EXPECT_EQ(OnDevice(root + "databases/LumoDROID.db"), "new database");
            EXPECT_EQ(Names(root), (std::vector<std::string>{"addon", "databases"}));
            EXPECT_EQ(Names(root + "addon"), std::vector<std::string>{"Lumodroidaddson.DB"});
        }
    }
}

// Whichever move fails, the section keeps its old databases folder and its old add-on, never
// a new main database with an old add-on; the section served before it holds the new pair.
TEST_F(DeviceTransferTest, AFailedMoveLeavesTheSectionItsOldPair)
{
    const std::string folder = std::string(kNew) + "databases";
    const std::string addOn = std::string(kNew) + "addon/Lumodroidaddson.DB";
    struct Case {
        const char* name;
        std::string failing;
    };
    // Each move is one device shell line; "*" finds it anywhere in the line.
    const Case cases[] = {
        {"setting-aside", "mv '" + folder + "' '" + folder + ".replaced'"},
        {"new-folder", "mv '" + folder + ".sending' '" + folder + "'"},
        {"add-on", "mv -f '" + addOn + ".sending' '" + addOn + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("failed-move-") + c.name, 20);
        FakeAdbHome& fake = bench->fake;
        WritePcFiles(false, false, true);
        for (const std::string root : {kOld, kNew}) {
            fake.PutDeviceFile(kSerial, root + "databases/LumoDroid.db", "old database");
            fake.PutDeviceFile(kSerial, root + "databases/LumoDroid.db-wal", "old wal");
            fake.PutDeviceFile(kSerial, root + "databases/Settings.db", "old settings");
            fake.PutDeviceFile(kSerial, root + "addon/Lumodroidaddson.DB", "old add-on");
        }
        fake.FailCommand("*" + c.failing);
        bench->state.TransferDirection = "Download";

        EXPECT_FALSE(transfer->SynchronizeDatabases());

        const std::vector<std::string>& statuses = bench->ui.Statuses();
        EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [&](const std::string& status) {
            return status.rfind("Error  0 sending database from  to PDA: adb: error: told to fail 'shell ", 0) == 0 &&
                   status.find(c.failing + " && echo drovetta-done' (exit status 1)") != std::string::npos;
        })) << ::testing::PrintToString(statuses);
        EXPECT_EQ(statuses.back(), "No table(s) sent to Device, Transfer data aborted...");
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"LumoDroid.db", "LumoDroid.db-wal", "Settings.db"}));
        EXPECT_EQ(OnDevice(folder + "/LumoDroid.db"), "old database");
        EXPECT_EQ(OnDevice(folder + "/LumoDroid.db-wal"), "old wal");
        EXPECT_EQ(OnDevice(addOn), "old add-on");
        EXPECT_EQ(Names(kNew), (std::vector<std::string>{"addon", "databases"}));
        EXPECT_EQ(Names(std::string(kNew) + "addon"), std::vector<std::string>{"Lumodroidaddson.DB"});

        EXPECT_EQ(Names(std::string(kOld) + "databases"), std::vector<std::string>{"LumoDROID.db"});
        EXPECT_EQ(OnDevice(std::string(kOld) + "databases/LumoDROID.db"), "new database");
        EXPECT_EQ(OnDevice(std::string(kOld) + "addon/Lumodroidaddson.DB"), "addon database");
        EXPECT_EQ(Names(kOld), (std::vector<std::string>{"addon", "databases"}));
    }
}

TEST_F(DeviceTransferTest, SendWithoutPromoCatalogueOrAddOnPushesOnlyTheDatabase)
{
    WritePcFiles(false, false, false);
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    int pushes = 0;
    for (const Command& command : DeviceCommands()) {
        if (command[0] == "push") {
            ++pushes;
            EXPECT_EQ(command[1], Pc().PathOut);
        }
        EXPECT_EQ(std::find(command.begin(), command.end(), "'" + std::string(kNew) + "promo/'"), command.end());
    }
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(OnDevice(std::string(kNew) + "databases/LumoDROID.db"), "new database");
    EXPECT_EQ(bench->ui.LastStatus(), "Send 1 table(s) to Device...");
}

TEST_F(DeviceTransferTest, RefusedSends)
{
    struct Case {
        const char* serial;
        const char* salesCodeBefore;
        std::string status;
        const char* salesCodeAfter;
    };
    const Case cases[] = {
        {"NEW123", "", "Device NEW123 not listed in user database, Data Transfer Aborted...", ""},
        // The code the operation set before does not make an unknown device "another salesman's".
        {"NEW123", "S001", "Device NEW123 not listed in user database, Data Transfer Aborted...", "S001"},
        {"OTHER77", "S001",
         "Device OTHER77 not valid for sales code: S001 this device belong to sales code: S999, Data Transfer "
         "Aborted...",
         ""},
    };
    for (const Case& c : cases) {
        Make(std::string("refused-") + c.serial + c.salesCodeBefore, 20);
        bench->fake.AddDevice(c.serial);
        WritePcFiles(true, true, true);
        bench->form.fldDeviceName(c.serial);
        bench->state.SalesCode = c.salesCodeBefore;
        bench->state.PPCUserValid = true; // left from an earlier send
        bench->state.TransferDirection = "Download";

        EXPECT_FALSE(transfer->SynchronizeDatabases()) << c.serial;
        EXPECT_EQ(bench->ui.LastStatus(), c.status);
        EXPECT_EQ(bench->state.SalesCode, c.salesCodeAfter);
        EXPECT_TRUE(bench->fake.Log().empty()) << c.serial;
        EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false}));
    }
}

TEST_F(DeviceTransferTest, ValidationOfTheRegisteredDevice)
{
    struct Case {
        const char* devId;
        DeviceRegistration found;
        bool valid;
        const char* salesCode;
        const char* status;
    };
    const Case cases[] = {
        {"R58M123ABC", DeviceRegistration::Valid, true, "s001", "User valid for transfer.."},
        {"OTHER77", DeviceRegistration::OtherSalesman, false, "S999", "User not valid for transfer.."},
        {"NEW123", DeviceRegistration::NotListed, false, "kept", "User not found in user database.."},
        {"DUP1", DeviceRegistration::Ambiguous, false, "kept", "Validating user inprogress...."},
        {"it's; -- odd", DeviceRegistration::Valid, true, "S001", "User valid for transfer.."},
        {"' or ''='", DeviceRegistration::NotListed, false, "kept", "User not found in user database.."},
    };
    for (const Case& c : cases) {
        bench->state.SalesCode = "kept";
        bench->state.PPCUserValid = true;
        EXPECT_EQ(validation->userPPCValidation(c.devId), c.found) << c.devId;
        EXPECT_EQ(bench->state.PPCUserValid, c.valid) << c.devId;
        EXPECT_EQ(bench->state.SalesCode, c.salesCode) << c.devId;
        EXPECT_EQ(bench->ui.LastStatus(), c.status) << c.devId;
    }
}

TEST_F(DeviceTransferTest, AnUnreachableBackEndRefusesTheSend)
{
    WritePcFiles(false, false, false);
    bench->state.BackEndSettings.Database = "no_such_database_here";
    bench->state.PPCUserValid = true;
    bench->state.TransferDirection = "Download";

    EXPECT_FALSE(transfer->SynchronizeDatabases());
    ASSERT_EQ(bench->ui.Messages().size(), 1u);
    EXPECT_EQ(bench->ui.Messages()[0].style, MsgOkOnly);
    EXPECT_EQ(bench->ui.Messages()[0].text.find(TestDatabase::Password()), std::string::npos);
    EXPECT_TRUE(bench->fake.Log().empty());
}

TEST_F(DeviceTransferTest, AFailedDatabasePushIsNotMadeGoodByALaterPush)
{
    WritePcFiles(true, true, true);
    bench->fake.FailCommand(std::string("push ") + Pc().PathOut + " " + kNew);
    bench->state.TransferDirection = "Download";

    EXPECT_FALSE(transfer->SynchronizeDatabases());

    const std::vector<std::string>& statuses = bench->ui.Statuses();
    // The line says what adb answered.
    EXPECT_TRUE(Has(statuses, "Error  0 sending database from  to PDA: adb: error: told to fail 'push " + Pc().PathOut +
                                  " " + kNew + "databases.sending/LumoDROID.db' (exit status 1)"));
    EXPECT_EQ(statuses.back(), "No table(s) sent to Device, Transfer data aborted...");
    EXPECT_EQ(transfer->TablesSent(), 0);
}

TEST_F(DeviceTransferTest, AHungAdbIsEndedAndItsCommandFails)
{
    Make("hung", 1);
    WritePcFiles(false, false, false);
    bench->fake.HangCommand(std::string("push ") + Pc().PathOut + " " + kNew);
    bench->state.TransferDirection = "Download";

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transfer->SynchronizeDatabases());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(bench->ui.LastStatus(), "No table(s) sent to Device, Transfer data aborted...");
    EXPECT_GT(bench->ui.Pumps(), 0);
}

TEST_F(DeviceTransferTest, PathsWithBlanksAndQuotesStayWhole)
{
    const fs::path pcFolder = bench->paths.WorkFolder() / "Send \"To\" Device's; folder";
    DevicePathSettings& paths = bench->state.DevicePaths;
    paths.PC.PathOut = (pcFolder / "Lumo DROID.DB").string();
    paths.PC.PathPromoOut = (pcFolder / "Promo $(x).zip").string();
    paths.Device = DeviceSection("/sdcard/Lumo Data/");
    paths.Device11 = DeviceSection("/sdcard/O'Neil; rm -r x/");
    WritePcFiles(true, false, false);
    bench->fake.PutDeviceFile(kSerial, "/sdcard/O'Neil; rm -r x/databases/Lumo DROID.db-wal", "stale");
    bench->fake.PutDeviceFile(kSerial, "/sdcard/x/keep.txt", "must stay");
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    EXPECT_EQ(OnDevice("/sdcard/Lumo Data/databases/Lumo DROID.db"), "new database");
    EXPECT_EQ(OnDevice("/sdcard/O'Neil; rm -r x/databases/Lumo DROID.db"), "new database");
    EXPECT_FALSE(fs::exists(bench->fake.DeviceFile(kSerial, "/sdcard/O'Neil; rm -r x/databases/Lumo DROID.db-wal")));
    EXPECT_EQ(OnDevice("/sdcard/O'Neil; rm -r x/promo/Promo $(x).zip"), "promo zip");
    EXPECT_EQ(OnDevice("/sdcard/x/keep.txt"), "must stay");
}

TEST_F(DeviceTransferTest, GetIntoAPcFolderWithBlanksAndQuotes)
{
    const fs::path folder = bench->paths.WorkFolder() / "Get \"From\" Device's; $(x) folder";
    bench->state.DevicePaths.PC.PathIn = (folder / "LumoDroid.db").string();
    bench->state.DevicePaths.Device11 = DeviceSection("/sdcard/O'Neil data/");
    bench->fake.PutDeviceFile(kSerial, "/sdcard/O'Neil data/databases/LumoDroid.db", "new db");
    bench->fake.PutDeviceFile(kSerial, "/sdcard/O'Neil data/images/a b.jpg", "image");
    bench->state.TransferDirection = "Upload";

    EXPECT_TRUE(transfer->SynchronizeDatabases());
    EXPECT_EQ(ReadWholeFile(folder / "LumoDroid.db"), "new db");
    EXPECT_EQ(ReadWholeFile(bench->paths.GetFromDevice() / "Images" / "a b.jpg"), "image");
    EXPECT_FALSE(fs::exists(bench->fake.DeviceFile(kSerial, "/sdcard/O'Neil data/images")));
}

TEST_F(DeviceTransferTest, OnlyTheDeviceShownInTheWindowIsAddressed)
{
    bench->fake.AddDevice("BBB222");
    bench->form.fldDeviceName("BBB222");
    bench->form.txtSLSANDR("S002");
    WritePcFiles(true, true, true);
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    EXPECT_EQ(OnDevice(std::string(kNew) + "databases/LumoDROID.db", "BBB222"), "new database");
    EXPECT_TRUE(fs::is_empty(bench->fake.DeviceFile(kSerial, "/")));
    DeviceCommands("BBB222");
}

TEST_F(DeviceTransferTest, AFileNameWithoutExtensionIsReportedAndTheTimerRunsAgain)
{
    bench->state.DevicePaths.PC.PathOut = (bench->paths.WorkFolder() / "SendToDevice" / "LumoDROID").string();
    WritePcFiles(false, false, false);
    bench->state.TransferDirection = "Download";

    EXPECT_FALSE(transfer->SynchronizeDatabases());
    ASSERT_EQ(bench->ui.Messages().size(), 1u);
    EXPECT_EQ(bench->ui.Messages()[0].title, "at SynchronizeDatabases");
    EXPECT_EQ(bench->ui.Messages()[0].style, MsgExclamation);
    EXPECT_NE(bench->ui.Messages()[0].text.find("[PC] PathOut"), std::string::npos);
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
    EXPECT_EQ(bench->ui.ProgressValues().back(), 0);
}

TEST_F(DeviceTransferTest, NeitherDirectionOnlyValidatesAndSucceeds)
{
    bench->state.TransferDirection = "";
    EXPECT_TRUE(transfer->SynchronizeDatabases());
    EXPECT_TRUE(bench->fake.Log().empty());
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
}

TEST_F(DeviceTransferTest, InitAndroidSyncLoadsTheDevicePaths)
{
    WriteWholeFile(bench->paths.AndroidCfg(), "[Device]\r\nPathOut=/sdcard/Lumo/\r\n[PC]\r\nPathIn=/w/In.db\r\n");
    bench->state.DevicePaths = {};
    bench->state.DeviceFileCount1 = 0;
    transfer->InitAndroidSync();
    EXPECT_EQ(bench->state.DeviceCfgPath, bench->paths.AndroidCfg().string());
    EXPECT_EQ(bench->state.DevicePaths.Device.PathOut, "/sdcard/Lumo/");
    EXPECT_EQ(bench->state.DevicePaths.PC.PathIn, "/w/In.db");
    EXPECT_EQ(bench->state.DeviceFileCount1, 1);
    EXPECT_EQ(bench->ui.LastStatus(), "Initialize Android Syncronization...");
}

TEST_F(DeviceTransferTest, WithNoSerialShownNoDeviceIsAddressed)
{
    bench->fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db", "new db");
    bench->form.fldDeviceName("   ");
    bench->state.TransferDirection = "Upload";

    EXPECT_FALSE(transfer->SynchronizeDatabases());
    EXPECT_TRUE(bench->fake.Log().empty());
    EXPECT_FALSE(fs::exists(Pc().PathIn));
    EXPECT_EQ(bench->ui.LastStatus(), "No table(s) copied from Device, Transfer data aborted...");
}

TEST_F(DeviceTransferTest, ASectionAndroidCfgLeavesEmptyIsNotServed)
{
    bench->state.DevicePaths.Device11 = {};
    WritePcFiles(true, false, false);
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());
    for (const Command& command : DeviceCommands()) {
        for (const std::string& word : command) {
            if (word.rfind("/sdcard", 0) == 0 || word.rfind("'/sdcard", 0) == 0) {
                EXPECT_TRUE(word.rfind(kOld, 0) == 0 || word.rfind(std::string("'") + kOld, 0) == 0) << word;
            }
        }
    }
    EXPECT_EQ(OnDevice(std::string(kOld) + "promo/Promo.zip"), "promo zip");
}

TEST_F(DeviceTransferTest, PocketPcTransfersAreReportedAsNotAvailable)
{
    for (const char* direction : {"Upload", "Download"}) {
        Make(std::string("ppc-") + direction, 20);
        WritePcFiles(false, false, false);
        bench->form.DeviceKind("PPC");
        bench->state.TransferDirection = direction;

        EXPECT_FALSE(transfer->SynchronizeDatabases()) << direction;
        ASSERT_EQ(bench->ui.Messages().size(), 1u) << direction;
        EXPECT_EQ(bench->ui.Messages()[0].title, "at SynchronizeDatabases");
        EXPECT_TRUE(bench->fake.Log().empty()) << direction;
        EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
    }
}
