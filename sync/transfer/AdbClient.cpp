#include "sync/transfer/AdbClient.h"

#include "sync/transfer/DeviceShellQuote.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace drovetta {

namespace {

// What the device prints after a command that succeeded.
constexpr const char* kDoneWord = "drovetta-done";

// The lines of a device's output; older handhelds end them with CR LF.
std::vector<std::string> OutputLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Text of the device on one line: its non-empty lines joined by blanks.
std::string OneLineText(const std::string& text)
{
    std::string joined;
    for (const std::string& line : OutputLines(text)) {
        if (!line.empty()) {
            joined += (joined.empty() ? "" : " ") + line;
        }
    }
    return joined;
}

// "shell" and the words `line` gives for each of `count` items, joined by "&&"; each item is
// told its number as its answers carry it ("0", "1" ...).
std::vector<std::string> ShellLines(size_t count,
                                    const std::function<std::vector<std::string>(size_t, const std::string&)>& line)
{
    std::vector<std::string> arguments{"shell"};
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            arguments.push_back("&&");
        }
        const std::vector<std::string> words = line(i, std::to_string(i));
        arguments.insert(arguments.end(), words.begin(), words.end());
    }
    return arguments;
}

// The device's answer lines, blank ones left out.
std::vector<std::string> Answers(const std::string& output)
{
    std::vector<std::string> answers;
    for (std::string& line : OutputLines(output)) {
        if (!line.empty()) {
            answers.push_back(std::move(line));
        }
    }
    return answers;
}

} // namespace

AdbClient::AdbClient(AdbSettings settings, Ui& ui) : m_settings(std::move(settings)), m_ui(ui) {}

ProcessResult AdbClient::StartServer()
{
    return Run({"start-server"});
}

ProcessResult AdbClient::ListDevices(const std::filesystem::path& listFile)
{
    ProcessOptions options;
    options.stdoutFile = listFile;
    return Run({"devices"}, options);
}

ProcessResult AdbClient::Pull(const std::string& serial, const std::string& devicePath, const std::string& pcPath)
{
    return RunOnDevice(serial, {"pull", devicePath, pcPath});
}

ProcessResult AdbClient::Push(const std::string& serial, const std::string& pcPath, const std::string& devicePath)
{
    return RunOnDevice(serial, {"push", pcPath, devicePath});
}

ProcessResult AdbClient::ShellMkdir(const std::string& serial, const std::string& devicePath)
{
    return RunOnDevice(serial, {"shell", "mkdir", DeviceShellQuote(devicePath)});
}

ProcessResult AdbClient::ShellRemove(const std::string& serial, const std::string& devicePath, bool contentsOnly)
{
    // The "*" stays outside the quotes so that the device's shell expands it.
    return RunOnDevice(serial, {"shell", "rm", "-r", DeviceShellQuote(devicePath) + (contentsOnly ? "*" : "")});
}

ProcessResult AdbClient::ShellRemoveFiles(const std::string& serial, const std::vector<std::string>& devicePaths,
                                          bool folders)
{
    std::vector<std::string> arguments{"shell", "rm", folders ? "-rf" : "-f"};
    for (const std::string& path : devicePaths) {
        arguments.push_back(DeviceShellQuote(path));
    }
    return RunOnDevice(serial, arguments);
}

ProcessResult AdbClient::ShellMove(const std::string& serial, const std::string& from, const std::string& to)
{
    return RunOnDevice(serial, {"shell", "mv", "-f", DeviceShellQuote(from), DeviceShellQuote(to)});
}

