#include "sync/transfer/DeviceFolderPlace.h"

#include "foundation/text/AsciiCase.h"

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

} // namespace

DeviceFolderPlace LocateDeviceFolder(AdbClient& adb, const std::string& serial, const std::string& folder,
                                     const std::string& within)
{
    DeviceFolderPlace place;
    // The folder and each folder above it as written: the deepest one the handheld can enter
    // says where the folder lies, also when the folder itself is not made yet.
    const std::vector<std::string> written = Names(folder);
    std::vector<std::string> asked{within};
    for (size_t count = 1; count <= written.size(); ++count) {
        asked.push_back(Joined(written, count));
    }
    const DevicePhysicalPaths found = adb.ShellPhysical(serial, asked);
    if (!found.known) {
        place.failure = found.failure;
        return place;
    }

    std::vector<std::string> names;
    size_t taken = 0;
    for (size_t count = written.size(); count > 0; --count) {
        if (found.physical[count]) {
            names = Names(*found.physical[count]);
            taken = count;
            break;
        }
    }
    for (size_t i = taken; i < written.size(); ++i) {
        if (written[i] == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (written[i] != ".") {
            names.push_back(written[i]);
        }
    }
    place.physical = Joined(names, names.size());
    place.known = true;
    if (!found.physical[0]) {
        return place;
    }
    place.withinExists = true;

    const std::vector<std::string> outer = Names(*found.physical[0]);
    if (names.size() < outer.size()) {
        return place;
    }
    const std::string head = Joined(names, outer.size());
    if (head == *found.physical[0]) {
        place.inside = Below(names, outer.size());
    } else if (AsciiLower(head) == AsciiLower(*found.physical[0])) {
        // Another letter case: one folder only where the storage ignores case.
        const DevicePathsFound same = adb.ShellSameFile(serial, head, *found.physical[0]);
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
