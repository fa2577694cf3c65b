// The fake adb's device shell checked against the real shells it stands for. Each generated
// case lays a random storage (folders, files, relative links to folders and files, some of
// them dangling) on the fake's device and in a plain folder, runs one random line of the
// device-shell grammar the console speaks (simple commands joined by "&&" and "||", test's
// comparisons of texts, -n and -z, and the digests "$(md5sum < PATH)" and "$(md5 PATH)" of what
// a path holds) through the fake and through each real shell, and compares what they print,
// whether they succeed and the storage they leave. The real shells run the line with every
// device path put below their folder, started in it, with only the commands of their handheld
// on PATH:
//   mksh with toybox          an Android handheld
//   dash with toybox          another POSIX shell over the same commands
//   busybox sh with busybox   an older handheld whose commands are busybox's
// Half the cases play a handheld whose commands are toolbox's (Android before 6): md5 and no
// md5sum, where the others have md5sum and no md5. No real toolbox is at hand: busybox's
// "md5sum FILE" stands in for its md5 (see MakeShells). Where the real shells disagree among
// themselves, the fake answers as mksh does. Error messages differ between shells and are
// never compared.
#include "GeneratedStorage.h"
#include "PumpingUi.h"
#include "RealShells.h"
#include "SeededRandom.h"
#include "SideBySideCases.h"
#include "sync/transfer/AdbClient.h"
#include "sync/transfer/DeviceShellQuote.h"
#include "sync/transfer/FileDigest.h"
#include "tests/fixtures/fake_adb/FakeAdbHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::test;

namespace {

// Each thing a failure shows has its Describe; the storage's is shared.
using drovetta::test::Describe;

constexpr std::uint64_t kSeed = 20240611;
constexpr int kCases = 2000;

// The names a storage is made of: some differ only in case (the device keeps it), one starts
// with a dot (a pattern leaves it out), two need quoting.
const std::vector<std::string> kNames = {"a", "A", "b", "db", "Db", "x", ".mark", "my file", "it's"};

// A random storage below /sdcard. Links are relative, as on the device; a link's target never
// climbs more than one folder and names more folders than it climbs, so that wherever the
// line moves a link, a path that stays below /sdcard as written never leads through it above
// the storage's "/" (which the real shells' folder, unlike the device's "/", has).
Tree MakeTree(SeededRandom& random)
{
    Tree tree{{"sdcard", {'d', ""}}};
    std::vector<std::string> folders{"sdcard"};
    // A new name in a folder no deeper than /sdcard/a/b/c.
    const auto freeName = [&](std::string& path) {
        const std::string& folder = random.Pick(folders);
        path = Join(folder, random.Pick(kNames));
        return std::count(folder.begin(), folder.end(), '/') < 3 && tree.count(path) == 0;
    };
    std::string path;
    for (size_t i = 3 + random.Below(5); i > 0; --i) {
        if (freeName(path)) {
            tree[path] = {'d', ""};
            folders.push_back(path);
        }
    }
    int files = 0;
    for (size_t i = 2 + random.Below(4); i > 0; --i) {
        if (freeName(path)) {
            tree[path] = {'f', "file " + std::to_string(++files)};
        }
    }
    for (size_t i = 1 + random.Below(4); i > 0; --i) {
        if (!freeName(path)) {
            continue;
        }
        // Anything there, something through a link to a folder, or a name that is not there.
        std::vector<std::string> targets;
        for (const auto& [existing, node] : tree) {
            targets.push_back(existing);
            const std::optional<std::string> folder = node.kind == 'l' ? Follow(tree, existing) : std::nullopt;
            for (const auto& [inside, innerNode] : tree) {
                if (folder && !folder->empty() && Parent(inside) == *folder) {
                    targets.push_back(existing + inside.substr(folder->size()));
                }
            }
        }
        std::string target = random.Pick(targets);
        if (random.Chance(25)) {
            target = Join(random.Chance(50) ? target : Parent(target), "gone");
        }
        const fs::path relative = fs::path(target).lexically_relative(Parent(path));
        int up = 0;
        int down = 0;
        for (const fs::path& part : relative) {
            up += part == ".." ? 1 : 0;
            down += part != ".." && part != "." ? 1 : 0;
        }
        if (up <= 1 && down > up && relative != ".") {
            tree[path] = {'l', relative.generic_string()};
        }
    }
    return tree;
}

// One word of a line as the console passes it to adb, and as a real shell gets it: a device
// path there is put below the shell's folder.
struct LineWord {
    std::string device;
    std::string real;
};

struct Line {
    std::vector<LineWord> words;
    std::string Device() const { return Joined(&LineWord::device); }
    std::string Real() const { return Joined(&LineWord::real); }
    std::string Joined(std::string LineWord::*text) const
    {
        std::string line;
        for (const LineWord& word : words) {
            line += (line.empty() ? "" : " ") + word.*text;
        }
        return line;
    }
};

// Writes random lines of the device-shell grammar over the paths of one storage.
class LineMaker {
public:
    LineMaker(SeededRandom& random, const Tree& tree, std::string realRoot)
        : m_random(random), m_tree(tree), m_realRoot(std::move(realRoot))
    {
    }

