#include "sync/transfer/DeviceFolderPlace.h"

#include "foundation/text/AsciiCase.h"

#include <algorithm>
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

// One folder on its way to where the handheld places it: the folder reached so far (it
// exists; its names as the handheld resolved them), the names below it that do not exist
// (taken as written), and the written names not taken yet.
struct Walk {
    std::vector<std::string> reached;
    std::vector<std::string> missing;
    std::vector<std::string> left;
    size_t next = 0;

    bool Done() const { return next == left.size(); }

    // Takes the names that need no question: ".", "..", and any name below one that does not
    // exist. ".." leaves the folder it follows as the storage does, from where that folder
    // really lies, so it is never asked of the handheld's cd, which takes it from the text.
    void TakeUnasked()
    {
        for (; next < left.size(); ++next) {
            const std::string& name = left[next];
            if (name == "..") {
                std::vector<std::string>& from = missing.empty() ? reached : missing;
                if (!from.empty()) {
                    from.pop_back();
                }
            } else if (!missing.empty()) {
                missing.push_back(name);
            } else if (name != ".") {
                return;
            }
        }
    }

    // The folders to ask for: each one deeper, up to the next "..".
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> questions;
        std::vector<std::string> names = reached;
        for (size_t i = next; i < left.size() && left[i] != ".."; ++i) {
            if (left[i] != ".") {
                names.push_back(left[i]);
                questions.push_back(Joined(names, names.size()));
            }
        }
        return questions;
    }

    // Takes the handheld's answers to Questions(), in order: each folder it resolved is the
    // one reached; from the first that is no folder on, the names are missing.
    void Take(const std::vector<std::optional<std::string>>& answers)
    {
        for (const std::optional<std::string>& answer : answers) {
            while (left[next] == ".") {
                ++next;
            }
            if (missing.empty() && answer) {
                reached = Names(*answer);
            } else {
                missing.push_back(left[next]);
            }
            ++next;
        }
    }

    std::vector<std::string> Place() const
    {
        std::vector<std::string> names = reached;
        names.insert(names.end(), missing.begin(), missing.end());
        return names;
    }
};

// Where the handheld places each folder; none with the reason when it did not answer.
std::optional<std::vector<Walk>> Resolve(AdbClient& adb, const std::string& serial,
                                         const std::vector<std::string>& folders, std::string& failure)
{
    std::vector<Walk> walks;
    for (const std::string& folder : folders) {
        walks.push_back(Walk{{}, {}, Names(folder)});
    }
    // One shell line a round; a folder needs another round only after each ".." that follows
    // a folder that exists.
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
        for (size_t i = 0; i < walks.size(); ++i) {
            std::vector<std::optional<std::string>> answers;
            for (const size_t at : askedFor[i]) {
                answers.push_back(found.physical[at]);
            }
            walks[i].Take(answers);
        }
    }
}

} // namespace

DeviceFolderPlace LocateDeviceFolder(AdbClient& adb, const std::string& serial, const std::string& folder,
                                     const std::string& within)
{
    DeviceFolderPlace place;
    const std::optional<std::vector<Walk>> walks = Resolve(adb, serial, {folder, within}, place.failure);
    if (!walks) {
        return place;
    }
    const std::vector<std::string> names = (*walks)[0].Place();
    place.physical = Joined(names, names.size());
    place.known = true;
    if (!(*walks)[1].missing.empty()) {
        return place;
    }
    place.withinExists = true;

    const std::vector<std::string>& outer = (*walks)[1].reached;
    const std::string outerPath = Joined(outer, outer.size());
    if (names.size() < outer.size()) {
        return place;
    }
    const std::string head = Joined(names, outer.size());
    if (head == outerPath) {
        place.inside = Below(names, outer.size());
    } else if (AsciiLower(head) == AsciiLower(outerPath)) {
        // Another letter case: one folder only where the storage ignores case.
        const DevicePathsFound same = adb.ShellSameFile(serial, head, outerPath);
        if (!same.known) {
            place.known = false;
            place.failure = same.failure;
            return place;
        }
        if (same.exists[0]) {
            place.inside = Below(names, outer.size());
        }
    }
    return place;
}

} // namespace drovetta
