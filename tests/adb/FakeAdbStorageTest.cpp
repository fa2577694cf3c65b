#include "AdbTestBench.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::test;

namespace {
const char* const kSerial = "R58M123ABC";
}

// The fake handheld's shared storage: below /sdcard a name finds an existing file or folder
// whatever its case and a new one keeps its name as written; a storage that keeps case holds
// names that differ in case as different files.
TEST(FakeAdbStorage, SharedStorageIgnoresCaseUnlessItKeepsIt)
{
    for (const bool keepsCase : {false, true}) {
        SCOPED_TRACE(keepsCase ? "keeps case" : "ignores case");
        AdbTestBench bench(keepsCase ? "fake-storage-keeps" : "fake-storage-ignores");
        bench.fake.AddDevice(kSerial);
        if (keepsCase) {
            bench.fake.StorageKeepsCase(kSerial);
        }
        bench.fake.PutDeviceFile(kSerial, "/sdcard/Lumo/databases/LumoDroid.db", "handheld's");
        const std::string pcFile = (bench.paths.WorkFolder() / "LumoDROID.db").string();
        WriteWholeFile(pcFile, "sent");

        const fs::path storage = bench.fake.DeviceFile(kSerial, "/sdcard");
        const auto files = [&storage] {
            std::vector<std::string> out;
            for (const auto& entry : fs::recursive_directory_iterator(storage)) {
                if (entry.is_regular_file()) {
                    out.push_back(fs::relative(entry.path(), storage).string() + "=" + ReadWholeFile(entry.path()));
                }
            }
            std::sort(out.begin(), out.end());
            return out;
        };

        EXPECT_TRUE(bench.adb.Push(kSerial, pcFile, "/sdcard/LUMO/Databases/LumoDROID.db").Succeeded());
        EXPECT_TRUE(bench.adb.Push(kSerial, pcFile, "/sdcard/lumo/Promo/Promo.ZIP").Succeeded());
        const fs::path pulled = bench.paths.WorkFolder() / "pulled";
        fs::create_directories(pulled);
        const bool found = bench.adb.Pull(kSerial, "/sdcard/lumo/databases/lumodroid.DB", pulled.string()).Succeeded();
        if (keepsCase) {
            EXPECT_EQ(files(), (std::vector<std::string>{"LUMO/Databases/LumoDROID.db=sent",
                                                         "Lumo/databases/LumoDroid.db=handheld's",
                                                         "lumo/Promo/Promo.ZIP=sent"}));
            EXPECT_FALSE(found);
        } else {
            // One file, under the name it was made with; a new one keeps the name it was given;
            // the pull keeps the name asked for.
            EXPECT_EQ(files(),
                      (std::vector<std::string>{"Lumo/Promo/Promo.ZIP=sent", "Lumo/databases/LumoDroid.db=sent"}));
            EXPECT_TRUE(found);
            EXPECT_EQ(ReadWholeFile(pulled / "lumodroid.DB"), "sent");
        }

        EXPECT_TRUE(bench.adb.ShellRemoveFiles(kSerial, {"/sdcard/Lumo/DATABASES/LUMODROID.DB"}).Succeeded());
        EXPECT_EQ(files().size(), keepsCase ? 3u : 1u);
        // Device paths outside the shared storage keep case everywhere.
        bench.fake.PutDeviceFile(kSerial, "/data/local/tmp/a.txt", "a");
        EXPECT_FALSE(bench.adb.Pull(kSerial, "/data/local/tmp/A.txt", pulled.string()).Succeeded());
        EXPECT_FALSE(bench.adb.Pull(kSerial, "/SDCARD/Lumo/databases/LumoDroid.db", pulled.string()).Succeeded());
    }
}

