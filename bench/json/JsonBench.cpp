// Throughput of the two JSON readers and the JsonBag writer on a ~50 MiB upload-like
// document (an array of flat objects with a dozen text fields), against RapidJSON and
// nlohmann-json on the same text. Prints MiB/s per case and the ratios to the anchors, then
// its verdict on the goals: both readers at least half as fast as RapidJSON, the writer at
// least as fast as nlohmann's dump.
#include "bench/support/BenchGoals.h"
#include "foundation/json/JSON.h"
#include "foundation/json/JsonBag.h"
#include "foundation/json/JsonBagWriter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace drovetta;

namespace {

// About 50 MiB, that is 52,428,800 bytes. Rows are appended until the text reaches this size, so
// the document ends up to one row past it, plus the closing bracket.
constexpr size_t kTargetBytes = 50u << 20;
// Used only by Repeated, which sets it on every case.
constexpr int kRepetitions = 5;

// Rows as the upload writes them: every field a text.
std::string MakeDocument()
{
    // Key names of each row, in the order they are written. values[i] below pairs with fields[i],
    // so both lists must keep the same length and order.
    static const char* fields[] = {"SLSCD",   "CUSTCD",  "CUSTNAME", "ADDRESS", "CITY",  "PHONE",
                                   "ORDERNO", "ORDERDT", "PRODCD",   "QTY",     "PRICE", "NOTE"};
    // The pool that phrases draw from. Some words carry a quote, a backslash or bytes above ASCII,
    // so the writer and the readers meet escapes and not only plain text.
    static const char* words[] = {"Toko",        "Sumber",   "Jaya", "Makmur", "Abadi",   "Jl.",  "Merdeka", "No.",
                                  "Caf\xC3\xA9", "\"Baru\"", "Blok", "C\\D",   "Sentosa", "Raya", "Indah"};
    // A fixed seed gives the same document on every run, so figures from different runs read the
    // same text.
    std::mt19937 rng(42);
    // A string of `digits` random decimal digits, leading zeros kept; for example number(3) may
    // give "482".
    auto number = [&](int digits) {
        std::string s;
        for (int i = 0; i < digits; ++i) {
            s.push_back(static_cast<char>('0' + rng() % 10));
        }
        return s;
    };
    // `count` words from the pool joined by single spaces; phrase(0) gives an empty string.
    auto phrase = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i) {
            if (i) {
                s.push_back(' ');
            }
            s += words[rng() % std::size(words)];
        }
        return s;
    };
    std::string out = "[";
    // The extra room covers the last row, which can take the text past the target, so the buffer
    // is not grown near the end.
    out.reserve(kTargetBytes + 4096);
    while (out.size() < kTargetBytes) {
        // Concatenates the pieces, in order, into one string.
        auto join = [](std::initializer_list<std::string_view> parts) {
            std::string s;
            for (auto part : parts) {
                s.append(part);
            }
            return s;
        };
        // A braced list evaluates its elements left to right, so the random draws happen in a
        // fixed order and the text is the same with any compiler. On average one row in four gets
        // a two-line note; the others get an empty text.
        const std::string values[] = {join({"S", number(3)}),
                                      join({"C", number(7)}),
                                      phrase(3),
                                      phrase(5),
                                      phrase(1),
                                      join({"+62", number(10)}),
                                      join({"SO", number(10)}),
                                      join({"2026-12-", number(1), "1 1", number(1), ":3", number(1), ":0", number(1)}),
                                      join({"P", number(6)}),
                                      number(2),
                                      join({number(5), ".", number(2)}),
                                      rng() % 4 == 0 ? join({phrase(6), "\n", phrase(2)}) : std::string()};
        // When `out` holds only "[" this is the first row, which takes no leading comma.
        if (out.size() > 1) {
            out.push_back(',');
        }
        out.push_back('{');
        for (size_t i = 0; i < std::size(fields); ++i) {
            if (i) {
                out.push_back(',');
            }
            out += '"';
            out += fields[i];
            out += "\":";
            // Each value is written into `out` as a JSON string by the JsonBag writer, so its
            // quoting and escaping is what both readers and the anchors parse.
            JsonBagWriter::SerializeString(out, values[i]);
        }
        out.push_back('}');
    }
    out.push_back(']');
    return out;
}

