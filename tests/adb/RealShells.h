#pragma once

#include "foundation/process/ProcessRunner.h"
#include "tests/fixtures/fake_adb/FakeAdbHome.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace drovetta::test {

// A real shell and the folder holding its handheld's commands.
struct RealShell {
    // As reports name it.
    std::string name;
    // Its program and the words before the line it runs.
    std::vector<std::string> start;
    std::filesystem::path commands;
};

// The real shells (scripts/install-packages installs them) that a test checks the fake adb or
// the console against, and the fake adb's home, in one scratch folder. Each shell gets a folder
// holding only the commands its handheld has, links to one multi-call program, so that a line
// finds in it what it would find on the handheld and nothing of this machine's.
class RealShells {
public:
    // A shell to set up: how reports name it, its program followed by the words before the line
    // ({"busybox", "sh", "-c"}), and the multi-call program (toybox, busybox) whose commands it
    // gets.
    struct Wanted {
        std::string name;
        std::vector<std::string> start;
        std::string multiCall;
    };

    // In the folder `scratchName` of the test's scratch folder: the fake adb's home emptied, and
    // `shells` each with the `commands` of its multi-call program.
    RealShells(const std::string& scratchName, const std::vector<Wanted>& shells,
               const std::vector<std::string>& commands);

    // The programs missing from PATH for the check, "" when none is.
    std::string Missing() const;

    const std::vector<RealShell>& All() const { return m_shells; }
    // Where a shell's or multi-call program is on PATH.
    std::string Program(const std::string& name) const { return m_programs.at(name).string(); }
    const std::filesystem::path& Scratch() const { return m_scratch; }
    FakeAdbHome& Fake() { return m_fake; }

    // Runs `line` in `shell`, started in `folder`, with nothing of this process's environment
    // but the C locale and its handheld's commands on PATH. `wrapper`, when given, is a program
    // and its words that run the shell's words after them (as one that merges error output).
    ProcessResult Run(const RealShell& shell, const std::string& line, const std::filesystem::path& folder,
                      const std::vector<std::string>& wrapper = {}) const;

private:
    std::filesystem::path m_scratch;
    FakeAdbHome m_fake;
    std::map<std::string, std::filesystem::path> m_programs;
    std::vector<RealShell> m_shells;
};

// Runs a program (the fake adb, a real shell, a multi-call program) in `folder` and waits for
// it, at most 20 seconds. It polls every millisecond: a check is thousands of short runs.
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder = {});

} // namespace drovetta::test
