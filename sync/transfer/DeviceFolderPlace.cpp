#include "sync/transfer/DeviceFolderPlace.h"

#include "foundation/text/AsciiCase.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace drovetta {

namespace {

// The names of a device path, "//" read as "/".
std::vector<std::string> Names(const std::string& path)
{
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > from) {
            names.push_back(path.substr(from, end - from));
        }
        from = end + 1;
    }
    return names;
}

std::string Joined(const std::vector<std::string>& names, size_t count)
{
    std::string path;
    for (size_t i = 0; i < count; ++i) {
        path += "/" + names[i];
    }
    return path.empty() ? "/" : path;
}

// "sub/" for the names below the first `count` ones, "" when there are none.
std::string Below(const std::vector<std::string>& names, size_t count)
{
    std::string below;
    for (size_t i = count; i < names.size(); ++i) {
        below += names[i] + "/";
    }
    return below;
}

// A name inside the folder of `names`.
std::string PathOf(const std::vector<std::string>& names, const std::string& name)
{
    return Joined(names, names.size()) + (names.empty() ? "" : "/") + name;
}

// One folder on its way to where the storage places it once "mkdir -p" made it: the folder
// reached so far (the names of the deepest one that exists, as the handheld resolved them,
// then those mkdir -p makes below it in turn), and the written names not taken yet.
struct Walk {
    // One step taken (DeviceFolderStep), with the folder it reached.
    struct Step {
        DeviceFolderStep::Kind kind = DeviceFolderStep::Kind::Name;
        std::string name;
        std::vector<std::string> names;
        size_t existing = 0;
        // The handheld resolved the name to itself in another letter case: the name, or a link
        // to a folder of that name beside it? `asked` is the path to ask about.
        std::string asked;
    };

    std::vector<std::string> names;
    // How many of `names`, from the top, exist now; those below them are made.
    size_t existing = 0;
    std::vector<Step> steps;
    std::vector<std::string> left;
    size_t next = 0;
    // A name the handheld said is no folder: what stands there is asked next.
    std::optional<std::string> asking;
    // Why mkdir -p fails on the way; why the place is not known.
    std::string blocked;
    std::string unknown;

    bool Done() const { return next == left.size() || !blocked.empty() || !unknown.empty(); }

    void Make(const std::string& name)
    {
        names.push_back(name);
        steps.push_back({DeviceFolderStep::Kind::Made, name, names, existing, {}});
    }

    // Takes the names that need no question: ".", "..", and any name inside a folder made
    // just now (nothing exists there yet). ".." leaves the folder it follows as the storage
    // does, from where that folder really lies (a folder made is a plain folder), so it is
    // never asked of the handheld's cd, which takes it from the text.
    void TakeUnasked()
    {
        for (; next < left.size(); ++next) {
            const std::string& name = left[next];
            if (name == "..") {
                if (!names.empty()) {
                    names.pop_back();
                }
                existing = std::min(existing, names.size());
                steps.push_back({DeviceFolderStep::Kind::Up, "", names, existing, {}});
            } else if (name == ".") {
                continue;
            } else if (names.size() > existing) {
                Make(name);
            } else {
                return;
            }
        }
    }

    // The folders to ask for: each one deeper, up to the next "..".
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> questions;
        std::vector<std::string> deeper = names;
        for (size_t i = next; i < left.size() && left[i] != ".."; ++i) {
            if (left[i] != ".") {
                deeper.push_back(left[i]);
                questions.push_back(Joined(deeper, deeper.size()));
            }
        }
        return questions;
    }

    // Takes the handheld's answers to Questions(), in order: each folder it resolved is the
    // one reached; at the first that is no folder the walk stops to ask what stands there.
    void Take(const std::vector<std::optional<std::string>>& answers)
    {
        for (const std::optional<std::string>& answer : answers) {
            while (left[next] == ".") {
                ++next;
            }
            if (!answer) {
                asking = PathOf(names, left[next]);
                return;
            }
            const std::vector<std::string> from = std::move(names);
            names = Names(*answer);
            existing = names.size();
            Step step{DeviceFolderStep::Kind::Link, left[next], names, existing, {}};
            // Where the storage put the name itself below the folder it was looked up in, it was
            // no link; where it put a name that differs from it only in letter case there, it
            // may have been one (to a folder of that name beside it), which is asked.
            const bool below =
                names.size() == from.size() + 1 &&
                std::equal(from.begin(), from.end(), names.begin(),
                           [](const std::string& a, const std::string& b) { return AsciiLower(a) == AsciiLower(b); });
            if (below && names.back() == left[next] && std::equal(from.begin(), from.end(), names.begin())) {
                step.kind = DeviceFolderStep::Kind::Name;
            } else if (below && AsciiLower(names.back()) == AsciiLower(left[next])) {
                step.asked = PathOf(from, left[next]);
            }
            steps.push_back(std::move(step));
            ++next;
        }
    }

    // The steps whose kind is still asked about.
    std::vector<Step*> Unsure()
    {
        std::vector<Step*> unsure;
        for (Step& step : steps) {
            if (!step.asked.empty()) {
                unsure.push_back(&step);
            }
        }
        return unsure;
    }

    // What stands at the name asked about: nothing (mkdir -p makes it), something that is no
    // folder (mkdir -p fails there), or a link that leads nowhere now. Such a link fails
    // mkdir -p too, unless a folder made before it on this way is where it leads: that is
    // not known without reading the link.
    void Stand(bool exists, bool link)
    {
        const std::string path = *asking;
        asking.reset();
        if (exists) {
            blocked = path + " is there and is no folder";
        } else if (const auto made =
                       std::find_if(steps.rbegin(), steps.rend(),
                                    [](const Step& step) { return step.kind == DeviceFolderStep::Kind::Made; });
                   link && made != steps.rend()) {
            unknown = "whether the link " + path + " leads to a folder once " +
                      Joined(made->names, made->names.size()) + " is made is not known";
        } else if (link) {
            blocked = path + " is a link that leads to no folder";
        } else {
            Make(left[next]);
            ++next;
        }
    }
};

