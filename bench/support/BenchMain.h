#pragma once

#include <functional>

namespace drovetta::bench {

// Runs a bench whose steps throw when they fail: its exit status, or 1 with the reason on
// stderr, after the name of the `program`.
int RunBench(const char* program, const std::function<int()>& run);

} // namespace drovetta::bench
