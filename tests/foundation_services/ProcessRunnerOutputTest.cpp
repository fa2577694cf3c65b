#include "foundation/process/ProcessRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace drovetta;

namespace {

std::vector<std::string> Shell(const std::string& script)
{
    return {"sh", "-c", script};
}

} // namespace

TEST(ProcessRunnerOutput, TheChildsOutputIsCapturedAndNamesTheFailure)
{
    struct Case {
        const char* script;
        std::string output;
        std::string errorOutput;
        std::string failure;
    } cases[] = {
        {"echo out; echo 'adb: error: no device' >&2; exit 3", "out\n", "adb: error: no device\n",
         "adb: error: no device (exit status 3)"},
        // Without error output the output says why.
        {"echo 'rm: x: No such file'; exit 1", "rm: x: No such file\n", "", "rm: x: No such file (exit status 1)"},
        {"exit 4", "", "", "exit status 4"},
        {"printf '  first  \\r\\n\\n\\tsecond\\n' >&2; exit 1", "", "  first  \r\n\n\tsecond\n",
         "first; second (exit status 1)"},
        {"echo fine; echo 'a warning' >&2", "fine\n", "a warning\n", ""},
        {"kill -TERM $$", "", "", "ended by signal 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ProcessResult r = RunAndWait(Shell(c.script), 60);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.errorOutput, c.errorOutput);
        EXPECT_EQ(r.FailureText(), c.failure);
    }
}

TEST(ProcessRunnerOutput, ATalkativeChildIsNeitherStalledNorKeptWhole)
{
    // Far more than a pipe holds, on both streams at once: the child must not block on a full
    // pipe, and only the last part of each stream is kept, whole lines from its end.
    const ProcessResult r = RunAndWait(Shell("i=0; while [ $i -lt 20000 ]; do echo \"line $i of the output\"; "
                                             "echo \"line $i of the errors\" >&2; i=$((i+1)); done; exit 2"),
                                       60);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_LE(r.output.size(), 64u * 1024);
    EXPECT_GT(r.output.size(), 60u * 1024);
    EXPECT_EQ(r.output.rfind("line 19999 of the output\n"), r.output.size() - 25);
    EXPECT_EQ(r.output.rfind("line ", 0), 0u);
    EXPECT_EQ(r.errorOutput.rfind("line ", 0), 0u);
    // The failure names the last lines only.
    EXPECT_EQ(r.FailureText(), "line 19996 of the errors; line 19997 of the errors; line 19998 of the errors; "
                               "line 19999 of the errors (exit status 2)");
}

TEST(ProcessRunnerOutput, AProcessLeftBehindHoldingTheOutputDoesNotHoldTheWait)
{
    // As adb does when it starts its server: the command ends, its server lives on.
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = RunAndWait(Shell("sleep 30 & echo $!; echo started"), 60);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_TRUE(r.Succeeded());
    const size_t newline = r.output.find('\n');
    ASSERT_NE(newline, std::string::npos) << r.output;
    EXPECT_EQ(r.output.substr(newline + 1), "started\n");
    ::kill(static_cast<pid_t>(std::stol(r.output.substr(0, newline))), SIGKILL);
}

TEST(ProcessRunnerOutput, TheChildReadsNothingOfThisProgramsInput)
{
    // This program's input holds a line (as a terminal would); the child's input is empty.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "typed\n", 6), 6);
    const int savedInput = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    const ProcessResult r = RunAndWait(Shell("cat; echo end"), 5);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.output, "end\n");
}
