#include "foundation/process/ProcessRunner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace drovetta {

namespace {

using Clock = std::chrono::steady_clock;

// How long a child gets to end after SIGTERM before SIGKILL.
constexpr std::chrono::milliseconds kTerminateGrace{500};

// Of each captured stream only the last this many bytes are kept: a failure's reason stands
// at the end.
constexpr size_t kCapturedLimit = 64 * 1024;

// Spawn attributes that give the child every signal at its default action and an empty
// signal mask, whatever the program (a GUI that ignores SIGPIPE, say) has set for itself.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        m_ok = posix_spawnattr_init(&m_attributes) == 0;
        if (!m_ok) {
            return;
        }
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        m_ok = posix_spawnattr_setsigdefault(&m_attributes, &all) == 0 &&
               posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
               posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool Ok() const { return m_ok; }
    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
    bool m_ok = false;
};

class SpawnActions {
public:
    SpawnActions() { m_ok = posix_spawn_file_actions_init(&m_actions) == 0; }
    ~SpawnActions()
    {
        if (m_ok) {
            posix_spawn_file_actions_destroy(&m_actions);
        }
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool Ok() const { return m_ok; }
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

// Records how the child ended.
void SetExit(ProcessResult& result, int status)
{
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exitCode = 128 + WTERMSIG(status);
        if (!result.timedOut) {
            result.error = "ended by signal " + std::to_string(WTERMSIG(status));
        }
    }
}

// Polls for the child's end; true once it has ended and been reaped.
bool Reaped(pid_t pid, ProcessResult& result)
{
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid) {
        SetExit(result, status);
        return true;
    }
    if (r < 0) {
        // Already reaped elsewhere (or not our child): nothing left to wait for.
        result.error = std::string("waitpid: ") + std::strerror(errno);
        return true;
    }
    return false;
}

// Ends the child: SIGTERM, SIGKILL after the grace, and reaps it.
void EndChild(pid_t pid, ProcessResult& result)
{
    kill(pid, SIGTERM);
    const auto graceEnd = Clock::now() + kTerminateGrace;
    while (Clock::now() < graceEnd) {
        if (Reaped(pid, result)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    SetExit(result, status);
}

// Ends and reaps the child if the wait leaves early (a pump that throws).
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : m_pid(pid) {}
    ~ChildGuard()
    {
        if (m_pid > 0) {
            ProcessResult ignored;
            EndChild(m_pid, ignored);
        }
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    void Release() { m_pid = -1; }

private:
    pid_t m_pid;
};

class FileDescriptor {
public:
    FileDescriptor() = default;
    ~FileDescriptor() { Reset(-1); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    void Reset(int fd)
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd = -1;
};

// One captured stream of the child: a pipe whose write end the child gets as its output and
// whose read end this side empties, without blocking, on every poll and once more at the end.
class Capture {
public:
    explicit Capture(std::string& text) : m_text(text) {}

    bool Open()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        m_read.Reset(fds[0]);
        m_write.Reset(fds[1]);
        return fcntl(fds[0], F_SETFL, O_NONBLOCK) == 0;
    }
    int WriteEnd() const { return m_write.Get(); }
    int ReadEnd() const { return m_read.Get(); }
    // The child has its own copy of the write end now.
    void CloseWriteEnd() { m_write.Reset(-1); }

    // Reads what is there. A child that has ended may have left a process of its own holding
    // the pipe (adb starting its server): only what is already written is read, never waited for.
    void Drain()
    {
        char buffer[4096];
        while (m_read.Get() >= 0) {
            const ssize_t n = read(m_read.Get(), buffer, sizeof buffer);
            if (n > 0) {
                m_text.append(buffer, static_cast<size_t>(n));
                if (m_text.size() > 2 * kCapturedLimit) {
                    m_text.erase(0, m_text.size() - kCapturedLimit);
                }
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                m_read.Reset(-1); // the end of the stream, or a read that cannot go on
            }
        }
    }
    // The last part only, cut where a line begins when one does.
    void Trim()
    {
        if (m_text.size() > kCapturedLimit) {
            m_text.erase(0, m_text.size() - kCapturedLimit);
            const size_t lineStart = m_text.find('\n');
            if (lineStart != std::string::npos && lineStart + 1 < m_text.size()) {
                m_text.erase(0, lineStart + 1);
            }
        }
    }

private:
    std::string& m_text;
    FileDescriptor m_read;
    FileDescriptor m_write;
};

// Waits up to `interval` for the child to write to a captured stream, then reads what came.
void WaitForOutput(Capture& out, Capture& err, std::chrono::milliseconds interval)
{
    pollfd fds[2];
    nfds_t count = 0;
    for (const Capture* capture : {&out, &err}) {
        if (capture->ReadEnd() >= 0) {
            fds[count++] = pollfd{capture->ReadEnd(), POLLIN, 0};
        }
    }
    if (count == 0) {
        std::this_thread::sleep_for(interval);
    } else {
        poll(fds, count, static_cast<int>(interval.count()));
    }
    out.Drain();
    err.Drain();
}

// A failure's words on one line: the last few non-empty lines of `text`, trimmed and joined.
std::string OneLine(const std::string& text)
{
    constexpr size_t kLines = 4;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            lines.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
        }
        start = end + 1;
    }
    std::string joined;
    for (size_t i = lines.size() > kLines ? lines.size() - kLines : 0; i < lines.size(); ++i) {
        joined += (joined.empty() ? "" : "; ") + lines[i];
    }
    return joined;
}

