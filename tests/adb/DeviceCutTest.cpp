#include "DeviceTransferSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::test;

namespace {

using Files = std::map<std::string, std::string>;

// Where the add-on lives on the handheld and whether the send takes a new one along.
struct Layout {
    const char* name;
    bool addOnInside; // PathAddonOut is the databases folder itself
    bool addOnSent;   // a SEND of a salesman with an add-on, else a database-only send
};

// A handheld section that sends can be cut off on: its own database and add-on, each with a
// journal file holding what the handheld wrote last.
class DeviceCutTest : public DeviceTransferTest {
protected:
    static constexpr const char* kRoot = kNew;

    void Arrange(const std::string& name, const Layout& layout, bool keepsCase)
    {
        Make(name, 20);
        // One section: what a cut leaves is the same in each.
        bench->state.DevicePaths.Device = {};
        if (layout.addOnInside) {
            bench->state.DevicePaths.Device11.PathAddonOut = std::string(kRoot) + "databases/";
        }
        if (keepsCase) {
            bench->fake.StorageKeepsCase(kSerial);
        }
        WritePcFiles(false, false, true);
        for (const auto& [path, content] : Own(layout)) {
            bench->fake.PutDeviceFile(kSerial, kRoot + path, content);
        }
        m_layout = layout;
    }

    static std::string AddOn(const Layout& layout)
    {
        return std::string(layout.addOnInside ? "databases/" : "addon/") + "Lumodroidaddson.DB";
    }
    static Files Own(const Layout& layout)
    {
        return {{"databases/LumoDroid.db", "own database"},
                {"databases/LumoDroid.db-wal", "own wal"},
                {AddOn(layout), "own add-on"},
                {AddOn(layout) + "-wal", "own add-on wal"}};
    }
    // What the section holds once the send stands: the new database alone in its folder, the
    // new add-on without the old one's journal, or the own add-on with its journal.
    static Files New(const Layout& layout)
    {
        Files files{{"databases/LumoDROID.db", "new database"}};
        if (layout.addOnSent) {
            files[AddOn(layout)] = "addon database";
        } else {
            files[AddOn(layout)] = "own add-on";
            files[AddOn(layout) + "-wal"] = "own add-on wal";
        }
        return files;
    }

