/*
 * Runs one bench body and passes its exit status through; any std::exception it throws becomes a
 * message on stderr and status 1.
 */
#include "bench/support/BenchMain.h"

#include <cstdio>
#include <exception>

namespace drovetta::bench {

int RunBench(const char* program, const std::function<int()>& run)
{
    try {
        return run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}

} // namespace drovetta::bench
