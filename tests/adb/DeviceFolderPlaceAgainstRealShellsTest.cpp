// Where the console places a device folder (LocateDeviceFolder through the fake adb) checked
// against where the storage puts it: "mkdir -p FOLDER && cd -P FOLDER && pwd -P" run by real
// shells (mksh with toybox's commands, busybox sh with busybox's) on the same generated tree
// in a plain folder. Each case lays a random storage below /sdcard (folders, files, relative
// links to folders, to files and to nothing, some names differing only in case) and writes
// a random spelling of a folder and of the folder it may lie in (names there and not there,
// ".", "..", also after a link or a name not made yet, "//", a closing "/"). The console either
// agrees with the real shell (the folder, whether it lies in the other, the folders mkdir -p
// makes on its way) or refuses; it refuses where the real shell fails, and otherwise only
// where it cannot know (a link that leads nowhere now, past a folder made on the way). On a
// storage that ignores case, which no plain folder here does, the fake handheld's own storage
// stands for it (the fake's walk and mkdir -p are checked against the real shells by
// FakeShellAgainstRealShellsTest): there the console's folder must be the one the spelling
// reaches once made.
#include "GeneratedStorage.h"
#include "PumpingUi.h"
#include "RealShells.h"
#include "SeededRandom.h"
#include "SideBySideCases.h"
#include "foundation/text/AsciiCase.h"
#include "sync/transfer/DeviceFolderPlace.h"
#include "sync/transfer/DeviceShellQuote.h"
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
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::test;

namespace {

constexpr std::uint64_t kSeed = 20240907;
constexpr int kCases = 600;

// Each thing a failure shows has its Describe; the storage's is shared.
using drovetta::test::Describe;

size_t Depth(const std::string& path)
{
    return static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
}

// The folders below `root`, as device paths.
std::set<std::string> Folders(const fs::path& root)
{
    std::set<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (fs::is_directory(entry.symlink_status())) {
            folders.insert("/" + entry.path().lexically_relative(root).generic_string());
        }
    }
    return folders;
}

const std::vector<std::string> kNames = {"a", "A", "b", "db", "Db", "x", "my dir", "it's"};

bool Taken(const Tree& tree, const std::string& path, bool ignoresCase)
{
    if (tree.count(path) != 0) {
        return true;
    }
    for (const auto& [existing, node] : tree) {
        if (ignoresCase && Parent(existing) == Parent(path) && AsciiLower(existing) == AsciiLower(path)) {
            return true;
        }
    }
    return false;
}

// A random storage below /sdcard. A link's target lies no higher than the link, so that a
// spelling whose ".." never climbs above /sdcard as written never leads above it either. On a
// storage that ignores case no folder holds two names that differ only in case.
Tree MakeTree(SeededRandom& random, bool ignoresCase)
{
    Tree tree{{"sdcard", {'d', ""}}};
    std::vector<std::string> folders{"sdcard"};
    const auto freeName = [&](std::string& path) {
        const std::string& folder = random.Pick(folders);
        path = Join(folder, random.Pick(kNames));
        return Depth(folder) < 3 && !Taken(tree, path, ignoresCase);
    };
    std::string path;
    for (size_t i = 2 + random.Below(6); i > 0; --i) {
        if (freeName(path)) {
            tree[path] = {'d', ""};
            folders.push_back(path);
        }
    }
    for (size_t i = random.Below(3); i > 0; --i) {
        if (freeName(path)) {
            // Every file holds the same bytes: where a folder is made never reads them.
            tree[path] = {'f', "file"};
        }
    }
    for (size_t i = 1 + random.Below(4); i > 0; --i) {
        if (!freeName(path)) {
            continue;
        }
        std::vector<std::string> targets;
        for (const auto& [existing, node] : tree) {
            if (Depth(existing) >= Depth(path) && existing != path) {
                targets.push_back(existing);
            }
        }
        if (targets.empty()) {
            continue;
        }
        std::string target = random.Pick(targets);
        if (random.Chance(25)) {
            target = Join(target, "gone");
        }
        tree[path] = {'l', fs::path(target).lexically_relative(Parent(path)).generic_string()};
    }
    return tree;
}

