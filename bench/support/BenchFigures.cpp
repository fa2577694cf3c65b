/*
 * Helpers for the benches' figures: run counts and numbers taken from the environment, medians,
 * and this process's memory read from /proc/self/status, with a way to restart its peak before a
 * measured step.
 */
#include "bench/support/BenchFigures.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace drovetta::bench {

namespace {

// A line of /proc/self/status ("VmHWM", "VmRSS") in KiB.
long StatusKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches "Key:" at the start of a line; atol skips the spaces after the colon and stops
        // at the " kB" unit. The result is 0 when the key or the file is missing.
        if (line.rfind(key + ":", 0) == 0) {
            return std::atol(line.c_str() + key.size() + 1);
        }
    }
    return 0;
}

} // namespace

int Runs()
{
    // Unset, zero, negative or non-numeric values all come out as 3.
    return static_cast<int>(std::max(3L, EnvNumber("DROVETTA_BENCH_RUNS", 3)));
}

long EnvNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value ? std::atol(value) : fallback;
}

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    // Sorts its own copy. For example, {3, 1, 4, 2} sorts to 1 2 3 4 and gives (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long RssKiB()
{
    return StatusKiB("VmRSS");
}

long PeakKiB()
{
    return StatusKiB("VmHWM");
}

long ResetPeak()
{
    malloc_trim(0);
    // Writing 5 to clear_refs resets the kernel's VmHWM to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    return RssKiB();
}

} // namespace drovetta::bench
