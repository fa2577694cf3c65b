// Two SENDs in a row of one device section (DeviceDatabaseSwap), judged by what the handheld
// holds after each of them, on generated storages and spellings of the add-on's folder: the
// storage has folders, files, links inside and outside databases/ (to ".", "..", a sibling, a
// folder elsewhere, by an absolute path, to nothing), sometimes databases/ itself a link, the
// console's own folder names, the handheld's own add-on where the spelling leads. After a SEND
// that finishes, the real shell opens the add-on's folder as written: it holds the new add-on
// (a type-1 salesman's send) or the kept one (a type-3 salesman's, which sends none), and
// databases/ holds the new database. A SEND that fails leaves the handheld exactly as it was.
// The handheld's shell is a real one (mksh with toybox, busybox sh with busybox, with and
// without an older adb's merged output) on this machine's own file system; the fake handheld
// runs the same cases and must leave what the real one leaves. A storage that ignores letter
// case runs on the fake handheld alone.
#include "GeneratedStorage.h"
#include "PumpingUi.h"
#include "RealShells.h"
#include "SeededRandom.h"
#include "SideBySideCases.h"
#include "foundation/text/AsciiCase.h"
#include "sync/transfer/DeviceDatabaseSwap.h"
#include "sync/transfer/DeviceShellQuote.h"
#include "tests/fixtures/fake_adb/FakeAdbHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::test;