// The fake's device shell runs a line of commands joined by "&&" and "||" as sh does, and
// refuses anything more. A handheld without the shell protocol ends every line with 0 and
// gives what its shell wrote to either stream in one, with CR LF line ends.
TEST(FakeAdbStorage, TheDeviceShellRunsCommandListsAsShDoes)
{
    struct Case {
        std::vector<std::string> line;
        std::string output;
        bool succeeds;
        // Its one stream without the shell protocol, when the shell wrote an error line.
        std::string terminal = {};
    };
    const std::string badMove = "mv: bad '/sdcard/none': No such file or directory\r\n";
    const std::vector<Case> cases = {
        {{"test", "-e", "'/sdcard/a'", "&&", "echo", "y", "||", "echo", "n"}, "y\n", true},
        {{"test", "-e", "'/sdcard/none'", "&&", "echo", "y", "||", "echo", "n"}, "n\n", true},
        {{"test", "!", "-e", "'/sdcard/none'", "&&", "test", "-d", "'/sdcard'", "&&", "test", "-f", "'/sdcard/a'"},
         "",
         true},
        {{"mv", "'/sdcard/none'", "'/sdcard/b'", "&&", "echo", "done"}, "", false, badMove},
        {{"mv", "'/sdcard/none'", "'/sdcard/b'", "||", "echo", "n", "&&", "echo", "then"},
         "n\nthen\n",
         true,
         badMove + "n\r\nthen\r\n"},
        {{"cp", "'/sdcard/a'", "'/sdcard/c'", "&&", "echo", "copied"}, "copied\n", true},
        {{"echo", "a;", "rm", "'/sdcard/a'"}, "", false, "fake adb: the device shell was given the operator ';'\r\n"},
        {{"echo", "a", "|", "cat"}, "", false, "fake adb: the device shell was given the operator '|'\r\n"},
        {{"echo", "a", "&", "echo", "b"}, "", false, "fake adb: the device shell was given the operator '&'\r\n"},
        {{"cat", "'/sdcard/a'"}, "", false, "/system/bin/sh: cat: inaccessible or not found\r\n"},
    };
    const auto terminal = [](const Case& c) {
        if (!c.terminal.empty()) {
            return c.terminal;
        }
        std::string lines;
        for (const char ch : c.output) {
            lines += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        }
        return lines;
    };
    for (const bool statusZero : {false, true}) {
        AdbTestBench bench(statusZero ? "fake-shell-0" : "fake-shell");
        bench.fake.AddDevice(kSerial);
        if (statusZero) {
            bench.fake.ShellStatusAlwaysZero(kSerial);
        }
        bench.fake.PutDeviceFile(kSerial, "/sdcard/a", "a");
        for (const Case& c : cases) {
            std::string text;
            for (const std::string& word : c.line) {
                text += word + " ";
            }
            SCOPED_TRACE(text + (statusZero ? "(status 0)" : ""));
            const ConfirmedStep step = bench.adb.ShellConfirmed(kSerial, c.line);
            EXPECT_EQ(step.done, c.succeeds) << step.failure;
            std::vector<std::string> arguments{"-s", kSerial, "shell"};
            arguments.insert(arguments.end(), c.line.begin(), c.line.end());
            const ProcessResult result = RunAndWait(
                [&] {
                    std::vector<std::string> argv{FakeAdbHome::Program().string()};
                    argv.insert(argv.end(), arguments.begin(), arguments.end());
                    return argv;
                }(),
                20);
            EXPECT_EQ(result.output, statusZero ? terminal(c) : c.output);
            EXPECT_EQ(result.Succeeded(), c.succeeds || statusZero);
        }
        EXPECT_EQ(ReadWholeFile(bench.fake.DeviceFile(kSerial, "/sdcard/c")), "a");
        EXPECT_EQ(ReadWholeFile(bench.fake.DeviceFile(kSerial, "/sdcard/a")), "a");
    }
}