// Where each folder is placed; none with the reason when the handheld did not answer.
std::optional<std::vector<Walk>> Resolve(AdbClient& adb, const std::string& serial,
                                         const std::vector<std::string>& folders, std::string& failure)
{
    std::vector<Walk> walks;
    for (const std::string& folder : folders) {
        walks.emplace_back();
        walks.back().left = Names(folder);
    }
    // One shell line a round (and one more for what stands where a folder is not); a folder
    // needs another round only after each ".." that leads back to a folder that exists.
    for (;;) {
        // Each folder asked once, however many walks pass through it.
        std::vector<std::string> asked;
        std::vector<std::vector<size_t>> askedFor(walks.size());
        for (size_t i = 0; i < walks.size(); ++i) {
            walks[i].TakeUnasked();
            for (const std::string& question : walks[i].Done() ? std::vector<std::string>{} : walks[i].Questions()) {
                const auto at = std::find(asked.begin(), asked.end(), question);
                askedFor[i].push_back(static_cast<size_t>(at - asked.begin()));
                if (at == asked.end()) {
                    asked.push_back(question);
                }
            }
        }
        if (asked.empty()) {
            return walks;
        }
        const DevicePhysicalPaths found = adb.ShellPhysical(serial, asked);
        if (!found.known) {
            failure = found.failure;
            return std::nullopt;
        }
        // What stands where a folder is not, and whether a name resolved to itself in another
        // case is a link: one more shell line.
        std::vector<std::string> standing;
        std::vector<Walk::Step*> unsure;
        for (size_t i = 0; i < walks.size(); ++i) {
            std::vector<std::optional<std::string>> answers;
            for (const size_t at : askedFor[i]) {
                answers.push_back(found.physical[at]);
            }
            walks[i].Take(answers);
            if (walks[i].asking) {
                standing.push_back(*walks[i].asking);
            }
            for (Walk::Step* step : walks[i].Unsure()) {
                unsure.push_back(step);
            }
        }
        if (standing.empty() && unsure.empty()) {
            continue;
        }
        std::vector<std::string> paths = standing;
        for (const Walk::Step* step : unsure) {
            paths.push_back(step->asked);
        }
        const DeviceEntries entries = adb.ShellEntries(serial, paths);
        if (!entries.known) {
            failure = entries.failure;
            return std::nullopt;
        }
        // (Before Stand, which may add steps.)
        for (size_t i = 0; i < unsure.size(); ++i) {
            const bool link = entries.links[standing.size() + i];
            unsure[i]->kind = link ? DeviceFolderStep::Kind::Link : DeviceFolderStep::Kind::Name;
            unsure[i]->asked.clear();
        }
        size_t at = 0;
        for (Walk& walk : walks) {
            if (walk.asking) {
                walk.Stand(entries.exists[at], entries.links[at]);
                ++at;
            }
        }
    }
}

// Whether folders lie in one folder, `within` (as Resolve placed it), asked of the handheld
// where their names differ from its names only in letter case.
class WithinFolder {
public:
    WithinFolder(AdbClient& adb, std::string serial, const Walk& within)
        : m_adb(adb), m_serial(std::move(serial)), m_within(within)
    {
    }