namespace {

using drovetta::test::Describe;

constexpr std::uint64_t kSeed = 20261214;
// Cases of each part; the parts run as shards side by side.
constexpr int kCasesPerPart = 150;
constexpr int kParts = 4;

const char* const kAddOn = "Lumodroidaddson.DB";
const char* const kDatabase = "LumoDROID.db";
// The section's PathIn below the device's "/", and the key of its databases folder.
const char* const kRoot = "/sdcard/Lumo/";
const char* const kFolder = "sdcard/Lumo/databases";
// The send's own names beside databases/ and in it.
const std::vector<std::string> kWorking = {"databases.sending", "databases.replaced", "databases.kept-1"};
const char* const kMark = ".drovetta-send";

size_t Depth(const std::string& path)
{
    return static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
}

std::string TurnCase(const std::string& name)
{
    return AsciiLower(name) == name ? AsciiUpper(name) : AsciiLower(name);
}

// A random storage below /sdcard. `ignoresCase`: no folder holds two names that differ only in
// case.
Tree MakeTree(SeededRandom& random, bool ignoresCase)
{
    Tree tree{{"sdcard", {'d', ""}}, {"sdcard/Lumo", {'d', ""}}, {"sdcard/Other", {'d', ""}}};
    const auto taken = [&](const std::string& path) {
        for (const auto& [existing, node] : tree) {
            if (existing == path ||
                (ignoresCase && Parent(existing) == Parent(path) && AsciiLower(existing) == AsciiLower(path))) {
                return true;
            }
        }
        return false;
    };
    // databases/: a folder, a link to a folder elsewhere, or none yet.
    const size_t kind = random.Below(100);
    if (kind < 60) {
        tree[kFolder] = {'d', ""};
        tree[std::string(kFolder) + "/LumoDroid.db"] = {'f', "own database"};
    } else if (kind < 82) {
        const std::string target = random.Chance(60) ? "sdcard/Lumo/dbreal" : "sdcard/Other/db";
        tree[target] = {'d', ""};
        tree[target + "/LumoDroid.db"] = {'f', "own database"};
        tree[kFolder] = {'l', random.Chance(30) ? "/" + target
                                                : fs::path(target).lexically_relative("sdcard/Lumo").generic_string()};
    }
    const auto folders = [&] {
        std::vector<std::string> found;
        for (const auto& [path, node] : tree) {
            if (node.kind == 'd' && Depth(path) < 4) {
                found.push_back(path);
            }
        }
        return found;
    };
    // Folders, often in databases/, some with the console's own names.
    const std::vector<std::string> folderNames = {"app", "x", "addon", "sub", "Databases", "databases.kept-1"};
    for (size_t i = random.Below(6); i > 0; --i) {
        const std::string path = Join(random.Pick(folders()), random.Pick(folderNames));
        if (!taken(path)) {
            tree[path] = {'d', ""};
        }
    }
    // Files in the way.
    for (size_t i = random.Below(3); i > 0; --i) {
        const std::string path = Join(random.Pick(folders()), random.Pick(std::vector<std::string>{"x", "app", "sub"}));
        if (!taken(path)) {
            tree[path] = {'f', "a file"};
        }
    }
    // Links, half of them in databases/ when it is a folder: to ".", "..", a folder beside,
    // one elsewhere (relative or by an absolute path), or nothing.
    const std::vector<std::string> linkNames = {"dself", "up", "sib", "other", "abs", "gone"};
    for (size_t i = random.Below(4); i > 0; --i) {
        std::vector<std::string> places = folders();
        if (tree.count(kFolder) && tree.at(kFolder).kind == 'd' && random.Chance(50)) {
            places = {kFolder};
        }
        const std::string folder = random.Pick(places);
        const std::string path = Join(folder, random.Pick(linkNames));
        if (taken(path)) {
            continue;
        }
        // A folder, or now and then another link (a way through links in a row).
        std::vector<std::string> targets;
        for (const auto& [existing, node] : tree) {
            if (Depth(existing) >= 1 && Depth(existing) < 4 && existing != path &&
                (node.kind == 'd' || (node.kind == 'l' && random.Chance(50)))) {
                targets.push_back(existing);
            }
        }
        std::string target = random.Pick(targets);
        const size_t how = random.Below(10);
        if (how == 0) {
            tree[path] = {'l', "."};
        } else if (how == 1 && Depth(folder) >= 1) {
            // (Never above /sdcard, which on this machine is the test's own folder.)
            tree[path] = {'l', ".."};
        } else if (how == 2) {
            tree[path] = {'l', "/" + target};
        } else if (how == 3) {
            tree[path] = {'l', "nowhere"};
        } else {
            tree[path] = {'l', fs::path(target).lexically_relative(folder).generic_string()};
        }
    }
    return tree;
}

// A spelling of the add-on's folder, mostly from the section's folder, written while walking
// the storage so that its names are mostly those it meets: names there and not there, the
// console's own, another case, ".", "..", "//".
std::string Spelling(SeededRandom& random, Tree tree, bool turnCase)
{
    const bool fromRoot = random.Chance(90);
    std::string path = fromRoot ? "/sdcard/Lumo" : "/sdcard";
    std::optional<std::string> at = fromRoot ? "sdcard/Lumo" : "sdcard";
    std::vector<std::string> names = {"databases", "nothere", "app", "x", "addon"};
    names.insert(names.end(), kWorking.begin(), kWorking.end());
    names.push_back(kMark);
    for (size_t i = 1 + random.Below(4); i > 0; --i) {
        path += random.Chance(8) ? "//" : "/";
        std::string name;
        if (random.Chance(8)) {
            name = ".";
        } else if (at && Depth(*at) >= 1 && random.Chance(14)) {
            // ".." never climbs above /sdcard, which on this machine is the test's own folder.
            name = "..";
        } else {
            std::vector<std::string> inside;
            for (const auto& [existing, node] : tree) {
                if (at && Parent(existing) == *at) {
                    inside.push_back(existing.substr(at->size() + 1));
                }
            }
            name = inside.empty() || random.Chance(30) ? random.Pick(names) : random.Pick(inside);
            if (turnCase && random.Chance(20)) {
                name = TurnCase(name);
            }
        }
        path += name;
        if (!at || name == "." || name == "..") {
            at = at && name == ".." ? std::optional<std::string>(Parent(*at)) : at;
            continue;
        }
        // A name not there is made by mkdir -p; a file or a link to nothing stops the way.
        const std::string key = Join(*at, name);
        at = Follow(tree, key);
        if (!at && tree.count(key) == 0 && tree.count(Parent(key)) && tree.at(Parent(key)).kind == 'd') {
            tree[key] = {'d', ""};
            at = key;
        }
    }
    return path + "/";
}

// A generated case: its storage, with the handheld's own add-on where the spelling leads (now).
struct Case {
    int number = 0;
    bool ignoresCase = false;
    Tree tree;
    std::string spelt;