// Builds the document on first use and keeps it for the life of the process; every case reads this
// one copy.
const std::string& Document()
{
    static const std::string document = MakeDocument();
    return document;
}

// Iterations times the bytes of one pass becomes the library's bytes_per_second counter, the rate
// the reporter reads.
void SetBytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_ParseJson(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state) {
        // A fresh parser each pass, so errors from an earlier pass cannot carry over into the
        // check below.
        JSON json;
        JsonValue tree = json.ParseJson(text);
        benchmark::DoNotOptimize(tree);
        if (!json.JsonParserErrors().empty()) {
            state.SkipWithError("parser errors");
        }
        // The parsed tree is dropped by assigning an empty value while the clock is stopped, so
        // that freeing it is not timed.
        state.PauseTiming();
        tree = JsonValue();
        state.ResumeTiming();
    }
    SetBytes(state, text.size());
}

void BM_JsonBagLet(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state) {
        // Held by pointer so it can be destroyed with the clock stopped below; a bag on the stack
        // would be freed inside the timed pass.
        auto bag = std::make_unique<JsonBag>();
        bag->SetJSON(text);
        // Reading the count keeps the parsed result in use, so the parse cannot be optimised away.
        benchmark::DoNotOptimize(bag->Count());
        state.PauseTiming();
        bag.reset();
        state.ResumeTiming();
    }
    SetBytes(state, text.size());
}

void BM_JsonBagGet(benchmark::State& state)
{
    // Parsed once, outside the loop, so only the writing of the text is timed.
    JsonBag bag;
    bag.SetJSON(Document());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = bag.JSON();
        // The last pass's size stands for every pass, since each pass writes the same bag.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, bytes);
}

void BM_RapidJsonParse(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state) {
        // Also held by pointer, so the document's memory is freed with the clock stopped.
        auto document = std::make_unique<rapidjson::Document>();
        // The explicit length makes the parser read exactly the text's bytes, without relying on a
        // terminator.
        document->Parse(text.data(), text.size());
        if (document->HasParseError()) {
            state.SkipWithError("rapidjson parse error");
        }
        benchmark::DoNotOptimize(document.get());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    SetBytes(state, text.size());
}

void BM_NlohmannParse(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state) {
        // ordered_json keeps keys in the order read, so its dump writes the fields in the
        // document's order. A parse error throws out of the case instead of being flagged.
        auto document = std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::parse(text));
        benchmark::DoNotOptimize(document.get());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    SetBytes(state, text.size());
}

void BM_NlohmannDump(benchmark::State& state)
{
    // Parsed once outside the loop; only dump() is timed, and its output size sets the byte count.
    const auto document = nlohmann::ordered_json::parse(Document());
    size_t bytes = 0;
    for (auto _ : state) {
        // dump() with no indent writes the compact form, like the generated document.
        std::string out = document.dump();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, bytes);
}

