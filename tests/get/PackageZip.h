#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace drovetta::test {

// Writes the zip archive `zip` holding `entries` (name, content) with Python's zipfile, so
// the archive comes from another program than the one that reads it. Names are stored
// exactly as given, also those that would leave the extraction folder.
inline void WriteZip(const std::filesystem::path& zip, const std::vector<std::pair<std::string, std::string>>& entries)
{
    namespace fs = std::filesystem;
    fs::create_directories(zip.parent_path());
    const fs::path work = zip.string() + ".src";
    fs::create_directories(work);
    std::string arguments;
    for (size_t i = 0; i < entries.size(); ++i) {
        const fs::path content = work / std::to_string(i);
        std::ofstream(content, std::ios::binary) << entries[i].second;
        std::ofstream(work / (std::to_string(i) + ".name"), std::ios::binary) << entries[i].first;
        arguments += " '" + content.string() + "'";
    }
    const fs::path py = work / "zip.py";
    std::ofstream(py) << "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                         "    for content in sys.argv[2:]:\n"
                         "        name = open(content + '.name', encoding='utf-8').read()\n"
                         "        z.writestr(name, open(content, 'rb').read())\n";
    const std::string command = "python3 '" + py.string() + "' '" + zip.string() + "'" + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace drovetta::test