    Case(int n, bool ignores) : number(n), ignoresCase(ignores)
    {
        SeededRandom random(kSeed + static_cast<std::uint64_t>(n) * 2 + (ignores ? 1 : 0));
        tree = MakeTree(random, ignoresCase);
        spelt = Spelling(random, tree, ignoresCase);
        const std::optional<std::string> folder = Follow(tree, spelt.substr(1));
        if (folder && tree.count(*folder) && tree.at(*folder).kind == 'd' && random.Chance(60)) {
            tree[Join(*folder, kAddOn)] = {'f', "own add-on"};
            if (random.Chance(40)) {
                tree[Join(*folder, std::string(kAddOn) + "-wal")] = {'f', "own add-on wal"};
            }
        }
    }

    std::string Text() const
    {
        return "seed " + std::to_string(kSeed) + ", case " + std::to_string(number) +
               (ignoresCase ? " (storage ignores case)" : "") + " (DROVETTA_SWAP_CASE=" + std::to_string(number) +
               " replays it alone)\nadd-on folder: " + spelt + "\nstorage:\n" + Describe(tree);
    }
};

// A way no send may refuse: made as written, through no link, no folder of the send's own and
// no mark, on a storage whose databases/ is no link.
bool Plain(const Tree& tree, const std::string& spelt)
{
    WayTrace way;
    if (!FollowMade(tree, spelt, way) || !way.links.empty() || (tree.count(kFolder) && tree.at(kFolder).kind == 'l')) {
        return false;
    }
    for (const std::string& visited : way.visited) {
        for (const std::string& working : kWorking) {
            if (AsciiLower(visited).rfind(AsciiLower("sdcard/Lumo/" + working), 0) == 0) {
                return false;
            }
        }
        if (AsciiLower(visited).find(AsciiLower(kMark)) != std::string::npos) {
            return false;
        }
    }
    return true;
}

// What a run of two SENDs left after each, and whether each finished.
struct Outcome {
    std::vector<bool> finished;
    std::vector<Tree> trees;
    std::vector<std::string> failures;
    // (The fake handheld's links to device paths are relative.)
    bool operator==(const Outcome& other) const
    {
        const auto relative = [](const std::vector<Tree>& trees) {
            std::vector<Tree> made;
            for (const Tree& tree : trees) {
                made.push_back(WithRelativeLinks(tree));
            }
            return made;
        };
        return finished == other.finished && relative(trees) == relative(other.trees);
    }
};

std::string Describe(const Outcome& run)
{
    std::string text;
    for (size_t i = 0; i < run.finished.size(); ++i) {
        text += "SEND " + std::to_string(i + 1) + (run.finished[i] ? " finished" : " failed: " + run.failures[i]) +
                ", left:\n" + Describe(run.trees[i]);
    }
    return text;
}

// The handheld a run acts on: a real shell on a folder of this machine, or the fake handheld.
class Handheld {
public:
    // A handheld whose shell is `shell` on the folder `root`; without `shell`, the fake one.
    Handheld(RealShells& shells, std::string serial, const RealShell* shell, fs::path root, bool ignoresCase = false)
        : m_shells(shells), m_serial(std::move(serial)), m_shell(shell), m_root(std::move(root)),
          m_adb(AdbSettings{FakeAdbHome::Program().string(), 20}, m_ui)
    {
        if (shell) {
            std::vector<std::string> start{"/usr/bin/env", "-i", "PATH=" + shell->commands.string(), "LC_ALL=C"};
            start.insert(start.end(), shell->start.begin(), shell->start.end());
            shells.Fake().RealShellDevice(m_serial, start);
            m_prefix = m_root.string();
        } else {
            m_root = shells.Fake().AddDevice(m_serial);
            if (!ignoresCase) {
                shells.Fake().StorageKeepsCase(m_serial);
            }
        }
    }