ConfirmedStep AdbClient::ShellConfirmed(const std::string& serial, const std::vector<std::string>& command)
{
    std::vector<std::string> arguments{"shell"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    arguments.insert(arguments.end(), {"&&", "echo", kDoneWord});
    const ProcessResult result = RunOnDevice(serial, arguments);
    ConfirmedStep step;
    const std::vector<std::string> lines = OutputLines(result.output);
    const bool confirmed = std::find(lines.begin(), lines.end(), kDoneWord) != lines.end();
    step.done = result.Succeeded() && confirmed;
    if (!step.done) {
        if (!result.Succeeded()) {
            step.failure = result.FailureText();
        } else {
            const std::string said = OneLineText(result.errorOutput + "\n" + result.output);
            step.failure = (said.empty() ? std::string("no answer") : said) + " (not done on the device)";
        }
    }
    return step;
}

DevicePathsFound AdbClient::ShellExisting(const std::string& serial, const std::vector<std::string>& devicePaths)
{
    std::vector<std::vector<std::string>> conditions;
    for (const std::string& path : devicePaths) {
        conditions.push_back({"-e", DeviceShellQuote(path)});
    }
    return ShellTests(serial, conditions);
}

DevicePathsFound AdbClient::ShellSameFile(const std::string& serial, const std::string& a, const std::string& b)
{
    return ShellTests(serial, {{DeviceShellQuote(a), "-ef", DeviceShellQuote(b)}});
}

DevicePathsFound AdbClient::ShellTests(const std::string& serial,
                                       const std::vector<std::vector<std::string>>& conditions)
{
    DevicePathsFound found;
    if (conditions.empty()) {
        found.known = true;
        return found;
    }
    const ProcessResult result = RunOnDevice(serial, ShellLines(conditions.size(), [&](size_t i, const std::string& n) {
        std::vector<std::string> words{"test"};
        words.insert(words.end(), conditions[i].begin(), conditions[i].end());
        words.insert(words.end(), {"&&", "echo", "y" + n, "||", "echo", "n" + n});
        return words;
    }));
    if (!result.Succeeded()) {
        found.failure = result.FailureText();
        return found;
    }
    // One answer per condition, in order: anything else is not an answer.
    const std::vector<std::string> answers = Answers(result.output);
    if (answers.size() == conditions.size()) {
        for (size_t i = 0; i < answers.size(); ++i) {
            const std::string n = std::to_string(i);
            if (answers[i] != "y" + n && answers[i] != "n" + n) {
                break;
            }
            found.exists.push_back(answers[i][0] == 'y');
        }
    }
    found.known = found.exists.size() == conditions.size();
    if (!found.known) {
        found.exists.clear();
        found.failure = "the device did not say which of its files exist: " +
                        OneLineText(result.errorOutput + "\n" + result.output);
    }
    return found;
}

DevicePhysicalPaths AdbClient::ShellPhysical(const std::string& serial, const std::vector<std::string>& deviceFolders)
{
    DevicePhysicalPaths found;
    if (deviceFolders.empty()) {
        found.known = true;
        return found;
    }
    const auto line = [&](size_t i, const std::string& n) {
        return std::vector<std::string>{
            "cd", DeviceShellQuote(deviceFolders[i]), "&&", "pwd", "-P", "&&", "echo", "r" + n, "||", "echo", "n" + n};
    };
    const ProcessResult result = RunOnDevice(serial, ShellLines(deviceFolders.size(), line));
    if (!result.Succeeded()) {
        found.failure = result.FailureText();
        return found;
    }
    // Per folder, in order: its path and "rN", or "nN" alone.
    const std::vector<std::string> lines = Answers(result.output);
    size_t at = 0;
    for (size_t i = 0; i < deviceFolders.size(); ++i) {
        const std::string n = std::to_string(i);
        if (at < lines.size() && lines[at] == "n" + n) {
            found.physical.emplace_back();
            at += 1;
        } else if (at + 1 < lines.size() && lines[at].front() == '/' && lines[at + 1] == "r" + n) {
            found.physical.emplace_back(lines[at]);
            at += 2;
        } else {
            break;
        }
    }
    found.known = found.physical.size() == deviceFolders.size() && at == lines.size();
    if (!found.known) {
        found.physical.clear();
        found.failure = "the device did not say where its folders are: " +
                        OneLineText(result.errorOutput + "\n" + result.output);
    }
    return found;
}

ProcessResult AdbClient::Run(const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    std::vector<std::string> argv{m_settings.Program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunAndWait(
        argv, m_settings.TimeoutSeconds, [this] { m_ui.ProcessEvents(); }, options);
}

ProcessResult AdbClient::RunOnDevice(const std::string& serial, const std::vector<std::string>& arguments)
{
    if (serial.empty()) {
        ProcessResult refused;
        refused.error = "no device serial to address the command to";
        return refused;
    }
    std::vector<std::string> withSerial{"-s", serial};
    withSerial.insert(withSerial.end(), arguments.begin(), arguments.end());
    return Run(withSerial);
}

} // namespace drovetta
