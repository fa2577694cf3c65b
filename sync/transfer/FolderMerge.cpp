#include "sync/transfer/FolderMerge.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace drovetta {

namespace {

bool SameBytes(const fs::path& a, const fs::path& b)
{
    if (fs::file_size(a) != fs::file_size(b)) {
        return false;
    }
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(right), std::istreambuf_iterator<char>());
}

// "a (2).jpg", "a (3).jpg" ... beside `taken`, the first that is free.
fs::path FreeNameBeside(const fs::path& taken)
{
    for (int n = 2;; ++n) {
        fs::path candidate =
            taken.parent_path() / (taken.stem().string() + " (" + std::to_string(n) + ")" + taken.extension().string());
        if (!fs::exists(fs::symlink_status(candidate))) {
            return candidate;
        }
    }
}

} // namespace

void MergeFolderInto(const fs::path& from, const fs::path& into)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    for (const fs::path& file : files) {
        fs::path target = into / fs::relative(file, from);
        fs::create_directories(target.parent_path());
        if (fs::exists(fs::symlink_status(target))) {
            if (fs::is_regular_file(target) && SameBytes(file, target)) {
                continue;
            }
            target = FreeNameBeside(target);
        }
        fs::rename(file, target);
    }
    fs::remove_all(from);
}

} // namespace drovetta
