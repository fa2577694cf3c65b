#include "sync/transfer/AdbClient.h"

#include "sync/transfer/DeviceShellQuote.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <sstream>

namespace drovetta {

namespace {

// The longest shell line sent with many paths: an older handheld's adb takes a command of at
// most 4096 bytes, "shell:" and the line together.
constexpr size_t kShellLineBytes = 4000;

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

// One shell line of items (ShellLinesOf): the arguments and how many items it holds.
struct ShellLine {
    std::vector<std::string> arguments;
    size_t items = 0;
};

// "shell", `head`, then the words `item(i, n)` gives for each of `count` items, joined by
// `joint` when there is one, over as few lines as the length an older handheld's adb takes
// allows (at least one item a line, however long). Each item is told its number within its
// line, as its answers carry it ("0", "1" ...).
std::vector<ShellLine> ShellLinesOf(const std::vector<std::string>& head, size_t count,
                                    const std::function<std::vector<std::string>(size_t, const std::string&)>& item,
                                    const char* joint = nullptr)
{
    const auto lengthOf = [](const std::vector<std::string>& words) {
        size_t length = 0;
        for (const std::string& word : words) {
            length += word.size() + 1;
        }
        return length;
    };
    std::vector<ShellLine> lines;
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool fresh = lines.empty();
        std::vector<std::string> words = item(i, std::to_string(fresh ? 0 : lines.back().items));
        if (!fresh && joint != nullptr) {
            words.insert(words.begin(), joint);
        }
        if (fresh || length + lengthOf(words) > kShellLineBytes) {
            lines.push_back({{"shell"}, 0});
            lines.back().arguments.insert(lines.back().arguments.end(), head.begin(), head.end());
            length = std::string("shell:").size() + lengthOf(lines.back().arguments);
            words = item(i, "0");
        }
        length += lengthOf(words);
        lines.back().arguments.insert(lines.back().arguments.end(), words.begin(), words.end());
        ++lines.back().items;
    }
    return lines;
}

// What the device printed for numbered questions: each answer word is a letter and the
// question's number ("y0", "r12"). Every other line is left out, except one that stands
// between two answer words: an older handheld's shell writes its error lines into the same
// stream, and none of them may stand in the way of an answer, nor be taken for one.
class DeviceAnswers {
public:
    DeviceAnswers(const std::string& output, size_t questions) : m_lines(OutputLines(output)), m_words(questions)
    {
        for (size_t at = 0; at < m_lines.size(); ++at) {
            const std::string& line = m_lines[at];
            if (line.size() < 2 || !std::isalpha(static_cast<unsigned char>(line[0])) ||
                line.find_first_not_of("0123456789", 1) != std::string::npos || line.size() > 7) {
                continue;
            }
            const size_t question = std::stoul(line.substr(1));
            if (question < m_words.size() && line == line[0] + std::to_string(question)) {
                m_words[question].push_back({line[0], at});
            }
        }
    }

    // The letters question `n` was answered with, in order.
    std::vector<char> Words(size_t n) const
    {
        std::vector<char> letters;
        for (const Word& word : m_words[n]) {
            letters.push_back(word.letter);
        }
        return letters;
    }
    // The one line between the answer words `open` and `close` of question `n`, when the
    // device printed exactly that.
    std::optional<std::string> Between(size_t n, char open, char close) const
    {
        const std::vector<Word>& words = m_words[n];
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i].letter == open && words[i + 1].letter == close && words[i + 1].line == words[i].line + 2) {
                return m_lines[words[i].line + 1];
            }
        }
        return std::nullopt;
    }

private:
    struct Word {
        char letter;
        size_t line;
    };
    std::vector<std::string> m_lines;
    std::vector<std::vector<Word>> m_words;
};

// Asks `count` numbered questions, `item(i, n)` the words of each, over as few shell lines as
// need be (`run` runs one); `take(answers, n)` takes the answer to a line's question n, false
// when the device gave none. Empty when every question was answered, else why not.
std::string AskOverLines(const std::function<ProcessResult(const std::vector<std::string>&)>& run, size_t count,
                         const std::function<std::vector<std::string>(size_t, const std::string&)>& item,
                         const std::function<bool(const DeviceAnswers&, size_t)>& take, const std::string& unanswered)
{
    for (const ShellLine& line : ShellLinesOf({}, count, item, "&&")) {
        const ProcessResult result = run(line.arguments);
        if (!result.Succeeded()) {
            return result.FailureText();
        }
        const DeviceAnswers answers(result.output, line.items);
        for (size_t n = 0; n < line.items; ++n) {
            if (!take(answers, n)) {
                return unanswered + ": " + OneLineText(result.errorOutput + "\n" + result.output);
            }
        }
    }
    return {};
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
    return ShellOverPaths(serial, {"rm", folders ? "-rf" : "-f"}, devicePaths);
}