    void Lay(const Tree& tree, bool statusZero)
    {
        test::Lay(m_root, tree, m_prefix);
        const fs::path marker = m_shells.Fake().Folder() / "devices" / (m_serial + ".status-0");
        fs::remove(marker);
        if (statusZero) {
            m_shells.Fake().ShellStatusAlwaysZero(m_serial);
        }
    }
    Tree Snapshot() const { return test::Snapshot(m_root, m_prefix); }

    // The bytes at the device path as written, when it is a file there.
    std::optional<std::string> Opens(const std::string& devicePath)
    {
        const std::string path = m_prefix + devicePath;
        if (m_shell) {
            const std::string quoted = DeviceShellQuote(path);
            const ProcessResult result = m_shells.Run(*m_shell, "test -f " + quoted + " && cat " + quoted, "/");
            return result.Succeeded() ? std::optional<std::string>(result.output) : std::nullopt;
        }
        const fs::path pulled = m_shells.Scratch() / ("pulled-" + m_serial);
        fs::remove_all(pulled);
        const ProcessResult result = m_adb.Pull(m_serial, path, pulled.string());
        if (!result.Succeeded() || !fs::is_regular_file(pulled)) {
            return std::nullopt;
        }
        return ReadWholeFile(pulled);
    }

    // One SEND of the section: everything asked, then the swap; "" when it finished.
    std::optional<std::string> Send(const std::string& spelt, const fs::path& pcDatabase, const fs::path& pcAddOn)
    {
        DevicePathSet section;
        section.PathIn = m_prefix + kRoot;
        section.PathAddonOut = m_prefix + spelt;
        DeviceDatabaseSwap swap(m_adb, m_ui, m_serial, section, kAddOn);
        if (swap.Prepare() && swap.Send(pcDatabase.string(), kDatabase, pcAddOn.string())) {
            return std::nullopt;
        }
        return swap.Failure().empty() ? "(no reason)" : swap.Failure();
    }

private:
    RealShells& m_shells;
    std::string m_serial;
    const RealShell* m_shell;
    fs::path m_root;
    std::string m_prefix;
    PumpingUi m_ui;
    AdbClient m_adb;
};

// The files below a key of a tree, by their paths below it.
std::map<std::string, std::string> FilesUnder(const Tree& tree, const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& [path, node] : tree) {
        if (node.kind == 'f' && path.rfind(folder + "/", 0) == 0) {
            files[path.substr(folder.size() + 1)] = node.data;
        }
    }
    return files;
}

