#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace drovetta {

struct ProcessOptions {
    // The child's standard output goes to this file (created or emptied); empty = captured
    // into ProcessResult::output.
    std::filesystem::path stdoutFile;
    // The child's working folder; empty = the caller's.
    std::filesystem::path workingDirectory;
    // Pause between two polls of the child (the pump runs once per poll).
    std::chrono::milliseconds pollInterval{10};
};

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    // The child's exit status; 128 + the signal number when a signal ended it.
    int exitCode = -1;
    // The runner's own reason when the child could not be started, timed out or was ended by
    // a signal.
    std::string error;
    // What the child wrote to its standard output (unless it went to a file) and to its
    // standard error; of a very talkative child only the last part is kept.
    std::string output;
    std::string errorOutput;
    bool Succeeded() const { return started && !timedOut && exitCode == 0; }
    // Why the run did not succeed, on one line: the child's own words (the last lines of its
    // error output, or of its output when it wrote no error) followed by the exit status or the
    // runner's reason.
    // Empty when it succeeded.
    std::string FailureText() const;
};

// Starts `argv` (argv[0] looked up on PATH; no shell) as a child process and waits for it,
// running `pump` (the window's message pump) on every poll. The child runs hidden: its input
// is empty and its output and error output are captured, so nothing of it reaches this
// program's terminal. With `timeoutSeconds` > 0 the child is ended after that many seconds
// (SIGTERM, then SIGKILL after a short grace) and reaped; with `timeoutSeconds` <= 0 the wait
// has no end. A child that cannot be started gives started = false and the reason in `error`.
ProcessResult RunAndWait(const std::vector<std::string>& argv, int timeoutSeconds,
                         const std::function<void()>& pump = {}, const ProcessOptions& options = {});

} // namespace drovetta
