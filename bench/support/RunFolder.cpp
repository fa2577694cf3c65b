/*
 * Makes a unique scratch folder and points DROVETTA_TEST_SCRATCH at it for the object's life, then
 * restores the variable and removes the folder.
 */
#include "bench/support/RunFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace drovetta::bench {

RunFolder::RunFolder(const std::string& bench)
{
    std::error_code ec;
    std::filesystem::path root = std::filesystem::temp_directory_path(ec);
    if (ec) {
        root = "/tmp";
    }
    std::string pattern = (root / ("drovetta-" + bench + "-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards `pattern` holds the folder
    // actually made.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
    }
    m_path = pattern;
    if (const char* previous = std::getenv("DROVETTA_TEST_SCRATCH")) {
        m_previousScratch = previous;
    }
    setenv("DROVETTA_TEST_SCRATCH", m_path.c_str(), 1);
}

RunFolder::~RunFolder()
{
    // Restores the variable before removing the folder; removal errors are ignored so the
    // destructor never throws.
    if (m_previousScratch) {
        setenv("DROVETTA_TEST_SCRATCH", m_previousScratch->c_str(), 1);
    } else {
        unsetenv("DROVETTA_TEST_SCRATCH");
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace drovetta::bench
