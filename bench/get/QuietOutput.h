#pragma once

#include <filesystem>

namespace drovetta::bench {

// While it lives, what this process and the programs it starts (adb) print on standard
// output and error goes to a file instead, so that the figures stay readable.
class QuietOutput {
public:
    explicit QuietOutput(const std::filesystem::path& file);
    ~QuietOutput();
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int m_saved[2];
};

} // namespace drovetta::bench
