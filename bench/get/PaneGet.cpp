/*
 * Runs and times one whole GET through the Android pane and splits its time into steps. Measure
 * builds a fresh engine state, timed UI, back end and pane, enters Android mode and lets the poll
 * find the device. It then times btnGETANDR_Click, reading before-and-after counts of key
 * derivations, simulator uploads and requests, and database sessions. The pane's transfer pause
 * becomes a timed sleep, so it stays in the wait but can be taken out of the work. FillIn cuts the
 * status timeline into the steps that Steps lists and totals the time after each distinct status
 * line.
 */
#include "bench/get/PaneGet.h"

#include "bench/get/QuietOutput.h"
#include "bench/get/TimedUi.h"
#include "bench/support/BenchFigures.h"
#include "devicedb/RawDeviceKey.h"
#include "schema/DemoData.h"
#include "sync/EngineState.h"
#include "sync/PlainMainForm.h"
#include "sync/android/AndroidPaneOperations.h"
#include "sync/backend/BackEnd.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <thread>

namespace drovetta::bench {

namespace {

// Measure counts the GET as finished only when the last message is exactly this text.
constexpr const char* kFinish = " ***************** Process finish.. ***************** ";

// Back-end sessions of the site's database so far. A session counts once it has ended, and
// each reading opens one of its own.
long long Sessions(test::BackEndSite& site)
{
    return std::atoll(
        site.Db().Scalar("select sessions from pg_stat_database where datname = current_database()").c_str());
}

void FillIn(PaneGet& run, const std::vector<TimedUi::Shown>& timeline, Clock::time_point start, Clock::time_point end)
{
    // Marks begin at the GET's start. Each later step begins at its first status line with the
    // step's prefix, never before the previous mark; with no such line it reuses the previous
    // mark, making that step zero long. Four steps plus the end give five marks and four
    // durations.
    std::vector<Clock::time_point> marks = {start};
    for (size_t step = 1; step < PaneGet::Steps().size(); ++step) {
        const auto found = std::find_if(timeline.begin(), timeline.end(), [&](const TimedUi::Shown& s) {
            return s.text.rfind(PaneGet::Steps()[step].firstStatus, 0) == 0;
        });
        marks.push_back(found == timeline.end() ? marks.back() : std::max(found->at, marks.back()));
    }
    marks.push_back(end);
    for (size_t step = 0; step + 1 < marks.size(); ++step) {
        // The pause comes after the pull, in the first step.
        run.steps.push_back(Seconds(marks[step + 1] - marks[step]) - (step == 0 ? run.paused : 0));
    }
    // The time after each status line until the next one (or the end), the same lines summed.
    std::map<std::string, double> after;
    for (size_t i = 0; i < timeline.size(); ++i) {
        const auto next = i + 1 < timeline.size() ? timeline[i + 1].at : end;
        // Lines shown more than once add up under one key: a status shown twice, for 0.2 s and 0.3
        // s, counts 0.5 s.
        after[timeline[i].text] += Seconds(next - timeline[i].at);
    }
    for (const auto& [text, seconds] : after) {
        run.lines.emplace_back(seconds, text);
    }
    // Reverse sorting of the pairs puts the most seconds first; equal times fall back to the text
    // in descending order.
    std::sort(run.lines.rbegin(), run.lines.rend());
}

} // namespace

const std::vector<PaneGet::Step>& PaneGet::Steps()
{
    // The first step's prefix is never looked up, because FillIn searches only from step 1 on, so
    // that step always starts at the GET's start.
    static const std::vector<Step> steps = {
        {"confirmation, device check, adb pull", ""},
        {"catalogue, import chain (28 tables)", "Execute Procedure for transfer data"},
        {"access check, upload of the tables", "Execute Store Procedure for storing data"},
        {"processing on the server, stamps", "Processing Data on Server"},
    };
    return steps;
}

PaneGet PaneGet::Measure(DemoGetSite& demo)
{
    test::BackEndSite& site = demo.Site();
    // Standard output and error go to a log beside the work folder until Measure returns.
    const QuietOutput quiet(site.Paths().WorkFolder().parent_path() / "adb-output.log");
    EngineState state;
    TimedUi ui;
    BackEnd backEnd(state, ui, site.Paths());
    if (!backEnd.ConnectBackEnd()) {
        throw std::runtime_error("no back end");
    }
    PlainMainForm form;
    const DemoLocation location;
    form.txtCompanyCD(location.company);
    form.txtPlantCD(location.plant);
    form.txtBACD(location.businessArea);
    form.txtSalespointCD(location.salesPoint);
    state.CompanyCD = location.company;
    state.PlantCD = location.plant;
    state.BACD = location.businessArea;
    state.SalespointCD = location.salesPoint;
    state.OperatorLogin.LoginUser = DemoGetSite::kOperator;
    state.OperatorLogin.LoginPassword = DemoGetSite::kOperatorPassword;
    AndroidPaneOperations ops(state, ui, form, backEnd, site.Paths());
    // The pane's own pause stays: the operator waits for it. It is counted apart.
    Clock::duration paused{};
    ops.SetTransferPause([&paused](std::chrono::milliseconds pause) {
        const auto start = Clock::now();
        std::this_thread::sleep_for(pause);
        paused += Clock::now() - start;
    });
    ops.cmdAndroid_Click();
    ops.Timer_Timer();
    // The Android click and one timer tick must leave the salesman's device in the form; otherwise
    // the GET would have no handheld to pull.
    if (form.fldDeviceName() != demo.Salesman().deviceId) {
        throw std::runtime_error("the poll did not find the handheld: " + ui.LastStatus());
    }
    form.txtSLSANDR(demo.Salesman().code);
    form.txtServiceURL(demo.Simulator().BaseUrl());
    // Clearing drops the setup's lines, so the timeline and the messages hold only the GET.
    ui.Clear();
    const size_t uploadsBefore = demo.Simulator().Uploads().size();
    const size_t requestsBefore = demo.Simulator().Requests().size();
    const long long sessionsBefore = Sessions(site);

    ui.AnswerNext(MsgAnswer::Yes);
    const long long derivedBefore = RawDeviceKey::Derivations();
    const auto deriveBefore = RawDeviceKey::DerivationTime();
    const auto start = Clock::now();
    ops.btnGETANDR_Click();
    const auto end = Clock::now();
    if (ui.Messages().empty() || ui.Messages().back().text != kFinish) {
        throw std::runtime_error("the GET failed: " +
                                 (ui.Messages().empty() ? ui.LastStatus() : ui.Messages().back().text));
    }
    PaneGet run;
    run.seconds = Seconds(end - start);
    run.paused = Seconds(paused);
    run.deriving = Seconds(RawDeviceKey::DerivationTime() - deriveBefore);
    run.derived = RawDeviceKey::Derivations() - derivedBefore;
    run.uploads = demo.Simulator().Uploads().size() - uploadsBefore;
    run.requests = static_cast<long long>(demo.Simulator().Requests().size() - requestsBefore);
    // The GET's own sessions have ended by now (the shared one, opened before, stays open);
    // the first reading's own session is left out.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // With a reading of 10 before and 16 after, the GET opened 5 sessions: the earlier reading's
    // own session has ended and is counted, so it is subtracted.
    run.connections = Sessions(site) - sessionsBefore - 1;
    FillIn(run, ui.Timeline(), start, end);
    return run;
}

} // namespace drovetta::bench
