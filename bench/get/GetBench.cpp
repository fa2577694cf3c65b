// A get of the default demo handheld on a demo sales point (the demo rows in PostgreSQL, the
// web-service simulator, the fake adb with the salesman's handheld attached), repeated
// DROVETTA_BENCH_RUNS times (at least 3), medians printed. Each run makes a new handheld file,
// whose new salt no earlier run derived a key for, and measures:
//  - the get chain alone (28 tables from the keyed file into PostgreSQL): the first get of the
//    file, the time it spent deriving the device key and that share, and a second get of it;
//  - the whole GET as the Android pane runs it, on a pane made afresh: its time as the
//    operator waits for it and without the pane's pause after the pull, the derivations in it
//    and their share, and where the rest of its time goes;
//  - beside them, what keying every one of the 28 opens with the passphrase costs: SQLCipher
//    derives the key again at each such open.
// Goal: key derivation under 10% of a GET (its work, and the operator's wait).
#include "bench/get/DemoGetSite.h"
#include "bench/get/PaneGet.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchGoals.h"
#include "bench/support/BenchMain.h"
#include "bench/support/RunFolder.h"
#include "devicedb/DeviceDatabase.h"
#include "devicedb/RawDeviceKey.h"
#include "sync/EngineState.h"
#include "sync/backend/BackEnd.h"
#include "sync/device/DeviceFiles.h"
#include "sync/get/DeviceTableImporter.h"
#include "sync/get/GetChain.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace drovetta::bench {
namespace {

struct ChainRun {
    double seconds = 0;
    double deriving = 0;
    long long derived = 0;
};

// One get chain as the pane runs it, on a back end connected beforehand.
ChainRun ChainGet(DemoGetSite& demo, BackEnd& backEnd, EngineState& state, test::RecordingUi& ui)
{
    DeviceTableImporter importer(backEnd, state, ui, demo.Cipher(), &demo.Site().Tables());
    const DeviceFiles files(demo.Site().Paths());
    GetChain chain(backEnd, state, ui, files, importer);
    const auto& s = state.BackEndSettings;
    const long long derivedBefore = RawDeviceKey::Derivations();
    const auto deriveBefore = RawDeviceKey::DerivationTime();
    const auto start = Clock::now();
    const bool ok =
        chain.execGetFromDevice(s.Server, s.Database, s.UserID, s.Password, "ANDROID", false, demo.Salesman().code);
    ChainRun run;
    run.seconds = Seconds(Clock::now() - start);
    state.DeviceDb.reset();
    if (!ok) {
        throw std::runtime_error("the get failed: " +
                                 (ui.Messages().empty() ? ui.LastStatus() : ui.Messages().back().text));
    }
    run.deriving = Seconds(RawDeviceKey::DerivationTime() - deriveBefore);
    run.derived = RawDeviceKey::Derivations() - derivedBefore;
    return run;
}

// The anchor: the same 28 opens of `file`, each keyed with the passphrase.
double PassphraseOpens(const std::filesystem::path& file, const CipherSettings& cipher)
{
    const auto start = Clock::now();
    for (size_t table = 0; table < GetChain::Tables().size(); ++table) {
        DeviceDatabase db;
        if (!db.OpenCipher(file, cipher)) {
            throw std::runtime_error("cannot open the handheld");
        }
    }
    return Seconds(Clock::now() - start);
}

// What opening one back-end connection alone costs, as the steps of a GET open theirs.
double ConnectionOpen(const BackEnd& backEnd)
{
    std::vector<double> opens;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        const auto connection = backEnd.OpenBackEnd();
        opens.push_back(Seconds(Clock::now() - start));
    }
    return Median(opens);
}

long long StoredRows(test::BackEndSite& site)
{
    long long rows = 0;
    for (const std::string& table : GetChain::Tables()) {
        rows += std::atoll(site.Db().Scalar("select count(*) from " + table).c_str());
    }
    return rows;
}

struct Medians {
    std::vector<double> chainFirst, chainDerive, chainRepeat;
    std::vector<double> wait, pause, work, derive, workShare, waitShare, anchor;
    std::vector<std::vector<double>> steps = std::vector<std::vector<double>>(PaneGet::Steps().size());
    std::vector<double> connections, requests;
};

void PrintWholeGet(const Medians& m, const std::vector<PaneGet>& runs, long long derivations, double open)
{
    const double wait = Median(m.wait);
    const double work = Median(m.work);
    const double derive = Median(m.derive);
    const double anchor = Median(m.anchor);
    std::printf("whole GET through the Android pane (confirmation, device check, adb pull, import, upload, "
                "stamps):\n");
    std::printf("  as the operator waits for it:  %.3f s, of which the pane's pause after the pull %.3f s\n", wait,
                Median(m.pause));
    std::printf("  its work, the pause left out:  %.3f s\n", work);
    std::printf("  key derivation: %lld derivation(s) taking %.3f s; its share of each run's work %.1f%% "
                "(goal < 10%%), of each run's wait %.1f%%\n",
                derivations, derive, Median(m.workShare), Median(m.waitShare));
    std::printf("  anchor, the 28 opens keyed with the passphrase: %.3f s; a GET keyed so would work %.3f s, "
                "%.1f%% of it in those opens\n",
                anchor, work - derive + anchor, 100.0 * anchor / (work - derive + anchor));
    std::printf("  where the work goes:\n");
    for (size_t step = 0; step < PaneGet::Steps().size(); ++step) {
        const double seconds = Median(m.steps[step]);
        std::printf("    %-40s %.3f s  %5.1f%%\n", PaneGet::Steps()[step].name, seconds, 100.0 * seconds / work);
    }
    const double opened = Median(m.connections);
    std::printf("  back-end connections it opened: %.0f; one opened alone takes %.1f ms, so about %.3f s = %.1f%% "
                "of the work\n",
                opened, 1000.0 * open, opened * open, 100.0 * opened * open / work);
    // The run of the median work, its slowest status lines.
    const auto median = std::min_element(runs.begin(), runs.end(), [&](const PaneGet& a, const PaneGet& b) {
        return std::abs(a.Work() - work) < std::abs(b.Work() - work);
    });
    std::printf("  requests to the web service: %.0f, of which %zu table uploads\n", Median(m.requests),
                median->uploads);
    std::printf("  slowest status lines of the median run (time until the next line):\n");
    for (size_t i = 0; i < std::min<size_t>(8, median->lines.size()); ++i) {
        std::printf("    %.3f s  %s\n", median->lines[i].first, median->lines[i].second.c_str());
    }
}