// Keeps the throughput of every case, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Called by the library with each batch of results; the console output comes first and the
    // rates are recorded after it.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // The median of the repetitions when there are several, else the one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Aggregates other than the median are skipped.
            if (run.run_type == Run::RT_Aggregate && !median) {
                continue;
            }
            auto it = run.counters.find("bytes_per_second");
            // A plain run is recorded only when nothing is there yet, while a median always
            // overwrites, so the median wins over any single run of the same case.
            if (it != run.counters.end() && (median || !m_mibPerSecond.count(run.run_name.function_name))) {
                // The counter holds bytes per second; dividing by 1,048,576 gives MiB/s.
                m_mibPerSecond[run.run_name.function_name] = it->second.value / (1024.0 * 1024.0);
            }
        }
    }

    void PrintRatios(drovetta::bench::BenchGoals& goals) const
    {
        // Returns the rate of the first recorded case whose name starts with `prefix`, taking the
        // map's alphabetical order, or 0 when none does.
        auto rate = [&](const std::string& prefix) {
            for (const auto& [name, value] : m_mibPerSecond) {
                if (name.rfind(prefix, 0) == 0) {
                    return value;
                }
            }
            return 0.0;
        };
        // The three anchors that every ratio divides by.
        const double rapid = rate("BM_RapidJsonParse");
        const double dump = rate("BM_NlohmannDump");
        const double nparse = rate("BM_NlohmannParse");
        std::printf("\nDocument: %.1f MiB (medians of the repetitions)\n",
                    static_cast<double>(Document().size()) / (1024.0 * 1024.0));
        // All recorded cases, in alphabetical order of name.
        for (const auto& [name, value] : m_mibPerSecond) {
            std::printf("%-28s %9.1f MiB/s\n", name.c_str(), value);
        }
        std::printf("\nParseJson / RapidJSON parse      %.2f (goal >= 0.50)\n", rate("BM_ParseJson") / rapid);
        std::printf("JsonBag Let / RapidJSON parse    %.2f (goal >= 0.50)\n", rate("BM_JsonBagLet") / rapid);
        std::printf("ParseJson / nlohmann parse       %.2f\n", rate("BM_ParseJson") / nparse);
        std::printf("JsonBag Let / nlohmann parse     %.2f\n", rate("BM_JsonBagLet") / nparse);
        std::printf("JsonBag Get / nlohmann dump      %.2f (goal >= 1.00)\n", rate("BM_JsonBagGet") / dump);
        // A case that did not run has no rate: its goal stays unmeasured.
        const auto measure = [](drovetta::bench::BenchGoals::Goal& goal, double ours, double anchor) {
            if (ours > 0 && anchor > 0) {
                goal.Measured(ours / anchor);
            }
        };
        // Each goal is named here and measured at once; a goal left unmeasured prints as NOT met.
        measure(goals.AtLeast("ParseJson MiB/s / RapidJSON parse MiB/s (medians)", 0.5), rate("BM_ParseJson"), rapid);
        measure(goals.AtLeast("JsonBag Let MiB/s / RapidJSON parse MiB/s (medians)", 0.5), rate("BM_JsonBagLet"),
                rapid);
        measure(goals.AtLeast("JsonBag Get MiB/s / nlohmann dump MiB/s (medians)", 1.0), rate("BM_JsonBagGet"), dump);
    }

private:
    // MiB/s keyed by benchmark function name, for example "BM_ParseJson" maps to its median rate.
    std::map<std::string, double> m_mibPerSecond;
};

// Every case alike: the median of kRepetitions runs of at least half a second each.
void Repeated(benchmark::internal::Benchmark* b)
{
    // Milliseconds in the console. Each repetition times at least 0.5 s, and only aggregates are
    // reported, which is why the reporter looks for the median.
    b->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

} // namespace

// The cases run in the interleaved order set in main, not necessarily in the order listed here.
BENCHMARK(BM_ParseJson)->Apply(Repeated);
BENCHMARK(BM_JsonBagLet)->Apply(Repeated);
BENCHMARK(BM_JsonBagGet)->Apply(Repeated);
BENCHMARK(BM_RapidJsonParse)->Apply(Repeated);
BENCHMARK(BM_NlohmannParse)->Apply(Repeated);
BENCHMARK(BM_NlohmannDump)->Apply(Repeated);

int main(int argc, char** argv)
{
    // Each case runs kRepetitions times whatever the arguments (set on the cases, so no
    // option turns it off); by default interleaved with the others so that a busy machine
    // slows all of them alike. Options given later on the command line win.
    std::vector<char*> args(argv, argv + argc);
    // This string must outlive `args`, which points into it.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    // Initialize removes the options it takes and updates `count` to match.
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Builds the document now, so its cost falls outside the first timed case.
    Document();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    drovetta::bench::BenchGoals goals;
    // The ratios need the rates recorded during the run, so they are printed only after it.
    reporter.PrintRatios(goals);
    benchmark::Shutdown();
    goals.Print();
    // Exits 0 whether or not the goals are met; the verdict is in the printed lines.
    return 0;
}