    Line Make()
    {
        for (size_t i = 1 + m_random.Below(4); i > 0; --i) {
            if (!m_line.words.empty()) {
                Word(m_random.Chance(80) ? "&&" : "||");
            }
            Unit();
        }
        return m_line;
    }

private:
    void Word(const std::string& word) { m_line.words.push_back({word, word}); }
    void Words(const std::vector<std::string>& words)
    {
        for (const std::string& word : words) {
            Word(word);
        }
    }

    // Which digest word a path stands in: none, "$(md5sum < PATH)" or "$(md5 PATH)".
    enum class Digested { No, Md5sum, Md5 };

    // A device path, quoted one of the ways a shell reads; `pattern`: followed by an unquoted
    // "*" that stands for everything in the folder; `digest`: in a digest word.
    void PathWord(const std::string& path, bool pattern = false, Digested digest = Digested::No)
    {
        const size_t style = pattern ? 0 : m_random.Below(6);
        const auto quote = [style](const std::string& text) {
            if (style == 4) {
                return "\"" + text + "\"";
            }
            if (style == 5) {
                std::string escaped;
                for (const char c : text) {
                    escaped += (c == ' ' || c == '\'' ? "\\" : "") + std::string(1, c);
                }
                return escaped;
            }
            return DeviceShellQuote(text);
        };
        const std::string star = pattern ? "*" : "";
        std::string open;
        if (digest == Digested::Md5sum) {
            open = std::string("\"$(md5sum ") + (m_random.Chance(50) ? "< " : "<");
        } else if (digest == Digested::Md5) {
            open = "\"$(md5 ";
        }
        const std::string close = digest != Digested::No ? ")\"" : "";
        m_line.words.push_back({open + quote(path) + star + close, open + quote(m_realRoot + path) + star + close});
    }

    // A digest, as the console compares it with what md5sum or md5 prints: of a file's bytes in
    // the storage, of no bytes, or of bytes that are nowhere.
    std::string Digest()
    {
        std::vector<std::string> contents;
        for (const auto& [path, node] : m_tree) {
            if (node.kind == 'f') {
                contents.push_back(node.data);
            }
        }
        const size_t pick = m_random.Below(10);
        if (pick < 6 && !contents.empty()) {
            return Md5Hex(m_random.Pick(contents));
        }
        return pick < 8 ? Md5Hex("") : std::string(32, '0');
    }

    // What md5 prints of `path`, as the console compares it: `digest`, two blanks and the path
    // as the shell passed it, which a real shell's is below its folder.
    void Md5Line(const std::string& digest, const std::string& path)
    {
        m_line.words.push_back(
            {DeviceShellQuote(digest + "  " + path), DeviceShellQuote(digest + "  " + m_realRoot + path)});
    }

    // A digest word of `path`, by md5sum or md5, a comparison and what the console compares it
    // with: mostly the path's own md5 line.
    void DigestComparison(const std::string& path, const std::string& comparison)
    {
        if (m_random.Chance(50)) {
            PathWord(path, false, Digested::Md5sum);
            Words({comparison, DeviceShellQuote(Digest() + "  -")});
            return;
        }
        PathWord(path, false, Digested::Md5);
        Word(comparison);
        const std::string digest = Digest();
        const std::string printed = m_random.Chance(80) ? path : Path();
        Md5Line(digest, printed);
    }

    // A word for echo that names its answer ("y0", "n0" ...), each one once in a line.
    std::string Marker(const char* letter) { return letter + std::to_string(m_markers++); }

