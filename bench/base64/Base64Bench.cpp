// EncodeBase64 on 64 MiB against coreutils "base64 -w 72" on the same bytes, in one run.
// Prints both throughputs and their ratio after the benchmark table, then its verdict on the
// goal (EncodeBase64 at least as fast as coreutils), for each of the two texts.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchGoals.h"
#include "bench/support/RunFolder.h"
#include "foundation/core/AnsiCodec.h"
#include "foundation/process/ProcessRunner.h"
#include "foundation/text/Base64Core.h"
#include "foundation/text/Base64Text.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// 64 shifted left by 20 is 67,108,864 bytes. This is a multiple of 8, which the filling loop in
// main needs: it writes 8 bytes per step and has no tail.
constexpr size_t kSize = size_t(64) << 20;
// Runs for the ASCII, engine, reused-buffer and coreutils cases.
constexpr int kIterations = 5;
// The conversion of non-ASCII text runs far slower: fewer runs, but still enough for a median.
constexpr int kSlowIterations = 3;

// Seconds of every run of each measured case; the throughput is that of the median run.
struct Timings {
    // Keyed by the short name given to Measured. Each case adds one entry per iteration, so a
    // vector's length equals that case's Iterations count.
    std::map<std::string, std::vector<double>> runs;
    void Add(const std::string& name, double seconds) { runs[name].push_back(seconds); }
    // Turns the median run's seconds into MiB/s: 64 MiB divided by the seconds, so a median of 0.5
    // s gives 128 MiB/s. A name with no runs, such as a case that never ran or was filtered out,
    // yields 0. The report prints that 0 and the goal code treats it as no figure.
    double MiBPerSecond(const std::string& name) const
    {
        const auto it = runs.find(name);
        if (it == runs.end() || it->second.empty()) {
            return 0;
        }
        return double(kSize) / (1 << 20) / drovetta::bench::Median(it->second);
    }
};