    // Every file of the section, by its path below the section's root.
    Files OnHandheld() const
    {
        Files files;
        const fs::path root = bench->fake.DeviceFile(kSerial, kRoot);
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), root).generic_string()] = ReadWholeFile(entry.path());
            }
        }
        return files;
    }

    bool Send()
    {
        bench->ui.Clear();
        bench->state.TransferDirection = "Download";
        return transfer->SynchronizeDatabases(m_layout.addOnSent ? DeviceTransfer::SendSet::All
                                                                 : DeviceTransfer::SendSet::DatabaseAlone);
    }
    bool Get()
    {
        bench->ui.Clear();
        bench->state.TransferDirection = "Upload";
        return transfer->SynchronizeDatabases();
    }
    bool StatusHas(const std::string& text) const
    {
        for (const std::string& status : bench->ui.Statuses()) {
            if (status.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    static std::string Joined(const Command& command)
    {
        std::string text;
        for (const std::string& word : command) {
            text += (text.empty() ? "" : " ") + word;
        }
        return text;
    }

    Layout m_layout{};
};

constexpr Layout kLayouts[] = {
    {"add-on beside, sent", false, true},
    {"add-on in databases/, sent", true, true},
    {"add-on in databases/, database alone", true, false},
    {"add-on beside, database alone", false, false},
};

// The cable pulled (or the console killed) right after each device command of a send, and
// adb failing after each command acted: the next send, cut off itself, leaves the handheld
// its own pair, or the new pair once it stands: after a cut, from the move of the new folder
// into place on (the handheld's app may have used that database since: the waiting add-on
// follows it); when adb fails after acting, from the last move on (the send itself takes a
// new folder out again whose add-on did not follow). The get after it brings the database
// the handheld holds; the send after that leaves each file once and nothing set aside.
TEST_F(DeviceCutTest, ACutAfterAnyCommandOfASendLeavesTheHandheldAWholePair)
{
    enum class Fault { Cut, FailAfterActing };
    struct Run {
        Layout layout;
        Fault fault;
        bool keepsCase;
    };
    std::vector<Run> runs;
    for (const Layout& layout : kLayouts) {
        runs.push_back({layout, Fault::Cut, false});
    }
    runs.push_back({kLayouts[0], Fault::FailAfterActing, false});
    runs.push_back({kLayouts[2], Fault::FailAfterActing, false});
    runs.push_back({kLayouts[0], Fault::Cut, true});

    for (const Run& run : runs) {
        const std::string fault = run.fault == Fault::Cut ? "cut" : "failing after acting";
        SCOPED_TRACE(std::string(run.layout.name) + ", " + fault + (run.keepsCase ? ", storage keeps case" : ""));
        // The commands of a send that nothing cuts off; the same name keeps the PC paths.
        Arrange("cut", run.layout, run.keepsCase);
        ASSERT_TRUE(Send());
        ASSERT_EQ(OnHandheld(), New(run.layout));
        std::vector<std::string> commands;
        for (const Command& command : DeviceCommands()) {
            commands.push_back(Joined(command));
        }
        const std::string folderMove = "mv '" + std::string(kRoot) + "databases.sending'";
        const std::string lastMove = run.layout.addOnSent && !run.layout.addOnInside
                                         ? "mv -f '" + std::string(kRoot) + "addon/Lumodroidaddson.DB.sending'"
                                         : folderMove;
        size_t movedInFrom = commands.size();
        size_t lastMoveFrom = commands.size();
        size_t setAsideFrom = commands.size();
        for (size_t i = 0; i < commands.size(); ++i) {
            if (movedInFrom == commands.size() && commands[i].find(folderMove) != std::string::npos) {
                movedInFrom = i;
            }
            if (lastMoveFrom == commands.size() && commands[i].find(lastMove) != std::string::npos) {
                lastMoveFrom = i;
            }
            if (setAsideFrom == commands.size() && commands[i].find(".replaced'") != std::string::npos &&
                commands[i].find(" mv ") != std::string::npos) {
                setAsideFrom = i;
            }
        }
        ASSERT_LT(lastMoveFrom, commands.size());
        const size_t standsFrom = run.fault == Fault::Cut ? movedInFrom : lastMoveFrom;

        for (size_t i = 0; i < commands.size(); ++i) {
            // A command that begins like an earlier one would be matched there.
            bool earlier = false;
            for (size_t j = 0; j < i; ++j) {
                earlier = earlier || commands[j].rfind(commands[i], 0) == 0;
            }
            // A mkdir that fails is harmless (the folder may be there): the send goes on.
            const bool harmless = run.fault == Fault::FailAfterActing && commands[i].rfind("shell mkdir ", 0) == 0;
            if (earlier || harmless) {
                continue;
            }
            SCOPED_TRACE("after command " + std::to_string(i) + ": " + commands[i]);
            const bool stands = i >= standsFrom;
            Arrange("cut", run.layout, run.keepsCase);
            if (run.fault == Fault::Cut) {
                bench->fake.CutAfter(commands[i]);
            } else {
                bench->fake.FailAfterActing(commands[i]);
            }
            const bool sent = Send();
            if (!stands) {
                EXPECT_FALSE(sent);
                EXPECT_FALSE(bench->ui.HasStatus("Send 1 table(s) to Device..."));
            }
            bench->fake.Reattach(kSerial);
            fs::remove(bench->fake.Folder() / "fail-after");

            // The next send fails too, at its push.
            bench->fake.FailCommand("push");
            EXPECT_FALSE(Send());
            const Files expected = stands ? New(run.layout) : Own(run.layout);
            EXPECT_EQ(OnHandheld(), expected);
            // What was set aside came back where it was, or the send was completed: the status
            // line says so.
            const bool putBack = !stands && i >= setAsideFrom;
            if (run.fault == Fault::Cut) {
                EXPECT_EQ(StatusHas("put back in place"), putBack) << ::testing::PrintToString(bench->ui.Statuses());
                if (stands && i < lastMoveFrom) {
                    EXPECT_TRUE(StatusHas("the send was completed")) << ::testing::PrintToString(bench->ui.Statuses());
                }
            }
            fs::remove(bench->fake.Folder() / "fail");

            // The get brings what the handheld holds.
            const bool got = Get();
            if (stands && run.keepsCase) {
                EXPECT_FALSE(got) << "the handheld holds no LumoDroid.db on a storage that keeps case";
            } else {
                EXPECT_TRUE(got);
                EXPECT_EQ(ReadWholeFile(Pc().PathIn), stands ? "new database" : "own database");
                EXPECT_EQ(ReadWholeFile(Pc().PathIn + "-wal"), stands ? "" : "own wal");
            }

            EXPECT_TRUE(Send());
            EXPECT_EQ(OnHandheld(), New(run.layout));
        }
    }
}

// Before Android 7 every "adb shell" ends with status 0: a move the device refused must not
// be taken for done. Whichever move it is, the handheld keeps its own pair and the send
// fails; a put-back the device refuses too waits for the next get, which puts it back.
TEST_F(DeviceCutTest, OnAHandheldWithoutShellStatusARefusedMoveIsNoSuccess)
{
    const std::string root = kRoot;
    struct Case {
        const char* name;
        std::vector<std::string> refused;
        bool stands;
    };
    const std::vector<Case> cases = {
        {"setting the databases folder aside", {"mv " + root + "databases " + root + "databases.replaced"}, false},
        {"setting the add-on's journal aside", {"mv -f " + root + "addon/Lumodroidaddson.DB-wal"}, false},
        {"moving the new folder in", {"mv " + root + "databases.sending"}, false},
        {"moving the new add-on in", {"mv -f " + root + "addon/Lumodroidaddson.DB.sending"}, false},
        {"moving the new folder in and putting the own one back",
         {"mv " + root + "databases.sending", "mv " + root + "databases.replaced"},
         false},
        {"removing what was set aside", {"rm -rf " + root + "databases.replaced"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange("old-shell", kLayouts[0], false);
        bench->fake.ShellStatusAlwaysZero(kSerial);
        for (const std::string& refused : c.refused) {
            bench->fake.RefuseOnDevice(refused);
        }
        EXPECT_EQ(Send(), c.stands);
        EXPECT_EQ(bench->ui.HasStatus("Send 1 table(s) to Device..."), c.stands);
        if (!c.stands && c.refused.size() == 1) {
            EXPECT_EQ(OnHandheld(), Own(kLayouts[0]));
        }
        fs::remove(bench->fake.Folder() / "refuse");

        EXPECT_TRUE(Get());
        EXPECT_EQ(ReadWholeFile(Pc().PathIn), c.stands ? "new database" : "own database");
        EXPECT_EQ(OnHandheld(), c.stands ? New(kLayouts[0]) : Own(kLayouts[0]));
        for (const std::string& name : Names(kRoot)) {
            EXPECT_EQ(name.find(".replaced"), std::string::npos) << name;
        }
    }
}

} // namespace

namespace {

// The handheld's app, started while a cut-off send had its databases folder set aside, makes
// itself a new one. That folder is not the new one the send brought: the next get puts the
// handheld's own back and brings its database, not the app's; the app's folder is not
// deleted either (the app may have written to it): it is kept beside the own one, and said.
TEST_F(DeviceCutTest, AFolderTheAppMadeAfterACutIsNotTakenForTheNewOne)
{
    for (const Layout& layout : {kLayouts[0], kLayouts[3]}) {
        SCOPED_TRACE(layout.name);
        Arrange("app-folder", layout, false);
        ASSERT_TRUE(Send());
        std::string setAside;
        for (const Command& command : DeviceCommands()) {
            const std::string text = Joined(command);
            if (setAside.empty() && text.find(" mv ") != std::string::npos &&
                text.find(".replaced'") != std::string::npos) {
                setAside = text;
            }
        }
        ASSERT_FALSE(setAside.empty());

        Arrange("app-folder", layout, false);
        bench->fake.CutAfter(setAside);
        EXPECT_FALSE(Send());
        bench->fake.Reattach(kSerial);
        bench->fake.PutDeviceFile(kSerial, std::string(kRoot) + "databases/LumoDroid.db", "the app's empty database");

        transfer->ForgetNotes();
        EXPECT_TRUE(Get());
        EXPECT_EQ(ReadWholeFile(Pc().PathIn), "own database");
        Files expected = Own(layout);
        expected["databases.kept-1/LumoDroid.db"] = "the app's empty database";
        EXPECT_EQ(OnHandheld(), expected);
        EXPECT_TRUE(StatusHas("put back in place")) << ::testing::PrintToString(bench->ui.Statuses());
        EXPECT_TRUE(StatusHas("it is kept as " + std::string(kRoot) + "databases.kept-1"))
            << ::testing::PrintToString(bench->ui.Statuses());
        EXPECT_EQ(transfer->Notes().size(), 2u) << ::testing::PrintToString(transfer->Notes());
    }
}

} // namespace