    // A path below /sdcard: existing and missing names, links, ".", ".." that never climbs
    // above /sdcard, "//" and a trailing "/".
    std::string Path()
    {
        std::string path = "/sdcard";
        std::optional<std::string> at = "sdcard";
        int depth = 0;
        for (size_t i = m_random.Chance(5) ? 0 : 1 + m_random.Below(4); i > 0; --i) {
            // Mostly a path ends where it reaches a file or nothing.
            const auto reached = at ? m_tree.find(*at) : m_tree.end();
            if ((reached == m_tree.end() || reached->second.kind == 'f') && m_random.Chance(80)) {
                break;
            }
            std::string name;
            if (m_random.Chance(7)) {
                name = ".";
            } else if (depth > 0 && m_random.Chance(12)) {
                name = "..";
                depth -= 1;
            } else {
                std::vector<std::string> inside;
                for (const auto& [existing, node] : m_tree) {
                    if (at && Parent(existing) == *at) {
                        inside.push_back(existing.substr(at->size() + 1));
                    }
                }
                name = inside.empty() || m_random.Chance(10) ? m_random.Pick(kNames) : m_random.Pick(inside);
                depth += 1;
            }
            at = at ? Follow(m_tree, Join(*at, name)) : std::nullopt;
            path += (m_random.Chance(8) ? "//" : "/") + name;
        }
        return path + (m_random.Chance(12) ? "/" : "");
    }

    void Condition()
    {
        const std::string comparison = m_random.Chance(50) ? "=" : "!=";
        if (m_random.Chance(15)) {
            DigestComparison(Path(), comparison);
            return;
        }
        if (m_random.Chance(10)) {
            // Whether a digest word, or a text, is empty.
            Word(m_random.Chance(50) ? "-n" : "-z");
            const size_t pick = m_random.Below(4);
            if (pick < 3) {
                PathWord(Path(), false, pick == 0 ? Digested::Md5sum : Digested::Md5);
            } else {
                Word(DeviceShellQuote(m_random.Pick(std::vector<std::string>{"", "a", "-e", "!", "my file"})));
            }
            return;
        }
        if (m_random.Chance(4)) {
            const std::vector<std::string> texts{"a", "a  -", "", "-e", "my file"};
            Words({DeviceShellQuote(m_random.Pick(texts)), comparison, DeviceShellQuote(m_random.Pick(texts))});
            return;
        }
        if (m_random.Chance(20)) {
            PathWord(Path());
            Word("-ef");
            PathWord(Path());
            return;
        }
        Word(m_random.Pick(std::vector<std::string>{"-e", "-f", "-d", "-h"}));
        PathWord(Path());
    }

    void Test(bool negated)
    {
        Word("test");
        if (negated) {
            Word("!");
        }
        Condition();
    }

    void Unit()
    {
        switch (m_random.Below(13)) {
        case 0: // whether a path is there, as the console asks it
            Test(m_random.Chance(30));
            Words({"&&", "echo", Marker("y"), "||", "echo", Marker("n")});
            return;
        case 1: { // the same, each answer after its own test
            const size_t at = m_line.words.size();
            Test(true);
            const std::vector<LineWord> condition(m_line.words.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                                  m_line.words.end());
            Words({"||", "echo", Marker("y"), "&&", "test"});
            m_line.words.insert(m_line.words.end(), condition.begin(), condition.end());
            Words({"||", "echo", Marker("n")});
            return;
        }
        case 2: // where a folder is, its links resolved
            Word("cd");
            PathWord(Path());
            Words({"&&", "pwd", "-P", "&&", "echo", Marker("r"), "||", "echo", Marker("n")});
            return;
        case 3: { // whether it is a folder, whether one can go in, and where it is
            const std::string path = Path();
            Words({"test", "!", "-d"});
            PathWord(path);
            Words({"||", "echo", Marker("d"), "&&", "cd"});
            PathWord(path);
            Words({"&&", "echo", Marker("b"), "&&", "pwd", "-P", "&&", "echo", Marker("r"), "||", "echo", Marker("x")});
            return;
        }
        case 4: // a move only where nothing is in its way
            Words({"test", "!", "-e"});
            PathWord(Path());
            Words({"&&", "mv"});
            Operands(2);
            return;
        case 5: // a change made from a folder gone into, and where the shell is after it
            Word("cd");
            PathWord(Path());
            Words({"&&", "echo", Marker("b"), "&&"});
            Change();
            Words({"||", "echo", Marker("x"), "&&", "pwd", "-P"});
            return;
        case 6:
        case 7:
        case 8:
        case 9:
            Change();
            return;
        case 10:
            Word("cd");
            PathWord(Path());
            return;
        case 11: { // a file removed while it holds the bytes the console has, by md5sum or md5,
                   // then whether it is there and whether either gives its digest
            const std::string path = Path();
            const std::string digest = Digest();
            Word("test");
            PathWord(path, false, Digested::Md5sum);
            Words({"!=", DeviceShellQuote(digest + "  -"), "&&", "test"});
            PathWord(path, false, Digested::Md5);
            Word("!=");
            Md5Line(digest, path);
            Words({"||", "rm", "-f"});
            PathWord(path);
            Words({"&&", "test", "!", "-e"});
            PathWord(path);
            Words({"||", "echo", Marker("y"), "&&", "test", "-e"});
            PathWord(path);
            Words({"||", "echo", Marker("n"), "&&", "test", "!", "-e"});
            PathWord(path);
            Words({"||", "test", "-n"});
            PathWord(path, false, Digested::Md5sum);
            Words({"||", "test", "-n"});
            PathWord(path, false, Digested::Md5);
            Words({"||", "echo", Marker("x")});
            return;
        }
        default:
            if (m_random.Chance(40)) {
                Words({"pwd", "-P"});
            } else if (m_random.Chance(30)) {
                // What a folder holds, on one line.
                Word("echo");
                const std::string folder = Path();
                PathWord(folder + (folder.back() == '/' ? "" : "/"), true);
            } else {
                Words({"echo", Marker("e")});
            }
            return;
        }
    }