// Times each iteration with steady_clock and passes the time to the library through
// SetIterationTime. That only takes effect because every case is registered with UseManualTime.
// The same seconds go into timings, and the summary printed after the table is built from them.
template <typename F> void Measured(benchmark::State& state, Timings& timings, const std::string& name, F&& body)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        timings.Add(name, seconds);
    }
    // Bytes per iteration are the 64 MiB input whatever the output size, so the library's bytes/s
    // column is input throughput. For example, 5 iterations record 320 MiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const drovetta::AnsiCodec codec;
    // A fixed seed, so every run of the program encodes the same bytes.
    std::mt19937_64 random(20261212);
    std::string bytes(kSize, '\0');
    // Each draw fills 8 bytes. The memcpy avoids an unaligned uint64_t store into the string's
    // buffer.
    for (size_t i = 0; i < kSize; i += 8) {
        const uint64_t v = random();
        __builtin_memcpy(&bytes[i], &v, 8);
    }
    // The texts whose ANSI bytes are these: random bytes (most of them not ASCII), and
    // printable ASCII of the same length.
    const std::string randomText = codec.ToUtf8(bytes);
    // Same length and byte count as the random bytes, so both EncodeBase64 cases work on 64 MiB.
    std::string asciiText = bytes;
    for (auto& c : asciiText) {
        // Maps each byte into the printable range 32..126 (32 plus the unsigned byte mod 95). For
        // example, byte 200 gives 32 + 10 = 42.
        c = static_cast<char>(32 + static_cast<unsigned char>(c) % 95);
    }
    // Lives until main returns, so the file the child process reads exists through every case.
    const drovetta::bench::RunFolder folder("bench_base64");
    const std::filesystem::path file = folder.Path() / "bytes";
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // any case runs.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Timings timings;
    // Set by the coreutils case. The goals are measured only when it is true.
    bool coreutilsRan = false;

    // The lambdas capture main's locals by reference. They stay valid because
    // RunSpecifiedBenchmarks runs every case before main's locals go away.
    benchmark::RegisterBenchmark("EncodeBase64/random_bytes",
                                 [&](benchmark::State& state) {
                                     Measured(state, timings, "random", [&] {
                                         benchmark::DoNotOptimize(drovetta::EncodeBase64(randomText, codec));
                                     });
                                 })
        ->UseManualTime()
        ->Iterations(kSlowIterations)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EncodeBase64/ascii",
                                 [&](benchmark::State& state) {
                                     Measured(state, timings, "ascii", [&] {
                                         benchmark::DoNotOptimize(drovetta::EncodeBase64(asciiText, codec));
                                     });
                                 })
        ->UseManualTime()
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
    // The ANSI conversion alone on the random-byte text. The summary prints it as a part of the
    // random-byte EncodeBase64 figure.
    benchmark::RegisterBenchmark("AnsiCodec::ToAnsi/random_bytes",
                                 [&](benchmark::State& state) {
                                     Measured(state, timings, "toansi",
                                              [&] { benchmark::DoNotOptimize(codec.ToAnsi(randomText)); });
                                 })
        ->UseManualTime()
        ->Iterations(kSlowIterations)
        ->Unit(benchmark::kMillisecond);
    // The encoding engine on the raw bytes with 72-character lines, with no text conversion before
    // it.
    benchmark::RegisterBenchmark("Base64EncodeBytes/engine_only",
                                 [&](benchmark::State& state) {
                                     Measured(state, timings, "engine", [&] {
                                         benchmark::DoNotOptimize(drovetta::Base64EncodeBytes(bytes, 72));
                                     });
                                 })
        ->UseManualTime()
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
    // The same engine writing into memory the process already has: what the encoding costs
    // without the kernel's work of handing out 88 MiB of fresh pages.
    std::string reused;
    // Reserved once before any case runs. clear() keeps the capacity, so every iteration writes
    // into pages that are already mapped.
    reused.reserve(drovetta::Base64EncodedSize(kSize, 72));
    benchmark::RegisterBenchmark("Base64Encoder/reused_output",
                                 [&](benchmark::State& state) {
                                     Measured(state, timings, "reused", [&] {
                                         reused.clear();
                                         drovetta::Base64Encoder(72).Append(bytes, reused);
                                         benchmark::DoNotOptimize(reused.data());
                                     });
                                 })
        ->UseManualTime()
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "coreutils/base64_-w_72",
        [&](benchmark::State& state) {
            // Output to /dev/null, so the child writes nothing to this process's console and no
            // file grows.
            drovetta::ProcessOptions options;
            options.stdoutFile = "/dev/null";
            bool ok = true;
            Measured(state, timings, "coreutils", [&] {
                // Once a run fails, ok stays false and the && skips the call in later iterations.
                // Those iterations are still timed and recorded, and the case is then marked with
                // an error.
                ok = ok && drovetta::RunAndWait({"base64", "-w", "72", file.string()}, 0, {}, options).Succeeded();
            });
            if (!ok) {
                state.SkipWithError("base64 did not run");
            }
            // True only if every run of the child succeeded.
            coreutilsRan = ok;
        })
        ->UseManualTime()
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // 0 when the coreutils case has no runs. line() then prints a ratio of 0 rather than dividing
    // by it.
    const double core = timings.MiBPerSecond("coreutils");
    const auto line = [&](const char* label, const std::string& name) {
        const double mib = timings.MiBPerSecond(name);
        std::printf("%-40s %9.1f MiB/s   ratio to coreutils %.2f\n", label, mib, core > 0 ? mib / core : 0.0);
    };
    std::printf("\n64 MiB, median of %d runs each (%d for the random-byte text)\n", kIterations, kSlowIterations);
    line("EncodeBase64, random bytes (non-ASCII)", "random");
    line("EncodeBase64, printable ASCII", "ascii");
    line("  of which AnsiCodec::ToAnsi, random", "toansi");
    line("  of which Base64EncodeBytes (engine)", "engine");
    line("Base64Encoder into a reused buffer", "reused");
    std::printf("%-40s %9.1f MiB/s\n", "coreutils base64 -w 72 (child process)", core);

    drovetta::bench::BenchGoals goals;
    // One goal per text, each requiring the ratio of the median throughputs to reach 1.0.
    for (const auto& [what, name] : {std::pair<const char*, const char*>{"random bytes", "random"},
                                     std::pair<const char*, const char*>{"printable ASCII", "ascii"}}) {
        auto& goal = goals.AtLeast(
            std::string("EncodeBase64 MiB/s / coreutils base64 -w 72 MiB/s, ") + what + " (medians)", 1.0);
        // The goal is left unmeasured when coreutils failed or either side has no runs, so no
        // ratio is built from a zero.
        if (coreutilsRan && core > 0 && timings.MiBPerSecond(name) > 0) {
            goal.Measured(timings.MiBPerSecond(name) / core);
        }
    }
    goals.Print();
    return 0;
}
