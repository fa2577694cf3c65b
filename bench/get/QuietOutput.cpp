/*
 * Redirects descriptors 1 and 2 into a file while the object lives and restores the saved copies
 * on destruction.
 */
#include "bench/get/QuietOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace drovetta::bench {

QuietOutput::QuietOutput(const std::filesystem::path& file) : m_saved{::dup(1), ::dup(2)}
{
    // Flushing first sends text buffered before the switch to the original outputs.
    std::fflush(stdout);
    std::fflush(stderr);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
    }
}

QuietOutput::~QuietOutput()
{
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd = 1; fd <= 2; ++fd) {
        if (m_saved[fd - 1] >= 0) {
            ::dup2(m_saved[fd - 1], fd);
            ::close(m_saved[fd - 1]);
        }
    }
}

} // namespace drovetta::bench