    // A command that changes the storage.
    void Change()
    {
        switch (m_random.Below(5)) {
        case 0:
            Word("mkdir");
            if (m_random.Chance(40)) {
                Word("-p");
            }
            Operands(1 + m_random.Below(2));
            return;
        case 1:
            Word("rm");
            if (m_random.Chance(25)) {
                Word(m_random.Chance(50) ? "-r" : "-rf");
                const std::string folder = Path();
                PathWord(folder + (folder.back() == '/' ? "" : "/"), true);
                return;
            }
            Word(m_random.Pick(std::vector<std::string>{"-r", "-f", "-rf"}));
            Operands(1 + m_random.Below(2));
            return;
        case 2:
            Word("rmdir");
            Operands(1 + m_random.Below(2));
            return;
        case 3:
            Word("mv");
            if (m_random.Chance(50)) {
                Word("-f");
            }
            Operands(2);
            return;
        default:
            Word("cp");
            Operands(2);
            return;
        }
    }

    void Operands(size_t count)
    {
        for (; count > 0; --count) {
            PathWord(Path());
        }
    }

    SeededRandom& m_random;
    const Tree& m_tree;
    std::string m_realRoot;
    Line m_line;
    int m_markers = 0;
};

// What a line did: its output, whether it succeeded, and the storage it left.
struct Outcome {
    std::string output;
    bool succeeded = false;
    Tree tree;
    bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& outcome)
{
    return std::string(outcome.succeeded ? "succeeded" : "failed") + ", output:\n" + outcome.output +
           "---\nstorage:\n" + Describe(outcome.tree);
}

// The real shell's output with its folder taken off the paths it printed, as the device
// would print them.
std::string AsOnDevice(const std::string& output, const std::string& realRoot)
{
    std::istringstream lines(output);
    std::string line;
    std::string mapped;
    while (std::getline(lines, line)) {
        if (line == realRoot) {
            line = "/";
        }
        // Every path on the line (echo prints a folder's entries on one).
        for (size_t at = 0; (at = line.find(realRoot + "/", at)) != std::string::npos; ++at) {
            line.erase(at, realRoot.size());
        }
        mapped += line + '\n';
    }
    return mapped;
}

// The digest commands of a handheld: toybox's md5sum (Android 6 and later), toolbox's md5
// (before), or neither.
enum class Digests { Md5sum, Md5, Neither };

std::string Describe(Digests digests)
{
    return digests == Digests::Md5sum ? "toybox (md5sum, no md5)"
           : digests == Digests::Md5  ? "toolbox (md5, no md5sum)"
                                      : "neither md5sum nor md5";
}

// The folder of a real shell's commands on a handheld with `digests`: its own folder (md5sum),
// or one with the same commands but md5sum, and md5 for toolbox's (see MakeShells).
fs::path HandheldFolder(const RealShell& shell, Digests digests)
{
    return digests == Digests::Md5sum ? shell.commands
           : digests == Digests::Md5  ? fs::path(shell.commands.string() + "-toolbox")
                                      : fs::path(shell.commands.string() + "-neither");
}

// A real shell as on a handheld with `digests`.
RealShell Handheld(const RealShell& shell, Digests digests)
{
    RealShell handheld = shell;
    handheld.commands = HandheldFolder(shell, digests);
    return handheld;
}

// mksh, dash and busybox sh, each with the commands a line may call, and the fake adb's home;
// each also with the commands of a handheld whose commands are toolbox's and of one with
// neither digest command (HandheldFolder). No real toolbox is at hand: there md5 is busybox's
// "md5sum FILE", which prints what toolbox's md5 prints (32 lower-case hexadecimal digits, two
// blanks, the path as given and a newline for each file; only an error line for a path it
// cannot open or read, a folder too, where toybox's md5sum gives the digest of no bytes).
RealShells MakeShells()
{
    RealShells shells("fake-shell",
                      {{"mksh", {"mksh", "-c"}, "toybox"},
                       {"dash", {"dash", "-c"}, "toybox"},
                       {"busybox sh", {"busybox", "sh", "-c"}, "busybox"}},
                      {"mkdir", "rm", "rmdir", "mv", "cp", "md5sum"});
    if (!shells.Missing().empty()) {
        return shells;
    }
    const std::string busybox = shells.Program("busybox");
    for (const RealShell& shell : shells.All()) {
        for (const Digests digests : {Digests::Md5, Digests::Neither}) {
            const fs::path folder = HandheldFolder(shell, digests);
            fs::remove_all(folder);
            fs::create_directories(folder);
            for (const auto& command : fs::directory_iterator(shell.commands)) {
                if (command.path().filename() != "md5sum") {
                    fs::create_symlink(fs::read_symlink(command.path()), folder / command.path().filename());
                }
            }
            if (digests == Digests::Md5) {
                WriteWholeFile(folder / "md5", "#!" + busybox + " sh\nexec " + busybox + " md5sum \"$@\"\n");
                fs::permissions(folder / "md5", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                    fs::perms::others_read | fs::perms::others_exec);
            }
        }
    }
    return shells;
}

// What is missing for the check, "" when nothing is. A line names the real shells' folder as
// some of the line's own quotings write it, which quote only what a storage's names need.
std::string Missing(const RealShells& shells)
{
    for (const char c : shells.Scratch().string()) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::string("/_.-").find(c) == std::string::npos) {
            return "a scratch folder whose path needs no quoting: " + shells.Scratch().string();
        }
    }
    return shells.Missing();
}

