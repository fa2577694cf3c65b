// The payload codec against the gzip program on the same ~64 MiB JSON text, in one run:
// CompressString against "gzip -6 -c", UncompressString against "gzip -d -c". Prints the
// throughputs and the ratios to the command line at the end, then its verdict on the goals
// (each at least 0.9 times the command line's throughput).
#include "bench/support/BenchGoals.h"
#include "bench/support/RunFolder.h"
#include "foundation/codec/CompressArray.h"
#include "foundation/core/TerminalUi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// Passed to posix_spawnp so each gzip child inherits this process's environment, including PATH.
extern char** environ;

using namespace drovetta;
using namespace drovetta::bench;
namespace fs = std::filesystem;

namespace {

// 64 shifted left by 20 is 67,108,864 bytes. The throughput figures divide this size, not the
// generated text's exact length.
constexpr size_t kTextSize = 64u << 20;

// Rows of the kind the service exchanges, with enough variety not to compress absurdly well.
std::string MakeJson()
{
    // A fixed seed, so every run compresses the same text.
    std::mt19937 random(20261212);
    const char* names[] = {"Toko Sinar", "Warung Bu Sri", "CV Maju Jaya", "UD Sentosa", "Minimarket 88"};
    std::string text = "[";
    text.reserve(kTextSize + 512);
    // Rows are appended until the text is within 512 bytes of kTextSize. Each row is far shorter
    // than 512 bytes, so the text ends just under 64 MiB, and the reserve of kTextSize + 512 is
    // never exceeded.
    for (int i = 0; text.size() < kTextSize - 512; ++i) {
        text += "{\"ORDERNO\":\"SO" + std::to_string(1000000 + i) + "\",\"CUSTCD\":\"C" +
                std::to_string(random() % 50000) + "\",\"CUSTNM\":\"" + names[random() % 5] + " " +
                std::to_string(random() % 1000) + "\",\"PRODCD\":\"P" + std::to_string(random() % 3000) +
                "\",\"QTY\":\"" + std::to_string(random() % 500) + "\",\"PRICE\":\"" +
                std::to_string(random() % 100000) + "." + std::to_string(random() % 100) + "\",\"ORDERDT\":\"2026-" +
                std::to_string(1 + random() % 12) + "-" + std::to_string(1 + random() % 28) + "T00:00:00\"},";
    }
    // Turns the last row's trailing comma into the closing bracket. The loop always appends at
    // least one row, so there is a comma to replace.
    text.back() = ']';
    return text;
}

// Set in main before the cases run. TheData and the gzip cases build every path from it.
fs::path g_folder; // the run's own

// The JSON text, its gzip -6 form, and the files holding each, made once and shared by all four
// cases.
struct Data {
    fs::path jsonFile;
    fs::path gzipFile;
    std::string json;
    std::string gzip; // what gzip -6 makes of json
};

// Runs argv[0], searched on PATH, with stdin opened from `in` and stdout truncated into `out`, and
// waits for it. Returns the waitpid status, or -1 when the spawn fails.
int Spawn(const std::vector<std::string>& argv, const fs::path& in, const fs::path& out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    int status = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

// Reads the whole file into a string. A file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The static lambda runs once, on the first call from whichever case runs first, and before that
// case's loop. Generating the text and running gzip is therefore never timed. d.gzip is gzip's own
// output, so UncompressString reads what the gzip program made.
Data& TheData()
{
    static Data data = [] {
        Data d;
        d.json = MakeJson();
        d.jsonFile = g_folder / "data.json";
        d.gzipFile = g_folder / "data.json.gz";
        std::ofstream(d.jsonFile, std::ios::binary).write(d.json.data(), static_cast<std::streamsize>(d.json.size()));
        Spawn({"gzip", "-6", "-c"}, d.jsonFile, d.gzipFile);
        d.gzip = ReadFile(d.gzipFile);
        return d;
    }();
    return data;
}

// Filled by Collect from the median aggregates and read by PrintSummary.
std::map<std::string, double> g_seconds;  // real seconds per iteration, by benchmark
std::map<std::string, size_t> g_outBytes; // output size, by benchmark

// Bytes processed are iterations times kTextSize for both directions, so every throughput counts
// uncompressed bytes. Each repetition overwrites the output size; the last one stands.
void Record(benchmark::State& state, const std::string& name, size_t outBytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTextSize));
    g_outBytes[name] = outBytes;
}

void BM_CompressString(benchmark::State& state)
{
    Data& d = TheData();
    TerminalUi ui;
    const AnsiCodec codec;
    std::string out;
    for (auto _ : state) {
        // A fresh copy of the JSON each iteration, made with the timer paused so only
        // CompressString is timed.
        state.PauseTiming();
        std::string text = d.json;
        state.ResumeTiming();
        // CompressString reports success as the string "0".
        if (CompressString(text, kGzipFormat, out, ui, codec) != "0") {
            state.SkipWithError("CompressString failed");
        }
    }
    // The size recorded is that of out after codec.ToAnsi. The summary compares this figure with
    // gzip's file size.
    Record(state, "CompressString", codec.ToAnsi(out).size());
}