// Runs two SENDs of a type-1 (`addOnGoes`) or type-3 salesman on `handheld` laid with the
// case's storage, and says what is wrong after each.
Outcome TwoSends(Handheld& handheld, const Case& c, bool addOnGoes, bool statusZero, const fs::path& pc,
                 std::string& wrong)
{
    handheld.Lay(c.tree, statusZero);
    Outcome run;
    for (int send = 1; send <= 2; ++send) {
        const std::string tag = std::to_string(c.number) + "-" + std::to_string(send);
        const fs::path database = pc / (std::string(kDatabase));
        const fs::path addOn = pc / kAddOn;
        WriteWholeFile(database, "new database " + tag);
        WriteWholeFile(addOn, "new add-on " + tag);
        const Tree before = handheld.Snapshot();
        const std::optional<std::string> kept = handheld.Opens(c.spelt + kAddOn);
        const std::optional<std::string> failure = handheld.Send(c.spelt, database, addOnGoes ? addOn : fs::path());
        const Tree after = handheld.Snapshot();
        run.finished.push_back(!failure);
        run.failures.push_back(failure.value_or(""));
        run.trees.push_back(after);
        const std::string which = "SEND " + std::to_string(send) + (addOnGoes ? " (type 1)" : " (type 3)") + ": ";
        if (failure) {
            if (after != before) {
                wrong += which + "failed (" + *failure + ") and changed the handheld to:\n" + Describe(after);
            } else if (send == 1 && !c.ignoresCase && Plain(c.tree, c.spelt)) {
                wrong += which + "refused a plain way: " + *failure + "\n";
            }
            continue;
        }
        if (handheld.Opens(std::string(kRoot) + "databases/" + kDatabase) != "new database " + tag) {
            wrong += which + "finished, and databases/" + kDatabase + " does not hold the new database\n";
        }
        const std::optional<std::string> opened = handheld.Opens(c.spelt + kAddOn);
        const std::optional<std::string> expected = addOnGoes ? "new add-on " + tag : kept;
        if (opened != expected) {
            wrong += which + "finished, and the add-on's folder as written opens " + opened.value_or("nothing") +
                     " where it should open " + expected.value_or("nothing") + "\n";
        }
        // databases/ holds the new database alone, and the add-on where it lies there.
        for (const auto& [path, bytes] : FilesUnder(after, kFolder)) {
            if (path != kDatabase && path.substr(path.rfind('/') + 1).rfind(kAddOn, 0) != 0) {
                wrong += which + "finished, and databases/ holds " + path + "\n";
            }
        }
        // Nothing of the send is left set aside or waiting.
        for (const auto& [path, node] : after) {
            const std::string name = path.substr(path.rfind('/') + 1);
            const bool addOnAside = name.rfind(kAddOn, 0) == 0 && (name.find(".sending") != std::string::npos ||
                                                                   name.find(".replaced") != std::string::npos);
            if (path == std::string(kFolder) + ".sending" || path == std::string(kFolder) + ".replaced" ||
                path == std::string(kFolder) + "/" + kMark || addOnAside) {
                wrong += which + "finished, and left " + path + "\n";
            }
        }
        if (!wrong.empty()) {
            wrong += "left:\n" + Describe(after);
        }
    }
    return run;
}

// One worker: a real-shell handheld for each shell and the fake one, each on a folder of its own.
struct Bench {
    Bench(RealShells& shells, int number, bool ignoresCase)
        : fake(shells, "SWAPFAKE" + std::to_string(number), nullptr, {}, ignoresCase),
          pc(shells.Scratch() / ("pc" + std::to_string(number)))
    {
        for (const RealShell& shell : shells.All()) {
            real.push_back(std::make_unique<Handheld>(
                shells, "SWAPREAL" + std::to_string(number) + "-" + std::to_string(real.size()), &shell,
                shells.Scratch() / ("real" + std::to_string(number) + "-" + std::to_string(real.size()))));
        }
        fs::create_directories(pc);
    }
    Handheld fake;
    std::vector<std::unique_ptr<Handheld>> real;
    fs::path pc;
};

RealShells MakeShells()
{
    return RealShells(
        "swap",
        {{"mksh with toybox", {"mksh", "-c"}, "toybox"}, {"busybox with busybox", {"busybox", "sh", "-c"}, "busybox"}},
        {"mkdir", "rm", "rmdir", "mv", "cp", "cat", "md5sum"});
}