// The shell the fake answers as, where the real shells disagree.
const RealShell& Mksh(const RealShells& shells)
{
    return shells.All().front();
}

// One of the workers that run cases side by side: its own device on the fake adb and its own
// folder for the real shells.
class Bench {
public:
    Bench(RealShells& shells, int number)
        : m_shells(shells), m_serial("FAKESHELL" + std::to_string(number)),
          m_realRoot((shells.Scratch() / ("real" + std::to_string(number))).string())
    {
        m_device = shells.Fake().AddDevice(m_serial);
        shells.Fake().StorageKeepsCase(m_serial);
    }

    const std::string& RealRoot() const { return m_realRoot; }

    const std::string& Serial() const { return m_serial; }
    const fs::path& Device() const { return m_device; }

    // The fake adb's device laid with `tree`, with `digests`; `statusZero`: without the shell
    // protocol. A handheld with neither digest command takes md5 away from every device of the
    // fake: only a check that runs alone may ask for one.
    void Prepare(const Tree& tree, Digests digests, bool statusZero = false)
    {
        Lay(m_device, tree);
        const fs::path marker = m_device.string() + ".status-0";
        if (statusZero) {
            m_shells.Fake().ShellStatusAlwaysZero(m_serial);
        } else {
            fs::remove(marker);
        }
        if (digests == Digests::Md5sum) {
            fs::remove(m_device.string() + ".toolbox");
        } else {
            m_shells.Fake().ToolboxCommands(m_serial);
        }
        fs::remove(m_shells.Fake().Folder() / "refuse");
        if (digests == Digests::Neither) {
            m_shells.Fake().RefuseOnDevice("md5");
        }
    }

