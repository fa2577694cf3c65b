#include "GeneratedStorage.h"

#include "tests/fixtures/fake_adb/FakeAdbHome.h"

#include <sstream>

namespace fs = std::filesystem;

namespace drovetta::test {

std::string Parent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

Tree Snapshot(const fs::path& root)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().lexically_relative(root).generic_string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            tree[path] = {'l', fs::read_symlink(entry.path()).string()};
        } else if (fs::is_directory(status)) {
            tree[path] = {'d', ""};
        } else {
            tree[path] = {'f', ReadWholeFile(entry.path())};
        }
    }
    return tree;
}

void Lay(const fs::path& root, const Tree& tree)
{
    fs::remove_all(root);
    fs::create_directories(root);
    // A map lists a folder before what it holds.
    for (const auto& [path, node] : tree) {
        if (node.kind == 'd') {
            fs::create_directory(root / path);
        } else if (node.kind == 'f') {
            WriteWholeFile(root / path, node.data);
        } else {
            fs::create_symlink(node.data, root / path);
        }
    }
}

std::string Describe(const Tree& tree, bool bytes)
{
    std::string text;
    for (const auto& [path, node] : tree) {
        const std::string file = bytes ? " = " + node.data : "";
        text += "  /" + path + (node.kind == 'd' ? "/" : node.kind == 'f' ? file : " -> " + node.data) + "\n";
    }
    return text;
}

std::optional<std::string> Follow(const Tree& tree, const std::string& path, int links)
{
    std::string at;
    std::istringstream names(path);
    std::string name;
    while (std::getline(names, name, '/')) {
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            at = Parent(at);
            continue;
        }
        const auto found = tree.find(Join(at, name));
        if (found == tree.end() || links > 8) {
            return std::nullopt;
        }
        if (found->second.kind != 'l') {
            at = found->first;
            continue;
        }
        const std::optional<std::string> target = Follow(tree, Join(at, found->second.data), links + 1);
        if (!target) {
            return std::nullopt;
        }
        at = *target;
    }
    return at;
}

} // namespace drovetta::test
