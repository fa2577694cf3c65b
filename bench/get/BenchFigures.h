/*
 * Helpers the benchmarks share: the run count read from the environment, the median of collected
 * figures, and a steady-clock duration in seconds.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace drovetta::bench {

using Clock = std::chrono::steady_clock;

// DROVETTA_BENCH_RUNS, never fewer than 3.
inline int Runs()
{
    const char* runs = std::getenv("DROVETTA_BENCH_RUNS");
    return std::max(3, runs ? std::atoi(runs) : 3);
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // With an even count the two middle values are averaged: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and
    // gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace drovetta::bench