    // The line through the fake adb, on its device prepared as Prepare does.
    Outcome Fake(const Tree& tree, const Line& line, Digests digests, bool statusZero = false)
    {
        Prepare(tree, digests, statusZero);
        std::vector<std::string> argv{FakeAdbHome::Program().string(), "-s", m_serial, "shell"};
        for (const LineWord& word : line.words) {
            argv.push_back(word.device);
        }
        const ProcessResult result = RunProgram(argv);
        return {result.output, result.Succeeded(), Snapshot(m_device)};
    }

    // The line through a real shell, in a folder laid with `tree`; `merged`: its error output
    // goes into its output, as on a terminal.
    Outcome Real(const RealShell& shell, const Tree& tree, const Line& line, bool merged = false)
    {
        Lay(m_realRoot, tree);
        std::vector<std::string> merging;
        if (merged) {
            merging = {m_shells.Program("dash"), "-c", "exec \"$0\" \"$@\" 2>&1"};
        }
        const ProcessResult result = m_shells.Run(shell, line.Real(), m_realRoot, merging);
        return {AsOnDevice(result.output, m_realRoot), result.Succeeded(), Snapshot(m_realRoot)};
    }

private:
    RealShells& m_shells;
    std::string m_serial;
    fs::path m_device;
    std::string m_realRoot;
};

// A generated case: its storage, its line and the handheld's digest command (toolbox's md5 or
// toybox's md5sum).
struct Case {
    int number = 0;
    Tree tree;
    Line line;
    Digests digests = Digests::Md5sum;

    Case(int n, const std::string& realRoot) : number(n)
    {
        SeededRandom random(kSeed + static_cast<std::uint64_t>(n));
        tree = MakeTree(random);
        line = LineMaker(random, tree, realRoot).Make();
        digests = random.Chance(50) ? Digests::Md5 : Digests::Md5sum;
    }

    std::string Text() const
    {
        return "seed " + std::to_string(kSeed) + ", case " + std::to_string(number) +
               " (DROVETTA_FAKE_SHELL_CASE=" + std::to_string(number) + " replays it alone)\nline: " + line.Device() +
               "\nhandheld: " + Describe(digests) + "\nstorage:\n" + Describe(tree);
    }
};

// Checks `count` cases (or the one DROVETTA_FAKE_SHELL_CASE names) on a few benches side by
// side; `check` gives what is wrong with a case, "" when nothing. Returns the cases found
// wrong, the first few of them.
std::map<int, std::string> CheckCases(RealShells& shells, int count,
                                      const std::function<std::string(Bench&, const Case&)>& check)
{
    return CheckCasesSideBySide(
        "DROVETTA_FAKE_SHELL_CASE", count, [&](int i) { return std::make_unique<Bench>(shells, i); },
        [](const Bench& bench, int number) { return Case(number, bench.RealRoot()); }, check);
}

// The lines that answer the line's questions, in order: what its echo words and pwd -P print.
// A run of error lines, whose words differ between shells, stands as one "(error)".
std::vector<std::string> Answers(const std::string& output, const Line& line)
{
    std::vector<std::string> answers;
    std::istringstream lines(output);
    std::string text;
    while (std::getline(lines, text)) {
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        const bool echoed = line.Device().find("echo " + text) != std::string::npos;
        const bool path = !text.empty() && text[0] == '/' && text.find(": ") == std::string::npos;
        if (echoed || path) {
            answers.push_back(text);
        } else if (answers.empty() || answers.back() != "(error)") {
            answers.push_back("(error)");
        }
    }
    return answers;
}

std::string Describe(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

} // namespace