// The faults the fake plays: a command that acts and then fails, a cable pulled after a
// command, a move the device refuses.
TEST(FakeAdbStorage, CommandsThatFailAfterActingOrPullTheCable)
{
    AdbTestBench bench("fake-faults");
    FakeAdbHome& fake = bench.fake;
    fake.AddDevice(kSerial);
    fake.PutDeviceFile(kSerial, "/sdcard/a", "a");

    fake.FailAfterActing("*mv -f '/sdcard/a'");
    EXPECT_FALSE(bench.adb.ShellMove(kSerial, "/sdcard/a", "/sdcard/b").Succeeded());
    EXPECT_EQ(ReadWholeFile(fake.DeviceFile(kSerial, "/sdcard/b")), "a");
    fs::remove(fake.Folder() / "fail-after");

    fake.RefuseOnDevice("mv /sdcard/b");
    const ConfirmedStep refused = bench.adb.ShellConfirmed(kSerial, {"mv", "'/sdcard/b'", "'/sdcard/c'"});
    EXPECT_FALSE(refused.done);
    EXPECT_NE(refused.failure.find("Permission denied"), std::string::npos) << refused.failure;
    EXPECT_TRUE(fs::exists(fake.DeviceFile(kSerial, "/sdcard/b")));
    fs::remove(fake.Folder() / "refuse");

    fake.CutAfter("shell mv -f '/sdcard/b'");
    EXPECT_TRUE(bench.adb.ShellMove(kSerial, "/sdcard/b", "/sdcard/c").Succeeded());
    EXPECT_FALSE(fake.Attached(kSerial));
    EXPECT_FALSE(bench.adb.ShellMove(kSerial, "/sdcard/c", "/sdcard/d").Succeeded());
    EXPECT_FALSE(bench.adb.ShellExisting(kSerial, {"/sdcard/c"}).known);
    fake.Reattach(kSerial);
    // The cut fired once.
    EXPECT_TRUE(bench.adb.ShellMove(kSerial, "/sdcard/c", "/sdcard/b").Succeeded());
    EXPECT_TRUE(fake.Attached(kSerial));
    const DevicePathsFound found = bench.adb.ShellExisting(kSerial, {"/sdcard/b", "/sdcard/c"});
    ASSERT_TRUE(found.known) << found.failure;
    EXPECT_EQ(found.exists, (std::vector<bool>{true, false}));
}

// Many paths to ask about or remove take several shell lines, each short enough for an older
// handheld's adb ("shell:" and the line within 4096 bytes); every answer stands in its place
// and every path listed goes, across each seam, and nothing else. Empty folders go after the files, a folder with
// something new in it stays.
TEST(FakeAdbStorage, ManyPathsAreRemovedOverSeveralShortLines)
{
    AdbTestBench bench("fake-many-paths");
    bench.fake.AddDevice(kSerial);
    std::vector<std::string> listed;
    for (int n = 0; n < 300; ++n) {
        const std::string folder = "/sdcard/Lumo/images/visit-" + std::to_string(n % 3) + "/";
        listed.push_back(folder + "photo of a shop front taken on a visit " + std::to_string(n) + ".jpg");
        bench.fake.PutDeviceFile(kSerial, listed.back(), std::to_string(n));
    }
    bench.fake.PutDeviceFile(kSerial, "/sdcard/Lumo/images/visit-1/taken since.jpg", "new");

    // Asked over several lines too, each answer in its place: every third path is not there.
    std::vector<std::string> asked;
    std::vector<bool> there;
    for (size_t i = 0; i < listed.size(); ++i) {
        asked.push_back(i % 3 == 2 ? listed[i] + ".none" : listed[i]);
        there.push_back(i % 3 != 2);
    }
    const DevicePathsFound found = bench.adb.ShellExisting(kSerial, asked);
    ASSERT_TRUE(found.known) << found.failure;
    EXPECT_EQ(found.exists, there);

    EXPECT_TRUE(bench.adb.ShellRemoveFiles(kSerial, listed).Succeeded());
    bench.adb.ShellRemoveEmptyFolders(kSerial, {"/sdcard/Lumo/images/visit-2", "/sdcard/Lumo/images/visit-1",
                                                "/sdcard/Lumo/images/visit-0", "/sdcard/Lumo/images"});

    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(bench.fake.DeviceFile(kSerial, "/sdcard"))) {
        left.push_back(fs::relative(entry.path(), bench.fake.DeviceFile(kSerial, "/sdcard")).string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Lumo", "Lumo/images", "Lumo/images/visit-1",
                                              "Lumo/images/visit-1/taken since.jpg"}));
    size_t lines = 0;
    size_t questions = 0;
    for (const auto& command : bench.fake.Log()) {
        questions += command.size() > 3 && command[3] == "test" ? 1 : 0;
        if (command.size() > 3 && (command[3] == "rm" || command[3] == "test")) {
            lines += command[3] == "rm" ? 1 : 0;
            size_t length = std::string("shell:").size();
            for (size_t i = 3; i < command.size(); ++i) {
                length += command[i].size() + 1;
            }
            EXPECT_LE(length, 4096u);
        }
    }
    EXPECT_GE(lines, 4u);
    EXPECT_GE(questions, 8u);
}