// How the cases ended, to see that the generator reaches each kind.
struct Tally {
    std::mutex lock;
    std::map<std::string, int> kinds;
    void Count(const Outcome& run, const std::string& what)
    {
        const std::lock_guard<std::mutex> hold(lock);
        for (size_t i = 0; i < run.finished.size(); ++i) {
            std::string kind = run.finished[i] ? "finished" : run.failures[i];
            // The reason without its paths.
            for (const char* reason : {"lies in", "leads into", "goes up out of", "works in", "makes in the new",
                                       "fails on the handheld", "does not lead to", "not known"}) {
                if (!run.finished[i] && kind.find(reason) != std::string::npos) {
                    kind = std::string("refused: ") + reason;
                }
            }
            ++kinds[what + kind];
        }
    }
    void Print()
    {
        for (const auto& [kind, count] : kinds) {
            std::cout << count << " SENDs " << kind << "\n";
        }
    }
};

class DeviceSwapAgainstRealShells : public ::testing::TestWithParam<int> {};

// A storage that keeps case: on each real shell (one case a shell in turn, every other one
// without the shell protocol) and on the fake handheld, two SENDs of each type.
TEST_P(DeviceSwapAgainstRealShells, WhatTheHandheldHoldsAfterTwoSendsIsWhatTheAppOpens)
{
    RealShells shells = MakeShells();
    ASSERT_EQ(shells.Missing(), "");
    Tally tally;
    const int first = GetParam() * kCasesPerPart;
    const std::map<int, std::string> failures = CheckCasesSideBySide(
        "DROVETTA_SWAP_CASE", first + kCasesPerPart,
        [&](int i) { return std::make_unique<Bench>(shells, GetParam() * 10 + i, false); },
        [](const auto&, int number) { return Case(number, false); },
        [&](Bench& bench, const Case& c) {
            if (c.number < first) {
                return std::string();
            }
            std::string wrong;
            const size_t shell = static_cast<size_t>(c.number) % bench.real.size();
            const bool statusZero = c.number % 4 >= 2;
            for (const bool addOnGoes : {true, false}) {
                const Outcome real = TwoSends(*bench.real[shell], c, addOnGoes, statusZero, bench.pc, wrong);
                const Outcome fake = TwoSends(bench.fake, c, addOnGoes, statusZero, bench.pc, wrong);
                tally.Count(real, addOnGoes ? "type 1 " : "type 3 ");
                if (!(fake == real)) {
                    wrong += std::string("the fake handheld left otherwise than ") + shells.All()[shell].name +
                             (addOnGoes ? " (type 1)" : " (type 3)") + ":\nreal:\n" + Describe(real) + "fake:\n" +
                             Describe(fake);
                }
            }
            return wrong.empty()
                       ? wrong
                       : "on " + shells.All()[shell].name + (statusZero ? " (no shell protocol)" : "") + ":\n" + wrong;
        });
    for (const auto& [number, failure] : failures) {
        ADD_FAILURE() << failure;
    }
    tally.Print();
}

INSTANTIATE_TEST_SUITE_P(Parts, DeviceSwapAgainstRealShells, ::testing::Range(0, kParts));

// A storage that ignores case, names spelt in other cases, on the fake handheld (no such
// storage can be made here): the same judgement after each SEND.
TEST(DeviceSwapOnAStorageThatIgnoresCase, WhatTheHandheldHoldsAfterTwoSendsIsWhatTheAppOpens)
{
    RealShells shells = MakeShells();
    Tally tally;
    const std::map<int, std::string> failures = CheckCasesSideBySide(
        "DROVETTA_SWAP_CASE", kCasesPerPart, [&](int i) { return std::make_unique<Bench>(shells, 90 + i, true); },
        [](const auto&, int number) { return Case(number, true); },
        [&](Bench& bench, const Case& c) {
            std::string wrong;
            for (const bool addOnGoes : {true, false}) {
                tally.Count(TwoSends(bench.fake, c, addOnGoes, c.number % 2 == 1, bench.pc, wrong),
                            addOnGoes ? "type 1 " : "type 3 ");
            }
            return wrong;
        });
    for (const auto& [number, failure] : failures) {
        ADD_FAILURE() << failure;
    }
    tally.Print();
}

} // namespace