// For generated storages and lines: the fake prints what mksh, dash and busybox sh print
// (pwd -P's paths as on the device), succeeds where they do and leaves the storage as they do.
// Where they disagree among themselves it does as mksh does; the disagreements are shown.
TEST(FakeShellAgainstRealShells, GeneratedLinesDoWhatTheRealShellsDo)
{
    RealShells shells = MakeShells();
    ASSERT_EQ(Missing(shells), "");
    std::mutex lock;
    std::map<int, std::string> disagreements;
    const std::map<int, std::string> failures = CheckCases(shells, kCases, [&](Bench& bench, const Case& c) {
        const Outcome fake = bench.Fake(c.tree, c.line, c.digests);
        std::map<std::string, Outcome> reals;
        for (const RealShell& shell : shells.All()) {
            reals[shell.name] = bench.Real(Handheld(shell, c.digests), c.tree, c.line);
        }
        const Outcome& mksh = reals[Mksh(shells).name];
        std::string disagreement;
        for (const auto& [name, outcome] : reals) {
            if (!(outcome == mksh)) {
                disagreement += name + " " + Describe(outcome);
            }
        }
        if (!disagreement.empty()) {
            const std::lock_guard<std::mutex> hold(lock);
            disagreements[c.number] = c.Text() + "mksh " + Describe(mksh) + disagreement;
        }
        return fake == mksh ? std::string() : "fake adb " + Describe(fake) + "mksh " + Describe(mksh);
    });
    for (const auto& [number, failure] : failures) {
        ADD_FAILURE() << failure;
    }
    std::cout << disagreements.size() << " cases where the real shells disagree (the fake does as mksh does)\n";
    // The first few, to read.
    int shown = 0;
    for (const auto& [number, text] : disagreements) {
        if (shown++ == 3) {
            break;
        }
        std::cout << text << '\n';
    }
}

// A handheld without the shell protocol: the fake's one stream holds what mksh writes to its
// output and error output together, the same answers in the same order with its error lines
// where mksh's are, and ends with status 0 whatever the line did.
TEST(FakeShellAgainstRealShells, WithoutShellStatusTheOneStreamHoldsTheAnswersInOrder)
{
    RealShells shells = MakeShells();
    ASSERT_EQ(Missing(shells), "");
    const std::map<int, std::string> failures = CheckCases(shells, kCases / 5, [&](Bench& bench, const Case& c) {
        const Outcome fake = bench.Fake(c.tree, c.line, c.digests, true);
        const Outcome mksh = bench.Real(Handheld(Mksh(shells), c.digests), c.tree, c.line, true);
        const std::vector<std::string> fakeAnswers = Answers(fake.output, c.line);
        const std::vector<std::string> mkshAnswers = Answers(mksh.output, c.line);
        if (fake.succeeded && fake.tree == mksh.tree && fakeAnswers == mkshAnswers) {
            return std::string();
        }
        return "fake adb (status " + std::string(fake.succeeded ? "0" : "not 0") + "):\n" + Describe(fakeAnswers) +
               "---\nmksh:\n" + Describe(mkshAnswers) + "---\n" + (fake.tree == mksh.tree ? "" : "storages differ\n");
    });
    for (const auto& [number, failure] : failures) {
        ADD_FAILURE() << failure;
    }
}

// The console's digest of bytes on the PC is what the handheld's md5sum prints for the same
// bytes (toybox's and busybox's), for a file read over many of the console's buffers too; and
// what the console takes toolbox's md5 to print of a file, the digest, two blanks and the path
// as given, is what busybox's "md5sum FILE" prints, and so what stands in for md5 here.
TEST(FakeShellAgainstRealShells, TheConsolesDigestIsWhatMd5sumPrints)
{
    RealShells shells = MakeShells();
    ASSERT_EQ(Missing(shells), "");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    std::string long_;
    for (size_t i = 0; i < 300001; ++i) {
        long_ += static_cast<char>((i * 131 + i / 977) % 256);
    }
    const fs::path file = shells.Scratch() / "digest" / "photo.jpg";
    for (const std::string& bytes : {std::string(), std::string("\0\r\n\xff", 4), long_}) {
        SCOPED_TRACE(bytes.size());
        WriteWholeFile(file, bytes);
        EXPECT_EQ(FileMd5Hex(file), Md5Hex(bytes));
        for (const char* multiCall : {"toybox", "busybox"}) {
            const ProcessResult printed = RunProgram({shells.Program(multiCall), "md5sum", file.string()});
            ASSERT_TRUE(printed.Succeeded()) << multiCall;
            EXPECT_EQ(printed.output.substr(0, 34), Md5Hex(bytes) + "  ") << multiCall;
        }
    }
    EXPECT_EQ(FileMd5Hex(file.parent_path() / "missing.jpg"), std::nullopt);

    for (const std::string name : {"photo.jpg", "my photo.jpg", "it's.jpg"}) {
        const fs::path photo = shells.Scratch() / "digest" / name;
        WriteWholeFile(photo, "bytes of " + name);
        const std::string line = Md5Hex("bytes of " + name) + "  " + photo.string() + "\n";
        EXPECT_EQ(RunProgram({shells.Program("busybox"), "md5sum", photo.string()}).output, line);
        EXPECT_EQ(RunProgram({(HandheldFolder(Mksh(shells), Digests::Md5) / "md5").string(), photo.string()}).output,
                  line);
    }
}