std::string Describe(const std::vector<std::string>& argv)
{
    return argv.empty() ? std::string("(no command)") : "\"" + argv.front() + "\"";
}

} // namespace

ProcessResult RunAndWait(const std::vector<std::string>& argv, int timeoutSeconds, const std::function<void()>& pump,
                         const ProcessOptions& options)
{
    ProcessResult result;
    if (argv.empty() || argv.front().empty()) {
        result.error = "no command to start";
        return result;
    }
    const auto start = Clock::now();
    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.Ok() || !attributes.Ok()) {
        result.error = "cannot prepare the start of " + Describe(argv);
        return result;
    }
    FileDescriptor output;
    Capture capturedOutput(result.output);
    Capture capturedError(result.errorOutput);
    if (!options.stdoutFile.empty()) {
        output.Reset(open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (output.Get() < 0 || posix_spawn_file_actions_adddup2(actions.Get(), output.Get(), STDOUT_FILENO) != 0) {
            result.error = "cannot open the output file " + options.stdoutFile.string() + ": " + std::strerror(errno);
            return result;
        }
    } else if (!capturedOutput.Open() ||
               posix_spawn_file_actions_adddup2(actions.Get(), capturedOutput.WriteEnd(), STDOUT_FILENO) != 0) {
        result.error = "cannot capture the output of " + Describe(argv) + ": " + std::strerror(errno);
        return result;
    }
    if (!capturedError.Open() ||
        posix_spawn_file_actions_adddup2(actions.Get(), capturedError.WriteEnd(), STDERR_FILENO) != 0 ||
        posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0) {
        result.error = "cannot capture the error output of " + Describe(argv) + ": " + std::strerror(errno);
        return result;
    }
    if (!options.workingDirectory.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.workingDirectory, ec) ||
            posix_spawn_file_actions_addchdir_np(actions.Get(), options.workingDirectory.c_str()) != 0) {
            result.error = "no working folder " + options.workingDirectory.string();
            return result;
        }
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], actions.Get(), attributes.Get(), args.data(), environ);
    if (rc != 0) {
        result.error = "cannot start " + Describe(argv) + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;
    ChildGuard guard(pid);
    capturedOutput.CloseWriteEnd();
    capturedError.CloseWriteEnd();
    output.Reset(-1);
    const bool limited = timeoutSeconds > 0;
    const auto deadline = start + std::chrono::seconds(limited ? timeoutSeconds : 0);
    for (;;) {
        if (Reaped(pid, result)) {
            break;
        }
        if (pump) {
            pump();
        }
        if (limited && Clock::now() >= deadline) {
            result.timedOut = true;
            result.error = "timed out after " + std::to_string(timeoutSeconds) + " s";
            EndChild(pid, result);
            break;
        }
        WaitForOutput(capturedOutput, capturedError, options.pollInterval);
    }
    guard.Release();
    capturedOutput.Drain();
    capturedError.Drain();
    capturedOutput.Trim();
    capturedError.Trim();
    return result;
}

std::string ProcessResult::FailureText() const
{
    if (Succeeded()) {
        return {};
    }
    const std::string reason = !error.empty() ? error : "exit status " + std::to_string(exitCode);
    std::string said = OneLine(errorOutput);
    if (said.empty()) {
        said = OneLine(output);
    }
    return said.empty() ? reason : said + " (" + reason + ")";
}

} // namespace drovetta