// The key derivation's share of a GET, of its work and of the operator's wait (percent).
struct GetGoals {
    BenchGoals::Goal& work;
    BenchGoals::Goal& wait;
};

int Run(const GetGoals& goals)
{
    test::BackEndSite site("bench_get");
    DemoGetSite demo(site);
    const DeviceFiles files(site.Paths());

    EngineState state;
    test::RecordingUi ui;
    BackEnd backEnd(state, ui, site.Paths());
    if (!backEnd.ConnectBackEnd()) {
        std::fprintf(stderr, "no back end\n");
        return 1;
    }

    Medians m;
    std::vector<PaneGet> paneRuns;
    long long chainDerivations = 0;
    long long repeatDerivations = 0;
    long long paneDerivations = 0;
    const int runs = Runs();
    for (int run = 1; run <= runs; ++run) {
        demo.MakeHandheld(files.AndroidGet());
        const ChainRun first = ChainGet(demo, backEnd, state, ui);
        const ChainRun repeat = ChainGet(demo, backEnd, state, ui);
        m.chainFirst.push_back(first.seconds);
        m.chainDerive.push_back(first.deriving);
        m.chainRepeat.push_back(repeat.seconds);
        chainDerivations = first.derived;
        repeatDerivations = repeat.derived;

        demo.MakeHandheld(demo.DeviceHandheld());
        PaneGet pane = PaneGet::Measure(demo);
        m.wait.push_back(pane.seconds);
        m.pause.push_back(pane.paused);
        m.work.push_back(pane.Work());
        m.derive.push_back(pane.deriving);
        m.workShare.push_back(100.0 * pane.deriving / pane.Work());
        m.waitShare.push_back(100.0 * pane.deriving / pane.seconds);
        for (size_t step = 0; step < pane.steps.size(); ++step) {
            m.steps[step].push_back(pane.steps[step]);
        }
        m.connections.push_back(static_cast<double>(pane.connections));
        m.requests.push_back(static_cast<double>(pane.requests));
        paneDerivations = pane.derived;
        m.anchor.push_back(PassphraseOpens(demo.DeviceHandheld(), demo.Cipher()));
        std::printf("run %d: chain %.3f s (deriving %.3f s), next chain %.3f s; whole GET %.3f s, work %.3f s, "
                    "%lld derivation(s) %.3f s = %.1f%% of the work; 28 passphrase opens %.3f s\n",
                    run, first.seconds, first.deriving, repeat.seconds, pane.seconds, pane.Work(), pane.derived,
                    pane.deriving, m.workShare.back(), m.anchor.back());
        paneRuns.push_back(std::move(pane));
    }
    const double open = ConnectionOpen(backEnd);

    std::printf("\ndefault demo handheld of %s (the GET stores %lld rows in %zu tables), %d runs, medians:\n",
                demo.Salesman().code.c_str(), StoredRows(site), GetChain::Tables().size(), runs);
    const double first = Median(m.chainFirst);
    const double derive = Median(m.chainDerive);
    const double anchor = Median(m.anchor);
    std::printf("get chain alone (the handheld file into PostgreSQL):\n");
    std::printf("  first get of a handheld file:  %.3f s, %lld key derivation(s) in it taking %.3f s = %.1f%%\n", first,
                chainDerivations, derive, 100.0 * derive / first);
    std::printf("  next get of the same file:     %.3f s, %lld key derivation(s)\n", Median(m.chainRepeat),
                repeatDerivations);
    std::printf("  anchor, the 28 opens keyed with the passphrase: %.3f s, %.1f%% of a chain keyed so (%.3f s)\n",
                anchor, 100.0 * anchor / (first - derive + anchor), first - derive + anchor);
    PrintWholeGet(m, paneRuns, paneDerivations, open);
    goals.work.Measured(Median(m.workShare));
    goals.wait.Measured(Median(m.waitShare));
    return 0;
}

} // namespace
} // namespace drovetta::bench

int main()
{
    using namespace drovetta::bench;
    BenchGoals goals;
    const GetGoals get{goals.Below("key derivation, % of a GET's work (median)", 10, 1),
                       goals.Below("key derivation, % of the operator's wait for a GET (median)", 10, 1)};
    const int status = RunBench("bench_get", [&] {
        const RunFolder folder("bench_get");
        return Run(get);
    });
    goals.Print();
    return status;
}
