#pragma once

#include "foundation/core/Ui.h"
#include "foundation/process/ProcessRunner.h"
#include "sync/transfer/AdbSettings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace drovetta {

// A device shell command judged by what it printed (AdbClient::ShellConfirmed).
struct ConfirmedStep {
    bool done = false;
    // Why it is not known to be done, on one line; empty when done.
    std::string failure;
};

// Which of some device paths exist (AdbClient::ShellExisting).
struct DevicePathsFound {
    // The device answered for every path.
    bool known = false;
    std::vector<bool> exists;
    // Why it did not, on one line.
    std::string failure;
};

// A device file and the MD5 digest (Md5Hex) of the bytes the PC holds of it.
struct DeviceFileDigest {
    std::string path;
    std::string md5;
};

// What is left of device files that were removed where they still held known bytes
// (AdbClient::ShellRemoveUnchanged).
struct DeviceFilesLeft {
    // The device answered for every file.
    bool known = false;
    // The file is still there.
    std::vector<bool> exists;
    // The file is still there and the device gave no digest of it, with md5sum nor with md5: it
    // could not compare it. A file there that it could compare holds other bytes.
    std::vector<bool> uncompared;
    // Why it did not answer, on one line.
    std::string failure;
};

// The device's own paths of some device paths (AdbClient::ShellPhysical).
struct DevicePhysicalPaths {
    // The device answered for every path.
    bool known = false;
    // Each path with every link resolved, as "pwd -P" prints it; none where the path is not
    // a folder the device can enter.
    std::vector<std::optional<std::string>> physical;
    // Why it did not, on one line.
    std::string failure;
};

// What stands at some device paths, their last names not followed (AdbClient::ShellEntries).
struct DeviceEntries {
    // The device answered for every path.
    bool known = false;
    // The path leads to something, links followed ("test -e").
    std::vector<bool> exists;
    // The path's last name is a link, wherever it leads ("test -h").
    std::vector<bool> links;
    // Why it did not, on one line.
    std::string failure;
};

// Whether names in a device folder ignore letter case (AdbClient::ShellIgnoresCase).
struct DeviceCaseRule {
    // The device answered.
    bool known = false;
    bool ignoresCase = false;
    // Why it did not, on one line.
    std::string failure;
};

// Runs the adb commands of the console. Every command is an argument vector handed to the
// process runner (no shell on the PC side), waits at most the configured time-out (a hung
// adb is ended) and lets the window's messages run meanwhile. Commands that work on a
// device always name it with "-s SERIAL", so a second device attached never receives what
// was meant for the first; an empty serial names no device and such a command is not run.
class AdbClient {
public:
    AdbClient(AdbSettings settings, Ui& ui);

    const AdbSettings& Settings() const { return m_settings; }

    // "adb start-server".
    ProcessResult StartServer();
    // "adb devices", its output written to `listFile`.
    ProcessResult ListDevices(const std::filesystem::path& listFile);
    // "adb -s SERIAL pull DEVICEPATH PCPATH".
    ProcessResult Pull(const std::string& serial, const std::string& devicePath, const std::string& pcPath);
    // "adb -s SERIAL push PCPATH DEVICEPATH".
    ProcessResult Push(const std::string& serial, const std::string& pcPath, const std::string& devicePath);
    // "adb -s SERIAL shell mkdir 'DEVICEPATH'".
    ProcessResult ShellMkdir(const std::string& serial, const std::string& devicePath);
    // "adb -s SERIAL shell rm -r 'DEVICEPATH'", or with `contentsOnly` "rm -r 'DEVICEPATH'*"
    // (everything inside the folder DEVICEPATH, which ends with "/").
    ProcessResult ShellRemove(const std::string& serial, const std::string& devicePath, bool contentsOnly = false);
    // "adb -s SERIAL shell rm -f 'PATH' ...": the files, those that exist; with `folders`
    // "rm -rf", folders with all they hold too. Many paths take several commands, each short
    // enough for an older handheld's adb; the first failure, else the last result.
    ProcessResult ShellRemoveFiles(const std::string& serial, const std::vector<std::string>& devicePaths,
                                   bool folders = false);
    // "adb -s SERIAL shell rmdir 'FOLDER' ...": the folders that are empty, in the order given
    // (a folder's own folders first); one that is not empty stays. Split as ShellRemoveFiles.
    ProcessResult ShellRemoveEmptyFolders(const std::string& serial, const std::vector<std::string>& deviceFolders);
    // "adb -s SERIAL shell mv -f 'FROM' 'TO'": renames a device file, replacing TO, or a
    // folder (TO must not exist: an existing folder TO would receive FROM).
    ProcessResult ShellMove(const std::string& serial, const std::string& from, const std::string& to);