ProcessResult AdbClient::ShellRemoveEmptyFolders(const std::string& serial,
                                                 const std::vector<std::string>& deviceFolders)
{
    return ShellOverPaths(serial, {"rmdir"}, deviceFolders);
}

ProcessResult AdbClient::ShellOverPaths(const std::string& serial, const std::vector<std::string>& command,
                                        const std::vector<std::string>& devicePaths)
{
    std::optional<ProcessResult> failed;
    ProcessResult result;
    for (const ShellLine& line : ShellLinesOf(command, devicePaths.size(), [&](size_t i, const std::string&) {
             return std::vector<std::string>{DeviceShellQuote(devicePaths[i])};
         })) {
        result = RunOnDevice(serial, line.arguments);
        if (!result.Succeeded() && !failed) {
            failed = result;
        }
    }
    return failed ? *failed : result;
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

DeviceFilesLeft AdbClient::ShellRemoveUnchanged(const std::string& serial, const std::vector<DeviceFileDigest>& files)
{
    // The handheld compares by whichever digest command it has: md5sum reads the file from its
    // input, so that it prints "DIGEST  -" whatever the file's name; toolbox's md5 (Android
    // before 6, which has no md5sum) prints "DIGEST  P", P as the shell passed it. A command
    // the handheld lacks, or one that cannot read the file, leaves its substitution empty,
    // which matches no digest, so the file goes only when one of them printed exactly the
    // digest of the PC's bytes:
    //   test "$(md5sum < P)" != 'D  -' && test "$(md5 P)" != 'D  P' || rm -f P
    // (sh runs "&&" and "||" left to right: the removal follows either test failing). Then, as
    // ShellTests asks it, "yN" alone when P is there, "nN" alone when it is not (a failed rm
    // answers that it is there); for a file still there, "xN" when neither command gives a
    // digest of it, so that a file the handheld cannot compare is told from one that holds
    // other bytes. The item ends with status 0 whatever happened, so the line goes on to the
    // next file.
    const auto item = [&](size_t i, const std::string& n) {
        const std::string path = DeviceShellQuote(files[i].path);
        const std::string md5sum = "\"$(md5sum < " + path + ")\"";
        const std::string md5 = "\"$(md5 " + path + ")\"";
        const std::string md5sumSays = DeviceShellQuote(files[i].md5 + "  -");
        const std::string md5Says = DeviceShellQuote(files[i].md5 + "  " + files[i].path);
        std::vector<std::string> words{"test", md5sum, "!=", md5sumSays, "&&", "test", md5, "!=", md5Says};
        words.insert(words.end(), {"||", "rm", "-f", path});
        words.insert(words.end(), {"&&", "test", "!", "-e", path, "||", "echo", "y" + n});
        words.insert(words.end(), {"&&", "test", "-e", path, "||", "echo", "n" + n});
        words.insert(words.end(), {"&&", "test", "!", "-e", path, "||", "test", "-n", md5sum});
        words.insert(words.end(), {"||", "test", "-n", md5, "||", "echo", "x" + n});
        return words;
    };
    DeviceFilesLeft left;
    left.failure = AskOverLines([&](const std::vector<std::string>& line) { return RunOnDevice(serial, line); },
                                files.size(), item,
                                [&](const DeviceAnswers& answers, size_t n) {
                                    // An "x" after "n" is a file of the same name written after the
                                    // question: it was gone when asked.
                                    const std::vector<char> said = answers.Words(n);
                                    const bool answered = (said.size() == 1 || (said.size() == 2 && said[1] == 'x')) &&
                                                          (said[0] == 'y' || said[0] == 'n');
                                    left.exists.push_back(answered && said[0] == 'y');
                                    left.uncompared.push_back(answered && said[0] == 'y' && said.size() == 2);
                                    return answered;
                                },
                                "the device did not say which of its files are still there");
    left.known = left.failure.empty();
    if (!left.known) {
        left.exists.clear();
        left.uncompared.clear();
    }
    return left;
}

DevicePathsFound AdbClient::ShellSameFile(const std::string& serial, const std::string& a, const std::string& b)
{
    return ShellTests(serial, {{DeviceShellQuote(a), "-ef", DeviceShellQuote(b)}});
}

DevicePathsFound AdbClient::ShellTests(const std::string& serial,
                                       const std::vector<std::vector<std::string>>& conditions)
{
    // "test ! C || echo yN && test C || echo nN": "yN" alone when C holds, "nN" alone when it
    // does not, both when test could not tell (an operator it lacks, a refusal), and the line
    // goes on to the next condition in every case.
    const auto item = [&](size_t i, const std::string& n) {
        std::vector<std::string> words{"test", "!"};
        words.insert(words.end(), conditions[i].begin(), conditions[i].end());
        words.insert(words.end(), {"||", "echo", "y" + n, "&&", "test"});
        words.insert(words.end(), conditions[i].begin(), conditions[i].end());
        words.insert(words.end(), {"||", "echo", "n" + n});
        return words;
    };
    DevicePathsFound found;
    found.failure = AskOverLines([&](const std::vector<std::string>& line) { return RunOnDevice(serial, line); },
                                 conditions.size(), item,
                                 [&](const DeviceAnswers& answers, size_t n) {
                                     const std::vector<char> said = answers.Words(n);
                                     found.exists.push_back(said.size() == 1 && said.front() == 'y');
                                     return said.size() == 1;
                                 },
                                 "the device did not say which of its files exist");
    found.known = found.failure.empty();
    if (!found.known) {
        found.exists.clear();
    }
    return found;
}

DevicePhysicalPaths AdbClient::ShellPhysical(const std::string& serial, const std::vector<std::string>& deviceFolders)
{
    // "test ! -d X || echo dN && cd X && echo bN && pwd -P && echo rN || echo xN": "bN", the
    // folder, "rN" when the device resolved it; "xN" alone when test said it is no folder; any
    // other answer ("dN" then "xN": a folder it could not enter or resolve) tells nothing. The
    // line goes on to the next folder in every case.
    const auto item = [&](size_t i, const std::string& n) {
        const std::string folder = DeviceShellQuote(deviceFolders[i]);
        return std::vector<std::string>{"test", "!",    "-d",    folder, "||",    "echo", "d" + n, "&&",
                                        "cd",   folder, "&&",    "echo", "b" + n, "&&",   "pwd",   "-P",
                                        "&&",   "echo", "r" + n, "||",   "echo",  "x" + n};
    };
    DevicePhysicalPaths found;
    found.failure = AskOverLines(
        [&](const std::vector<std::string>& line) { return RunOnDevice(serial, line); }, deviceFolders.size(), item,
        [&](const DeviceAnswers& answers, size_t n) {
            const std::optional<std::string> resolved = answers.Between(n, 'b', 'r');
            const std::vector<char> said = answers.Words(n);
            const bool entered = said == std::vector<char>{'d', 'b', 'r'} || said == std::vector<char>{'b', 'r'};
            if (entered && resolved && resolved->front() == '/') {
                found.physical.emplace_back(resolved);
            } else if (said == std::vector<char>{'x'}) {
                found.physical.emplace_back();
            } else {
                return false;
            }
            return true;
        },
        "the device did not say where its folders are");
    found.known = found.failure.empty();
    if (!found.known) {
        found.physical.clear();
    }
    return found;
}

DeviceEntries AdbClient::ShellEntries(const std::string& serial, const std::vector<std::string>& devicePaths)
{
    std::vector<std::vector<std::string>> conditions;
    for (const std::string& path : devicePaths) {
        conditions.push_back({"-e", DeviceShellQuote(path)});
        conditions.push_back({"-h", DeviceShellQuote(path)});
    }
    const DevicePathsFound found = ShellTests(serial, conditions);
    DeviceEntries entries;
    entries.known = found.known;
    entries.failure = found.failure;
    for (size_t i = 0; found.known && i < devicePaths.size(); ++i) {
        entries.exists.push_back(found.exists[2 * i]);
        entries.links.push_back(found.exists[2 * i + 1]);
    }
    return entries;
}

std::optional<std::vector<std::string>> AdbClient::ShellEntryNames(const std::string& serial, const std::string& folder,
                                                                   std::string& failure)
{
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // "echo bN && echo 'FOLDER/'* && echo rN": the folder's entries (but those whose name
    // begins with ".") on the one line between the two answer words, each as FOLDER/NAME, one
    // blank between them; the pattern itself when there are none.
    std::optional<std::string> listed;
    failure =
        AskOverLines([&](const std::vector<std::string>& line) { return RunOnDevice(serial, line); }, 1,
                     [&](size_t, const std::string& n) {
                         return std::vector<std::string>{
                             "echo", "b" + n, "&&", "echo", DeviceShellQuote(prefix) + "*", "&&", "echo", "r" + n};
                     },
                     [&](const DeviceAnswers& answers, size_t n) {
                         listed = answers.Between(n, 'b', 'r');
                         return listed.has_value();
                     },
                     "the device did not list " + folder);
    if (!failure.empty()) {
        return std::nullopt;
    }
    // A name holds no "/", so " FOLDER/" stands only between two entries.
    std::vector<std::string> names;
    if (listed->rfind(prefix, 0) == 0) {
        const std::string joint = " " + prefix;
        for (size_t from = prefix.size();;) {
            const size_t at = listed->find(joint, from);
            names.push_back(listed->substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) {
                break;
            }
            from = at + joint.size();
        }
    }
    return names;
}

std::optional<bool> AdbClient::ShellNamesIgnoreCase(const std::string& serial, const std::string& folder,
                                                    const std::vector<std::string>& names, std::string& failure)
{
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // A few names with a letter (a name with a blank may have been cut where another began:
    // only one that is there counts), each under its own name and with every letter turned.
    std::vector<std::vector<std::string>> conditions;
    for (const std::string& name : names) {
        std::string turned = name;
        for (char& c : turned) {
            c = c >= 'a' && c <= 'z'   ? static_cast<char>(c - 'a' + 'A')
                : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                       : c;
        }
        if (turned != name && conditions.size() < 8) {
            conditions.push_back({"-e", DeviceShellQuote(prefix + name)});
            conditions.push_back({DeviceShellQuote(prefix + name), "-ef", DeviceShellQuote(prefix + turned)});
        }
    }
    if (conditions.empty()) {
        return std::nullopt;
    }
    const DevicePathsFound found = ShellTests(serial, conditions);
    if (!found.known) {
        failure = found.failure;
        return std::nullopt;
    }
    for (size_t i = 0; i < conditions.size(); i += 2) {
        if (found.exists[i]) {
            return found.exists[i + 1];
        }
    }
    return std::nullopt;
}

DeviceCaseRule AdbClient::ShellIgnoresCase(const std::string& serial, const std::string& folder)
{
    DeviceCaseRule rule;
    const std::string trimmed = folder.substr(0, folder.find_last_not_of('/') + 1);
    std::string at = trimmed.empty() ? "/" : trimmed;
    // The folder's own entries first. A folder that holds none with a letter (a new app's empty
    // one, or one of dot files only) is asked through its own name in the folder above it, and
    // so on up: the nearest name with a letter that is there answers for the storage.
    std::optional<std::vector<std::string>> names = ShellEntryNames(serial, at, rule.failure);
    std::string skipped;
    while (names) {
        std::vector<std::string> others;
        for (const std::string& name : *names) {
            if (name != skipped) {
                others.push_back(name);
            }
        }
        const std::optional<bool> ignores = ShellNamesIgnoreCase(serial, at, others, rule.failure);
        if (ignores) {
            rule.known = true;
            rule.ignoresCase = *ignores;
            return rule;
        }
        if (!rule.failure.empty() || at == "/") {
            break;
        }
        const size_t slash = at.rfind('/');
        const std::string parent = slash == 0 ? "/" : at.substr(0, slash);
        skipped = at.substr(slash + 1);
        const std::optional<bool> own = ShellNamesIgnoreCase(serial, parent, {skipped}, rule.failure);
        if (own) {
            rule.known = true;
            rule.ignoresCase = *own;
            return rule;
        }
        if (!rule.failure.empty()) {
            break;
        }
        at = parent;
        names = ShellEntryNames(serial, at, rule.failure);
    }
    if (rule.failure.empty()) {
        rule.failure = "neither " + folder +
                       " nor a folder above it holds a name with a letter that is there, to ask whether it tells "
                       "letter case apart";
    }
    return rule;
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
