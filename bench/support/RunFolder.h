#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace drovetta::bench {

// The scratch folder of one bench run, made afresh under $TMPDIR (else /tmp) with a name no
// other run has, and removed with everything in it when the object goes: two runs at once
// never touch each other's files. While it lives, DROVETTA_TEST_SCRATCH names it (the earlier
// value comes back after), so the test fixtures a bench builds on (BackEndSite) make their
// folders inside it.
class RunFolder {
public:
    // Throws std::runtime_error when the folder cannot be made.
    explicit RunFolder(const std::string& bench);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::optional<std::string> m_previousScratch;
};

} // namespace drovetta::bench