    // "adb -s SERIAL shell COMMAND && echo WORD": COMMAND is device shell words, paths quoted
    // with DeviceShellQuote, several commands joined by "&&". Done only when adb ended well
    // and the device printed WORD, that is when every command succeeded on the device: before
    // Android 7 "adb shell" ends with status 0 whatever the device did.
    ConfirmedStep ShellConfirmed(const std::string& serial, const std::vector<std::string>& command);
    // Which of the paths exist on the device ("test -e" each, in one shell line); known only
    // when the device answered for each of them. The questions below are asked the same way:
    // an answer is what the device printed, never its exit status (older handhelds report
    // none), and an error line of the device's shell in the output is no answer.
    DevicePathsFound ShellExisting(const std::string& serial, const std::vector<std::string>& devicePaths);
    // Removes each device file whose bytes are still those its digest was taken of, and says
    // which of them are still there and which of those the device could not compare. The
    // comparison and the removal are one shell command, with no adb command between them:
    // "test \"$(md5sum < 'P')\" != 'DIGEST  -' && test \"$(md5 'P')\" != 'DIGEST  P' || rm -f
    // 'P'", by md5sum or, where the handheld has none (toolbox before Android 6), by md5. A file
    // the handheld wrote again since (new bytes under the same name, or more bytes of one still
    // being written) stays, and so does one it cannot compare (neither command gives a digest).
    DeviceFilesLeft ShellRemoveUnchanged(const std::string& serial, const std::vector<DeviceFileDigest>& files);
    // Whether the two paths are the same file or folder on the device (both there): "test 'A'
    // -ef 'B'". A test that cannot tell is no answer.
    DevicePathsFound ShellSameFile(const std::string& serial, const std::string& a, const std::string& b);
    // Each folder with its links resolved, as "cd 'FOLDER'" then "pwd -P" give it, or none
    // where the device says it is no folder. A folder written with ".." must not be asked:
    // cd takes ".." from the text (the folder holding a link), where the storage takes it
    // from where the link points. Known only when the device answered for each of them; a
    // folder it cannot enter or resolve is no answer.
    DevicePhysicalPaths ShellPhysical(const std::string& serial, const std::vector<std::string>& deviceFolders);
    // What stands at each path: something it leads to ("test -e"), a link ("test -h"), or
    // neither: then the name is free. Known only when the device answered for each of them.
    DeviceEntries ShellEntries(const std::string& serial, const std::vector<std::string>& devicePaths);
    // Whether the existing device folder `folder` finds a name of it whatever its letter case,
    // as a new folder made in it will: one of its entries whose name has a letter is asked
    // for under its name with every letter's case turned ("test A -ef B"). A folder that holds
    // no such entry is asked through its own name in the folder above it ('P/files' against
    // 'P/FILES'), or the entries there, and so on up: its storage has one rule. Not known when
    // no name up to "/" can answer, or the device did not answer.
    DeviceCaseRule ShellIgnoresCase(const std::string& serial, const std::string& folder);

private:
    // The names in a device folder (those beginning with "." left out), as "echo 'FOLDER/'*"
    // lists them; none, with `failure` saying why, when the device did not list them.
    std::optional<std::vector<std::string>> ShellEntryNames(const std::string& serial, const std::string& folder,
                                                            std::string& failure);
    // Whether names in the device folder ignore case, asked through the first few of `names`
    // that have a letter and are there; none when none is (or the device did not answer:
    // then `failure` says why).
    std::optional<bool> ShellNamesIgnoreCase(const std::string& serial, const std::string& folder,
                                             const std::vector<std::string>& names, std::string& failure);
    // "test CONDITION" for each condition (the words after "test"), asked so that holding, not
    // holding and not knowing are told apart.
    DevicePathsFound ShellTests(const std::string& serial, const std::vector<std::vector<std::string>>& conditions);
    // "shell" `command` followed by the quoted paths, as few commands as the line length allows.
    ProcessResult ShellOverPaths(const std::string& serial, const std::vector<std::string>& command,
                                 const std::vector<std::string>& devicePaths);
    ProcessResult Run(const std::vector<std::string>& arguments, const ProcessOptions& options = {});
    ProcessResult RunOnDevice(const std::string& serial, const std::vector<std::string>& arguments);

    AdbSettings m_settings;
    Ui& m_ui;
};

} // namespace drovetta