namespace {

// A shell line as the fake adb logged it ("-s SERIAL shell WORDS"), each word also as a real
// shell in `realRoot` gets it: every device path (quoted, or after the digest of an md5 line)
// put below that folder.
Line LoggedLine(const std::vector<std::string>& logged, const std::string& realRoot)
{
    Line line;
    for (size_t i = 3; i < logged.size(); ++i) {
        std::string real = logged[i];
        for (const std::string before : {"'", "  "}) {
            for (size_t at = 0; (at = real.find(before + "/sdcard/", at)) != std::string::npos;
                 at += before.size() + realRoot.size()) {
                real.insert(at + before.size(), realRoot);
            }
        }
        line.words.push_back({logged[i], real});
    }
    return line;
}

} // namespace

// The console's own line that removes photos still holding the bytes that reached the PC does
// in mksh, dash and busybox sh what it does on the fake, on a handheld with md5sum, with
// toolbox's md5 alone and with neither: a photo that holds those bytes goes, under a name that
// needs quoting too, one that holds others stays; with neither command every photo stays and
// the console learns that the handheld could not compare them. It prints the same answers.
TEST(FakeShellAgainstRealShells, TheConsolesPhotoRemovalDoesInTheRealShellsWhatItDoesOnTheFake)
{
    RealShells shells = MakeShells();
    ASSERT_EQ(Missing(shells), "");
    Bench bench(shells, 0);
    PumpingUi ui;
    AdbSettings settings;
    settings.Program = FakeAdbHome::Program().string();
    AdbClient adb(settings, ui);
    const std::string images = "/sdcard/Lumo/images/";
    const Tree tree{{"sdcard", {'d', ""}},
                    {"sdcard/Lumo", {'d', ""}},
                    {"sdcard/Lumo/images", {'d', ""}},
                    {"sdcard/Lumo/images/shop.jpg", {'f', "as got"}},
                    {"sdcard/Lumo/images/it's my shop.jpg", {'f', "as got"}},
                    {"sdcard/Lumo/images/retaken.jpg", {'f', "taken again"}}};
    const std::vector<DeviceFileDigest> files{{images + "shop.jpg", Md5Hex("as got")},
                                              {images + "it's my shop.jpg", Md5Hex("as got")},
                                              {images + "retaken.jpg", Md5Hex("as got")},
                                              {images + "gone.jpg", Md5Hex("as got")}};
    Tree compared = tree;
    compared.erase("sdcard/Lumo/images/shop.jpg");
    compared.erase("sdcard/Lumo/images/it's my shop.jpg");
    struct Expected {
        Digests digests;
        Tree left;
        std::vector<bool> exists;
        std::vector<bool> uncompared;
    };
    const std::vector<Expected> table{
        {Digests::Md5sum, compared, {false, false, true, false}, {false, false, false, false}},
        {Digests::Md5, compared, {false, false, true, false}, {false, false, false, false}},
        {Digests::Neither, tree, {true, true, true, false}, {true, true, true, false}},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(Describe(expected.digests));
        bench.Prepare(tree, expected.digests);
        shells.Fake().ClearLog();
        const DeviceFilesLeft left = adb.ShellRemoveUnchanged(bench.Serial(), files);
        ASSERT_TRUE(left.known) << left.failure;
        EXPECT_EQ(left.exists, expected.exists);
        EXPECT_EQ(left.uncompared, expected.uncompared);
        EXPECT_EQ(Describe(Snapshot(bench.Device())), Describe(expected.left));
        const std::vector<std::vector<std::string>> log = shells.Fake().Log();
        ASSERT_EQ(log.size(), 1u);
        const Line line = LoggedLine(log.front(), bench.RealRoot());
        const Outcome fake = bench.Fake(tree, line, expected.digests);
        for (const RealShell& shell : shells.All()) {
            EXPECT_EQ(Describe(bench.Real(Handheld(shell, expected.digests), tree, line)), Describe(fake))
                << shell.name << "\nline: " << line.Real();
        }
    }
    fs::remove(shells.Fake().Folder() / "refuse");
}