void BM_GzipCompress(benchmark::State& state)
{
    Data& d = TheData();
    const fs::path out = g_folder / "out.gz";
    for (auto _ : state) {
        // Each iteration's time includes starting the child process and writing its file.
        Spawn({"gzip", "-6", "-c"}, d.jsonFile, out);
    }
    Record(state, "gzip -6 -c", fs::file_size(out));
}

void BM_UncompressString(benchmark::State& state)
{
    Data& d = TheData();
    TerminalUi ui;
    ByteArray data = ToByteArray(d.gzip);
    ByteArray out;
    for (auto _ : state) {
        if (UncompressString(data, kGzipFormat, out, ui) != 0) {
            state.SkipWithError("UncompressString failed");
        }
    }
    // Only the last iteration's output is compared with the original JSON text.
    if (AsBytes(out) != d.json) {
        state.SkipWithError("UncompressString gave other bytes");
    }
    Record(state, "UncompressString", out.size());
}

void BM_GzipDecompress(benchmark::State& state)
{
    Data& d = TheData();
    const fs::path out = g_folder / "out.json";
    for (auto _ : state) {
        Spawn({"gzip", "-d", "-c"}, d.gzipFile, out);
    }
    Record(state, "gzip -d -c", fs::file_size(out));
}

// Each repetition is a single iteration timed in wall time. The gzip cases spend their time in
// child processes, which this process's CPU time would not count. With only aggregates reported,
// the median row is what Collect reads.
BENCHMARK(BM_CompressString)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GzipCompress)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UncompressString)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GzipDecompress)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A console reporter that also stores the wall-clock seconds of each case's median.
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            // Each case repeats one run several times (fixed on the case, whatever the
            // command line); the summary uses the median.
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            const std::string name = run.benchmark_name();
            // The adjusted real time is per iteration in the case's unit, milliseconds here, so
            // 1500 becomes 1.5 s.
            const double seconds = run.GetAdjustedRealTime() / 1000.0; // unit is milliseconds
            // "CompressString" is also a substring of "UncompressString". Excluding names that
            // contain "Un" keeps the two apart.
            if (name.find("CompressString") != std::string::npos && name.find("Un") == std::string::npos) {
                g_seconds["CompressString"] = seconds;
            } else if (name.find("GzipCompress") != std::string::npos) {
                g_seconds["gzip -6 -c"] = seconds;
            } else if (name.find("UncompressString") != std::string::npos) {
                g_seconds["UncompressString"] = seconds;
            } else if (name.find("GzipDecompress") != std::string::npos) {
                g_seconds["gzip -d -c"] = seconds;
            }
        }
        // Passes every run to the ordinary console output after recording.
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintSummary(BenchGoals& goals)
{
    BenchGoals::Goal& compress = goals.AtLeast("CompressString MiB/s / gzip -6 -c MiB/s (medians)", 0.9);
    BenchGoals::Goal& uncompress = goals.AtLeast("UncompressString MiB/s / gzip -d -c MiB/s (medians)", 0.9);
    // The same 64 MiB for both directions, since Record counts uncompressed bytes for each.
    const double mib = double(kTextSize) / (1 << 20);
    std::printf("\n%.0f MiB of JSON text\n", mib);
    auto line = [&](const char* ours, const char* theirs, BenchGoals::Goal& goal) {
        // If either side is missing, for example filtered out on the command line, nothing is
        // printed and the goal stays unmeasured.
        if (!g_seconds.count(ours) || !g_seconds.count(theirs)) {
            return;
        }
        // MiB divided by median seconds. For example, 64 MiB in 0.8 s is 80 MiB/s; against gzip's
        // 100 MiB/s the ratio is 0.80, below the 0.9 goal.
        const double a = mib / g_seconds[ours];
        const double b = mib / g_seconds[theirs];
        std::printf("%-17s %8.1f MiB/s   %-11s %8.1f MiB/s   speed ratio %.2f\n", ours, a, theirs, b, a / b);
        goal.Measured(a / b);
    };
    line("CompressString", "gzip -6 -c", compress);
    line("UncompressString", "gzip -d -c", uncompress);
    if (g_outBytes.count("CompressString") && g_outBytes.count("gzip -6 -c")) {
        // Each compressed size is shown as a percentage of kTextSize.
        std::printf("compressed size: CompressString %zu bytes (%.2f%%), gzip -6 %zu bytes (%.2f%%)\n",
                    g_outBytes["CompressString"], 100.0 * double(g_outBytes["CompressString"]) / double(kTextSize),
                    g_outBytes["gzip -6 -c"], 100.0 * double(g_outBytes["gzip -6 -c"]) / double(kTextSize));
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchGoals goals;
    {
        const RunFolder folder("compress_bench");
        // Must be set before RunSpecifiedBenchmarks, because TheData reads it on its first call
        // inside a case.
        g_folder = folder.Path();
        Collect reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintSummary(goals);
    }
    benchmark::Shutdown();
    goals.Print();
    return 0;
}
