#pragma once

#include <chrono>
#include <vector>

namespace drovetta::bench {

using Clock = std::chrono::steady_clock;

// DROVETTA_BENCH_RUNS, never fewer than 3.
int Runs();
// The number in the environment variable `name`, or `fallback` when it is not set.
long EnvNumber(const char* name, long fallback);

// The middle value; the mean of the two middle ones for an even count; 0 for none.
double Median(std::vector<double> values);

inline double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// This process's memory from /proc/self/status, in KiB: its resident size and the high-water
// mark of it since the start or the last ResetPeak().
long RssKiB();
long PeakKiB();
// Gives freed memory back to the system and starts a new high-water mark from what the
// process holds now, which it returns (KiB), so that the next peak counts only what the
// measured step adds.
long ResetPeak();

} // namespace drovetta::bench