std::string TurnCase(std::string name)
{
    for (char& c : name) {
        c = std::isupper(static_cast<unsigned char>(c))
                ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// A spelling of a folder below /sdcard, written while walking the storage as mkdir -p would
// (a name not there is taken as made), so that its names are mostly those it meets. `ends`
// collects where the walk has been, for a folder the other may lie in.
std::string Spelling(SeededRandom& random, Tree tree, bool turnCase, std::vector<std::string>& ends)
{
    std::string path = "/sdcard";
    std::optional<std::string> at = "sdcard";
    size_t depth = 0;
    for (size_t i = 1 + random.Below(6); i > 0; --i) {
        path += random.Chance(8) ? "//" : "/";
        std::string name;
        if (random.Chance(10)) {
            name = ".";
        } else if (depth > 0 && random.Chance(20)) {
            name = "..";
            --depth;
        } else {
            std::vector<std::string> inside;
            for (const auto& [existing, node] : tree) {
                if (at && Parent(existing) == *at) {
                    inside.push_back(existing.substr(at->size() + 1));
                }
            }
            name = inside.empty() || random.Chance(25) ? random.Pick(std::vector<std::string>{"new", "nothere", "Db"})
                                                       : random.Pick(inside);
            if (turnCase && random.Chance(25)) {
                name = TurnCase(name);
            }
            ++depth;
        }
        path += name;
        if (!at) {
            continue;
        }
        const std::optional<std::string> next = Follow(tree, Join(*at, name));
        if (!next && name != "." && name != ".." && tree.count(Join(*at, name)) == 0) {
            tree[Join(*at, name)] = {'d', ""};
            at = Join(*at, name);
        } else {
            at = next;
        }
        if (at) {
            ends.push_back("/" + *at);
        }
    }
    return path + (random.Chance(15) ? "/" : "");
}

// A generated case: its storage, the folder and the folder it may lie in.
struct Case {
    int number = 0;
    bool ignoresCase = false;
    Tree tree;
    std::string folder;
    std::string within;

    Case(int n, bool ignores) : number(n), ignoresCase(ignores)
    {
        SeededRandom random(kSeed + static_cast<std::uint64_t>(n) * 2 + (ignores ? 1 : 0));
        tree = MakeTree(random, ignoresCase);
        std::vector<std::string> ends;
        folder = Spelling(random, tree, ignoresCase, ends);
        const size_t cut = folder.find('/', 1 + random.Below(folder.size()));
        if (random.Chance(35) && cut != std::string::npos) {
            within = folder.substr(0, cut);
        } else if (random.Chance(50) && !ends.empty()) {
            within = random.Pick(ends);
        } else {
            std::vector<std::string> unused;
            within = Spelling(random, tree, ignoresCase, unused);
        }
        if (ignoresCase && random.Chance(30)) {
            within = TurnCase(within);
        }
    }

    std::string Text() const
    {
        return "seed " + std::to_string(kSeed) + ", case " + std::to_string(number) +
               (ignoresCase ? " (storage ignores case)" : "") + " (DROVETTA_PLACE_CASE=" + std::to_string(number) +
               " replays it alone)\nfolder: " + folder + "\nwithin: " + within + "\nstorage:\n" + Describe(tree, false);
    }
};

std::string Describe(const DeviceFolderPlace& place)
{
    std::string made;
    for (const MadeDeviceFolder& folder : place.made) {
        made += " " + folder.physical + (folder.inside ? " (in: " + *folder.inside + ")" : "");
    }
    return std::string("console: ") + (place.known ? "known" : "not known") +
           (place.placeable ? ", placeable" : ", refused") + ", " + place.physical +
           (place.inside ? ", inside \"" + *place.inside + "\"" : ", outside") + ", made:" + made +
           (place.failure.empty() ? "" : ", " + place.failure) + "\n";
}

// Where a real shell puts a folder once made: the folder, and the folders it made.
struct RealPlace {
    std::optional<std::string> physical;
    std::set<std::string> made;
};

// mksh with toybox and busybox sh with busybox, each with mkdir, and the fake adb's home.
RealShells MakeShells()
{
    return RealShells(
        "folder-place",
        {{"mksh with toybox", {"mksh", "-c"}, "toybox"}, {"busybox with busybox", {"busybox", "sh", "-c"}, "busybox"}},
        {"mkdir"});
}

class Bench {
public:
    Bench(RealShells& shells, int number)
        : m_shells(shells), m_serial("PLACE" + std::to_string(number)),
          m_realRoot(shells.Scratch() / ("real" + std::to_string(number))),
          m_adb(AdbSettings{FakeAdbHome::Program().string(), 20}, m_ui)
    {
        m_device = shells.Fake().AddDevice(m_serial);
    }

    // The console's place, on the fake handheld laid with the case's storage.
    DeviceFolderPlace Console(const Case& c, bool statusZero)
    {
        Lay(m_device, c.tree);
        fs::remove(m_device.string() + ".keeps-case");
        fs::remove(m_device.string() + ".status-0");
        if (!c.ignoresCase) {
            m_shells.Fake().StorageKeepsCase(m_serial);
        }
        if (statusZero) {
            m_shells.Fake().ShellStatusAlwaysZero(m_serial);
        }
        return LocateDeviceFolder(m_adb, m_serial, c.folder, c.within);
    }

    // "mkdir -p FOLDER && cd -P FOLDER && pwd -P" in a real shell, on a fresh tree.
    RealPlace Real(const RealShell& shell, const Tree& tree, const std::string& folder)
    {
        Lay(m_realRoot, tree);
        const std::set<std::string> before = Folders(m_realRoot);
        const std::string at = DeviceShellQuote(m_realRoot.string() + folder);
        const ProcessResult result =
            m_shells.Run(shell, "mkdir -p " + at + " && cd -P " + at + " && pwd -P", m_realRoot);
        RealPlace place;
        std::string line = result.output.substr(0, result.output.find('\n'));
        if (result.Succeeded() && line.rfind(m_realRoot.string() + "/", 0) == 0) {
            place.physical = line.substr(m_realRoot.string().size());
        }
        for (const std::string& made : Folders(m_realRoot)) {
            if (before.count(made) == 0) {
                place.made.insert(made);
            }
        }
        return place;
    }

    // On the fake handheld that ignores case: after "mkdir -p" of the spelling, whether it
    // names the folder the console placed it in ("test A -ef B") and the console's folders
    // made are there; then, after "mkdir -p" of the other spelling too, whether the folder is
    // that one or one below it exactly where the console says so.
    std::string CheckOnFake(const Case& c, const DeviceFolderPlace& place, const DeviceFolderPlace& within)
    {
        const auto q = [](const std::string& path) { return DeviceShellQuote(path); };
        std::vector<std::string> line{"shell", "mkdir",     "-p",  q(c.folder),      "&&",
                                      "test",  q(c.folder), "-ef", q(place.physical)};
        for (const MadeDeviceFolder& made : place.made) {
            line.insert(line.end(), {"&&", "test", "-d", q(made.physical)});
        }
        line.insert(line.end(),
                    {"&&", "mkdir", "-p", q(c.within), "&&", "test", q(c.within), "-ef", q(within.physical)});
        if (place.inside) {
            line.insert(line.end(), {"&&", "test", q(c.within + "/" + *place.inside), "-ef", q(c.folder)});
        } else {
            for (std::string above = place.physical; !above.empty(); above = above.substr(0, above.rfind('/'))) {
                line.insert(line.end(), {"&&", "test", "!", q(above), "-ef", q(c.within)});
            }
        }
        line.insert(line.end(), {"&&", "echo", "agrees"});
        const std::string said = RunOnFake(line);
        return said == "agrees\n" ? std::string() : "on the fake handheld: " + said;
    }

    // On the fake handheld: whether "mkdir -p" of the spelling fails to make a folder there.
    bool FailsOnFake(const std::string& folder)
    {
        const std::string at = DeviceShellQuote(folder);
        return RunOnFake({"shell", "mkdir", "-p", at, "&&", "test", "-d", at, "&&", "echo", "made"}) != "made\n";
    }

    std::string RunOnFake(const std::vector<std::string>& line)
    {
        std::vector<std::string> argv{FakeAdbHome::Program().string(), "-s", m_serial};
        argv.insert(argv.end(), line.begin(), line.end());
        const ProcessResult result = RunProgram(argv);
        return result.output + result.errorOutput;
    }

private:
    RealShells& m_shells;
    std::string m_serial;
    fs::path m_device;
    fs::path m_realRoot;
    PumpingUi m_ui;
    AdbClient m_adb;
};

// Runs `count` cases (or the one DROVETTA_PLACE_CASE names) on a few benches side by side;
// `check` gives what is wrong with a case, "" when nothing. The first few wrong ones come back.
std::map<int, std::string> CheckCases(RealShells& shells, int count, bool ignoresCase,
                                      const std::function<std::string(Bench&, const Case&)>& check)
{
    return CheckCasesSideBySide(
        "DROVETTA_PLACE_CASE", count,
        [&](int i) { return std::make_unique<Bench>(shells, i + (ignoresCase ? 10 : 0)); },
        [ignoresCase](const Bench&, int number) { return Case(number, ignoresCase); }, check);
}

// Where the console may refuse although the real shell made the folder: a link on the way that
// leads nowhere now, past a folder made on the way (whether it leads to that folder is not
// read), or a folder whose letter case rule cannot be asked (it holds no name with a letter).
bool CannotKnow(const DeviceFolderPlace& place)
{
    return !place.known && (place.failure.find("leads to a folder once") != std::string::npos ||
                            place.failure.find("holds a name with a letter that is there") != std::string::npos);
}

} // namespace

// A storage that keeps case: the console's place is the real shells' (mksh with toybox and
// busybox sh with busybox agree here), with and without an older adb's merged output.
TEST(DeviceFolderPlaceAgainstRealShells, TheConsolePlacesAFolderWhereTheRealShellsMakeIt)
{
    RealShells shells = MakeShells();
    ASSERT_EQ(shells.Missing(), "");
    std::mutex lock;
    int notKnown = 0;
    // What the cases came to, to see that the generator reaches each kind.
    std::map<std::string, int> kinds;
    const std::map<int, std::string> failures = CheckCases(shells, kCases, false, [&](Bench& bench, const Case& c) {
        std::map<std::string, RealPlace> reals;
        for (const RealShell& shell : shells.All()) {
            reals[shell.name] = bench.Real(shell, c.tree, c.folder);
        }
        const RealPlace& real = reals.begin()->second;
        const RealPlace within = bench.Real(shells.All().front(), c.tree, c.within);
        std::string wrong;
        for (const auto& [name, place] : reals) {
            if (place.physical != real.physical || place.made != real.made) {
                wrong += "the real shells disagree: " + name + " " + place.physical.value_or("fails") + "\n";
            }
        }
        std::optional<std::string> inside;
        if (real.physical && within.physical) {
            const std::string outer = *within.physical == "/" ? "" : *within.physical;
            if (*real.physical == *within.physical) {
                inside = "";
            } else if (real.physical->rfind(outer + "/", 0) == 0) {
                inside = real.physical->substr(outer.size() + 1) + "/";
            }
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            ++kinds[!real.physical || !within.physical ? "refused (mkdir -p fails)"
                    : !real.made.empty()               ? "placed through folders made"
                    : inside                           ? "placed in the other folder"
                                                       : "placed outside the other folder"];
        }
        for (const bool statusZero : {false, true}) {
            const DeviceFolderPlace place = bench.Console(c, statusZero);
            const std::string what = std::string(statusZero ? "(no shell protocol) " : "") + Describe(place) +
                                     "real: " + real.physical.value_or("fails") + ", within " +
                                     within.physical.value_or("fails") + "\n";
            const bool refused = !place.known || !place.placeable;
            if (!real.physical || !within.physical) {
                wrong += refused ? "" : "made where the real shell fails: " + what;
                continue;
            }
            if (refused) {
                if (CannotKnow(place)) {
                    const std::lock_guard<std::mutex> hold(lock);
                    ++notKnown;
                } else {
                    wrong += "refused where the real shell makes it: " + what;
                }
                continue;
            }
            std::set<std::string> made;
            for (const MadeDeviceFolder& folder : place.made) {
                made.insert(folder.physical);
            }
            if (place.physical != *real.physical || place.inside != inside || made != real.made) {
                wrong += "placed elsewhere: " + what;
            }
        }
        return wrong;
    });
    for (const auto& [number, failure] : failures) {
        ADD_FAILURE() << failure;
    }
    for (const auto& [kind, count] : kinds) {
        std::cout << count << " cases " << kind << "\n";
    }
    std::cout << notKnown << " refusals where the place cannot be known\n";
}

// A storage that ignores case, names spelt in other cases: the folder the console placed is
// the one each spelling reaches once made, and it lies in the other folder exactly when the
// console says so.
TEST(DeviceFolderPlaceAgainstRealShells, OnAStorageThatIgnoresCaseTheFolderIsTheOneTheSpellingReaches)
{
    RealShells shells = MakeShells();
    ASSERT_EQ(shells.Missing(), "");
    const std::map<int, std::string> failures = CheckCases(shells, kCases / 2, true, [&](Bench& bench, const Case& c) {
        const DeviceFolderPlace place = bench.Console(c, false);
        if (!place.known || !place.placeable) {
            // A refusal stands where mkdir -p fails, or where the place cannot be known.
            if (CannotKnow(place) || bench.FailsOnFake(c.folder)) {
                return std::string();
            }
            bench.Console(c, false);
            return bench.FailsOnFake(c.within) ? std::string() : "refused where mkdir -p makes it: " + Describe(place);
        }
        Case within = c;
        within.folder = c.within;
        const DeviceFolderPlace outer = bench.Console(within, false);
        // The other folder alone may be refused where the first one made leads a link to it.
        if (!outer.known || !outer.placeable) {
            return std::string();
        }
        const std::string wrong = bench.CheckOnFake(c, place, outer);
        return wrong.empty() ? wrong : Describe(place) + wrong;
    });
    for (const auto& [number, failure] : failures) {
        ADD_FAILURE() << failure;
    }
}