    // Where the folder `names` (the first `existing` of them exist now) lies in it: "" for
    // the folder itself, "sub/" below it, none outside it. False when the handheld did not
    // answer, `failure` saying why.
    bool Inside(const std::vector<std::string>& names, size_t existing, std::optional<std::string>& inside)
    {
        inside.reset();
        const std::vector<std::string>& outer = m_within.names;
        if (names.size() < outer.size()) {
            return true;
        }
        for (size_t i = 0; i < outer.size();) {
            if (names[i] == outer[i]) {
                ++i;
                continue;
            }
            if (AsciiLower(names[i]) != AsciiLower(outer[i])) {
                return true;
            }
            const bool here = i < existing;
            const bool there = i < m_within.existing;
            if (here != there) {
                // One is found where the other, in the same folder, is not: that folder keeps
                // case.
                return true;
            }
            std::optional<bool> same;
            if (here) {
                // The deepest folder both reach settles every name above it.
                const size_t deepest = std::min({existing, m_within.existing, outer.size()});
                for (size_t k = i; k < deepest; ++k) {
                    if (AsciiLower(names[k]) != AsciiLower(outer[k])) {
                        return true;
                    }
                }
                same = Same(Joined(names, deepest), Joined(outer, deepest));
                i = deepest;
            } else {
                // Both are made, in one folder: a folder made keeps the rule of the folder it
                // is made in, down from the deepest that exists.
                same = IgnoresCase(Joined(names, existing));
                ++i;
            }
            if (!same) {
                return false;
            }
            if (!*same) {
                return true;
            }
        }
        inside = Below(names, outer.size());
        return true;
    }

    const std::string& Failure() const { return m_failure; }

private:
    std::optional<bool> Same(const std::string& a, const std::string& b)
    {
        const auto asked = m_same.find({a, b});
        if (asked != m_same.end()) {
            return asked->second;
        }
        const DevicePathsFound same = m_adb.ShellSameFile(m_serial, a, b);
        if (!same.known) {
            m_failure = same.failure;
            return std::nullopt;
        }
        m_same[{a, b}] = same.exists[0];
        return same.exists[0];
    }

    std::optional<bool> IgnoresCase(const std::string& folder)
    {
        const auto asked = m_ignores.find(folder);
        if (asked != m_ignores.end()) {
            return asked->second;
        }
        const DeviceCaseRule rule = m_adb.ShellIgnoresCase(m_serial, folder);
        if (!rule.known) {
            m_failure = "whether " + folder + " tells letter case apart is not known: " + rule.failure;
            return std::nullopt;
        }
        m_ignores[folder] = rule.ignoresCase;
        return rule.ignoresCase;
    }

    AdbClient& m_adb;
    std::string m_serial;
    const Walk& m_within;
    std::map<std::string, bool> m_ignores;
    std::map<std::pair<std::string, std::string>, bool> m_same;
    std::string m_failure;
};

} // namespace

DeviceFolderPlace LocateDeviceFolder(AdbClient& adb, const std::string& serial, const std::string& folder,
                                     const std::string& within)
{
    DeviceFolderPlace place;
    const std::optional<std::vector<Walk>> walks = Resolve(adb, serial, {folder, within}, place.failure);
    if (!walks) {
        return place;
    }
    const Walk& placed = (*walks)[0];
    const Walk& outer = (*walks)[1];
    for (const Walk* walk : {&placed, &outer}) {
        if (!walk->unknown.empty()) {
            place.failure = walk->unknown;
            return place;
        }
    }
    place.known = true;
    for (const auto& [walk, spelt] : {std::pair{&placed, &folder}, std::pair{&outer, &within}}) {
        if (!walk->blocked.empty()) {
            place.failure = "mkdir -p " + *spelt + " fails on the handheld: " + walk->blocked;
            return place;
        }
    }
    place.physical = Joined(placed.names, placed.names.size());
    place.withinExists = outer.existing == outer.names.size();
    place.withinPhysical = Joined(outer.names, outer.names.size());
    // The folder that holds the other one: where its walk stood before its last name.
    Walk parent;
    if (!outer.steps.empty() && outer.steps.back().kind != DeviceFolderStep::Kind::Up) {
        place.withinIsLink = outer.steps.back().kind == DeviceFolderStep::Kind::Link;
        if (outer.steps.size() > 1) {
            parent.names = outer.steps[outer.steps.size() - 2].names;
            parent.existing = outer.steps[outer.steps.size() - 2].existing;
        }
    }
    place.withinParent = Joined(parent.names, parent.names.size());
    place.withinParentFound = Joined(parent.names, parent.existing);
    WithinFolder inside(adb, serial, outer);
    WithinFolder beside(adb, serial, parent);
    bool answered = inside.Inside(placed.names, placed.existing, place.inside);
    for (size_t i = 0; answered && i < placed.steps.size(); ++i) {
        const Walk::Step& step = placed.steps[i];
        DeviceFolderStep taken{step.kind, step.name, Joined(step.names, step.names.size()), std::nullopt, std::nullopt};
        answered = inside.Inside(step.names, step.existing, taken.inside) &&
                   beside.Inside(step.names, step.existing, taken.besideInside);
        if (step.kind == DeviceFolderStep::Kind::Made) {
            place.made.push_back({taken.physical, taken.inside});
        }
        place.steps.push_back(std::move(taken));
    }
    if (!answered) {
        place.known = false;
        place.failure = !inside.Failure().empty() ? inside.Failure() : beside.Failure();
        return place;
    }
    place.placeable = true;
    return place;
}

} // namespace drovetta
