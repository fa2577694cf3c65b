#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace drovetta::test {

// A generated storage as it stands, to lay the same one on the fake adb's device and in the
// plain folder a real shell runs in, and to compare what each of them left. Each path below
// its root ("sdcard/a") maps to its kind and what it holds: 'd' a folder, 'f' a file and its
// bytes, 'l' a link and its target as written.
struct Node {
    char kind = 'd';
    std::string data;
    bool operator==(const Node&) const = default;
};
using Tree = std::map<std::string, Node>;

// The folder a path lies in ("" for a name at the root).
std::string Parent(const std::string& path);
// `name` in `folder` ("" the root).
std::string Join(const std::string& folder, const std::string& name);

// The storage below `root` as it stands, links not followed. A link whose target begins with
// `absolute` (the folder that stands for the device's "/") is taken as a device path.
Tree Snapshot(const std::filesystem::path& root, const std::string& absolute = "");
// Lays `tree` in `root`, emptied first; a link to a device path ("/sdcard/x") leads below
// `absolute`, or, without it, is made relative (as the fake adb's device links are).
void Lay(const std::filesystem::path& root, const Tree& tree, const std::string& absolute = "");
// `tree` with each link to a device path made relative, as Lay makes it without `absolute`.
Tree WithRelativeLinks(Tree tree);
// One line a path, as device paths: "/a/" a folder, "/a = bytes" a file, "/a -> target" a
// link. Without `bytes` a file is only "/a", for a storage whose files all hold the same.
std::string Describe(const Tree& tree, bool bytes = true);

// Where `path` (names below the root joined by "/") leads in `tree`, its links followed as
// the kernel follows them (a target that begins with "/" from the root); none when it leads
// nowhere.
// What a walk met on its way (Follow with a trace): the links (each key, those a link's
// target passes through too) and the folders it reached in turn.
struct WayTrace {
    std::vector<std::string> links;
    std::vector<std::string> visited;
};
std::optional<std::string> Follow(const Tree& tree, const std::string& path, int links = 0);
// Where `path` leads once "mkdir -p" made it: a name not there is taken as made (and every name
// after it); none where a file or a link that leads nowhere stands in the way. `trace` collects
// what the way met.
std::optional<std::string> FollowMade(const Tree& tree, const std::string& path, WayTrace& trace);

} // namespace drovetta::test
