#pragma once

#include "sync/transfer/DeviceTransfer.h"

#include "AdbTestBench.h"
#include "tests/fixtures/pg/TestDatabase.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace drovetta::test {

// The device transfer on the fake adb: a registered handheld with both device sections of
// Android.cfg, the back end that validates it, the window.

using Command = std::vector<std::string>;

inline constexpr const char* kSerial = "R58M123ABC";
inline constexpr const char* kOld = "/sdcard/Lumo/";
inline constexpr const char* kNew = "/sdcard/Android/data/com.lumo.droid/files/";

inline DevicePathSet DeviceSection(const std::string& root)
{
    return {root, root, root + "catalog/", root + "promo/", root + "addon/"};
}

// A device shell line that asks each of `paths` in turn: `ask` gives the words for one path
// and the number its answers carry.
inline Command AskEach(const std::vector<std::string>& paths,
                       const std::function<Command(const std::string& path, const std::string& n)>& ask)
{
    Command command{"shell"};
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) {
            command.push_back("&&");
        }
        const Command words = ask("'" + paths[i] + "'", std::to_string(i));
        command.insert(command.end(), words.begin(), words.end());
    }
    return command;
}

// A device shell line that asks which of `paths` exist.
inline Command Exists(const std::vector<std::string>& paths)
{
    return AskEach(paths, [](const std::string& path, const std::string& n) {
        return Command{"test", "!", "-e", path, "||", "echo", "y" + n, "&&", "test", "-e", path, "||", "echo", "n" + n};
    });
}

// A device shell line whose success the device confirms.
inline Command Confirmed(Command words)
{
    words.insert(words.begin(), "shell");
    words.insert(words.end(), {"&&", "echo", "drovetta-done"});
    return words;
}

// What a send and a get ask the device about one section: its databases folder, the folders
// beside it, the mark of a new folder and the add-on's files.
inline Command SectionQuery(const std::string& root)
{
    const std::string folder = root + "databases";
    const std::string addOn = root + "addon/Lumodroidaddson.DB";
    return Exists({folder + ".replaced", folder, folder + ".sending", folder + "/.drovetta-send",
                   folder + "/.drovetta-send/with-add-on", addOn + ".sending", addOn, addOn + "-wal.replaced",
                   addOn + "-shm.replaced", addOn + "-journal.replaced", addOn + "-wal", addOn + "-shm",
                   addOn + "-journal"});
}

// What a get asks first of a section: whether a send cut off there left a trace.
inline Command TraceQuery(const std::string& root)
{
    const std::string folder = root + "databases";
    return Exists({folder + ".replaced", folder + ".sending", folder + "/.drovetta-send"});
}

// Where the device puts the section's add-on folder and its databases folder, its links
// resolved: each folder from the top down, each asked once.
inline Command LocateQuery(const std::string& root)
{
    std::vector<std::string> folders;
    for (const std::string& folder : {root + "addon", root + "databases"}) {
        for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
            const std::string above = folder.substr(0, slash);
            if (std::find(folders.begin(), folders.end(), above) == folders.end()) {
                folders.push_back(above);
            }
            if (slash == std::string::npos) {
                break;
            }
        }
    }
    return AskEach(folders, [](const std::string& folder, const std::string& n) {
        return Command{"test", "!",     "-d", folder, "||", "echo", "d" + n, "&&",    "cd", folder, "&&",
                       "echo", "b" + n, "&&", "pwd",  "-P", "&&",   "echo",  "r" + n, "||", "echo", "x" + n};
    });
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
        const std::filesystem::path work = bench->paths.WorkFolder();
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
        for (const auto& entry :
             std::filesystem::directory_iterator(bench->fake.DeviceFile(kSerial, deviceFolder), ec)) {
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

    inline static std::unique_ptr<TestDatabase> s_db;
    std::unique_ptr<AdbTestBench> bench;
    std::unique_ptr<BackEnd> backEnd;
    std::unique_ptr<PpcUserValidation> validation;
    std::unique_ptr<DeviceTransfer> transfer;
};

} // namespace drovetta::test
