// A get of the default demo handheld on a demo sales point (the demo rows in PostgreSQL, the
// web-service simulator, the fake adb with the salesman's handheld attached), repeated
// DROVETTA_BENCH_RUNS times (at least 3), medians printed. Each run makes a new handheld file,
// whose new salt no earlier run derived a key for, and measures:
//  - the get chain alone (28 tables from the keyed file into PostgreSQL): the first get of the
//    file, the time it spent deriving the device key and that share, and a second get of it;
//  - the whole GET as the Android pane runs it (confirmation, device check, adb pull, import,
//    upload of every table to the web service, stamps) on a pane made afresh: its time as the
//    operator waits for it and without the pane's pause after the pull, the derivations in it
//    and their share, and where the rest of its time goes;
//  - beside them, what keying every one of the 28 opens with the passphrase costs: SQLCipher
//    derives the key again at each such open.
#include "devicedb/CipherSettings.h"
#include "devicedb/DeviceDatabase.h"
#include "devicedb/RawDeviceKey.h"
#include "foundation/settings/IniFile.h"
#include "schema/DemoData.h"
#include "schema/DemoOutput.h"
#include "schema/DeviceTemplates.h"
#include "sync/EngineState.h"
#include "sync/PlainMainForm.h"
#include "sync/android/AndroidPaneOperations.h"
#include "sync/backend/BackEnd.h"
#include "sync/device/DeviceCipherSettings.h"
#include "sync/device/DeviceFiles.h"
#include "sync/get/DeviceTableImporter.h"
#include "sync/get/GetChain.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/fake_adb/FakeAdbHome.h"
#include "tests/fixtures/ui/RecordingUi.h"
#include "tests/fixtures/websim/WebServiceSimulator.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace drovetta {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kOperator = "op1";
constexpr const char* kOperatorPassword = "op-pass";
constexpr const char* kDeviceRoot = "/sdcard/Lumo/";
constexpr const char* kDeviceRoot11 = "/sdcard/Android/data/com.lumo.droid/files/";
constexpr const char* kFinish = " ***************** Process finish.. ***************** ";

int Runs()
{
    const char* runs = std::getenv("DROVETTA_BENCH_RUNS");
    return std::max(3, runs ? std::atoi(runs) : 3);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A Ui that also notes when each status line was shown, to tell the steps of a GET apart.
class TimedUi : public test::RecordingUi {
public:
    struct Shown {
        std::string text;
        Clock::time_point at;
    };
    void SetStatus(const std::string& text) override
    {
        m_shown.push_back({text, Clock::now()});
        RecordingUi::SetStatus(text);
    }
    const std::vector<Shown>& Timeline() const { return m_shown; }

private:
    std::vector<Shown> m_shown;
};

// The default demo: its rows in the back end, and the first salesman of type 3 with his
// handheld attached to the fake adb and his online user known to the simulator.
struct DemoSite {
    explicit DemoSite(test::BackEndSite& site)
        : site(site), data(DemoData::Generate(site.Tables(), DemoSize{})),
          fake(site.Paths().WorkFolder().parent_path() / "fakeadb")
    {
        const auto found = std::find_if(data.Salesmen().begin(), data.Salesmen().end(),
                                        [](const DemoSalesman& s) { return s.type == "3"; });
        if (found == data.Salesmen().end()) {
            throw std::runtime_error("the demo has no salesman");
        }
        salesman = *found;
        site.Db().Exec(DemoOutput::PostgresInserts(data));
        cipher = LoadCipherSettings(site.Paths().SettingIni());

        const auto ini = site.Paths().SettingIni();
        IniFile::Write(ini, "Drovetta", "AdbProgram", test::FakeAdbHome::Program().string());
        IniFile::Write(ini, "Drovetta", "AdbTimeoutSeconds", "20");
        const auto cfg = site.Paths().AndroidCfg();
        const auto work = site.Paths().WorkFolder();
        for (const auto& [section, root] :
             {std::pair<std::string, std::string>{"Device", kDeviceRoot}, {"Device11", kDeviceRoot11}}) {
            IniFile::Write(cfg, section, "PathOut", root);
            IniFile::Write(cfg, section, "PathIn", root);
            IniFile::Write(cfg, section, "PathCatalogOut", root + "catalog/");
            IniFile::Write(cfg, section, "PathPromoOut", root + "promo/");
            IniFile::Write(cfg, section, "PathAddonOut", root + "addon/");
        }
        IniFile::Write(cfg, "PC", "PathOut", (work / "SendToDevice" / "LumoDROID.DB").string());
        IniFile::Write(cfg, "PC", "PathIn", (work / "GetFromDevice" / "LumoDroid.db").string());
        IniFile::Write(cfg, "PC", "PathCatalogOut", (work / "SendToDevice" / "Catalog.zip").string());
        IniFile::Write(cfg, "PC", "PathPromoOut", (work / "SendToDevice" / "Promo.zip").string());
        IniFile::Write(cfg, "PC", "PathAddonOut", (work / "SendToDeviceAddOn" / "Lumodroidaddson.DB").string());
        const DeviceDbStatus made = DeviceTemplates::CreateInWorkFolder(site.Tables(), site.Paths(), cipher);
        if (!made) {
            throw std::runtime_error("cannot make the device templates: " + made.Text());
        }
        fake.AddDevice(salesman.deviceId);

        sim.ExpectCredentials(salesman.userId, salesman.password);
        sim.AddOperator(kOperator, kOperatorPassword);
        sim.SetServerTime("2026-03-05T10:00:00");
    }

    // A new handheld file of the salesman's rows at `file`: a new salt, whose key no get has
    // derived yet.
    void MakeHandheld(const fs::path& file) const
    {
        fs::create_directories(file.parent_path());
        fs::remove(file);
        DeviceDbStatus status = DeviceTemplates::CreateGetSide(site.Tables(), file, cipher);
        DeviceDatabase db;
        if (status) {
            status = db.OpenCipher(file, cipher);
        }
        if (status) {
            status = DemoOutput::FillDevice(data, db, TablePlace::Device, salesman.code);
        }
        if (!status) {
            throw std::runtime_error("cannot make the demo handheld: " + status.Text());
        }
    }

    // The handheld's database where the pane pulls it from.
    fs::path DeviceHandheld() const
    {
        return fake.DeviceFile(salesman.deviceId, std::string(kDeviceRoot11) + "databases/LumoDroid.db");
    }

    test::BackEndSite& site;
    DemoDataset data;
    DemoSalesman salesman;
    CipherSettings cipher = CipherSettings::Defaults();
    test::FakeAdbHome fake;
    test::WebServiceSimulator sim;
};

struct ChainRun {
    double seconds = 0;
    double deriving = 0;
    long long derived = 0;
};

// One get chain as the pane runs it, on a back end connected beforehand.
ChainRun ChainGet(DemoSite& demo, BackEnd& backEnd, EngineState& state, test::RecordingUi& ui)
{
    DeviceTableImporter importer(backEnd, state, ui, demo.cipher, &demo.site.Tables());
    const DeviceFiles files(demo.site.Paths());
    GetChain chain(backEnd, state, ui, files, importer);
    const auto& s = state.BackEndSettings;
    const long long derivedBefore = RawDeviceKey::Derivations();
    const auto deriveBefore = RawDeviceKey::DerivationTime();
    const auto start = Clock::now();
    const bool ok =
        chain.execGetFromDevice(s.Server, s.Database, s.UserID, s.Password, "ANDROID", false, demo.salesman.code);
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

// A step of a GET: from the status line that begins it to the next step's.
struct Step {
    const char* name;
    const char* firstStatus; // the beginning of the status line that opens it
};

const std::vector<Step>& Steps()
{
    static const std::vector<Step> steps = {
        {"confirmation, device check, adb pull", ""},
        {"import chain (28 tables into PostgreSQL)", "Execute Procedure for transfer data"},
        {"upload of the tables to the web service", "Execute Store Procedure for storing data"},
        {"processing on the server, stamps", "Processing Data on Server"},
    };
    return steps;
}

struct PaneRun {
    double seconds = 0; // as the operator waits for it
    double paused = 0;  // of which the pane's pause after the pull
    double deriving = 0;
    long long derived = 0;
    std::vector<double> steps;                         // per Steps(), the pause left out
    std::vector<std::pair<double, std::string>> lines; // time after each status line, slowest first
    size_t uploads = 0;
    long long requests = 0;    // to the web service
    long long connections = 0; // back-end sessions opened
};

// Back-end sessions of the site's database so far; a session counts once it has ended, and
// each reading opens one of its own.
long long Sessions(test::BackEndSite& site)
{
    return std::atoll(
        site.Db().Scalar("select sessions from pg_stat_database where datname = current_database()").c_str());
}

// Sends what the adb programs print (on standard output and error) to a file while it lives.
class QuietAdb {
public:
    explicit QuietAdb(const fs::path& file) : m_saved{::dup(1), ::dup(2)}
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
    }
    ~QuietAdb()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd = 1; fd <= 2; ++fd) {
            ::dup2(m_saved[fd - 1], fd);
            ::close(m_saved[fd - 1]);
        }
    }
    QuietAdb(const QuietAdb&) = delete;
    QuietAdb& operator=(const QuietAdb&) = delete;

private:
    int m_saved[2];
};

// The whole GET through the Android pane made afresh, as after the console has started:
// Android mode entered, the device found by the poll, the salesman and service typed in.
PaneRun PaneGet(DemoSite& demo)
{
    const QuietAdb quiet(demo.site.Paths().WorkFolder().parent_path() / "adb-output.log");
    EngineState state;
    TimedUi ui;
    BackEnd backEnd(state, ui, demo.site.Paths());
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
    state.OperatorLogin.LoginUser = kOperator;
    state.OperatorLogin.LoginPassword = kOperatorPassword;
    AndroidPaneOperations ops(state, ui, form, backEnd, demo.site.Paths());
    // The pane's own pause, kept: the operator waits for it; it is counted apart.
    Clock::duration paused{};
    ops.SetTransferPause([&paused](std::chrono::milliseconds pause) {
        const auto start = Clock::now();
        std::this_thread::sleep_for(pause);
        paused += Clock::now() - start;
    });
    ops.cmdAndroid_Click();
    ops.Timer_Timer();
    if (form.fldDeviceName() != demo.salesman.deviceId) {
        throw std::runtime_error("the poll did not find the handheld: " + ui.LastStatus());
    }
    form.txtSLSANDR(demo.salesman.code);
    form.txtServiceURL(demo.sim.BaseUrl());
    ui.Clear();
    const size_t uploadsBefore = demo.sim.Uploads().size();
    const size_t requestsBefore = demo.sim.Requests().size();
    const long long sessionsBefore = Sessions(demo.site);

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
    PaneRun run;
    run.seconds = Seconds(end - start);
    run.paused = Seconds(paused);
    run.deriving = Seconds(RawDeviceKey::DerivationTime() - deriveBefore);
    run.derived = RawDeviceKey::Derivations() - derivedBefore;
    run.uploads = demo.sim.Uploads().size() - uploadsBefore;
    run.requests = static_cast<long long>(demo.sim.Requests().size() - requestsBefore);
    // The GET's own sessions have ended (the shared one, open before, stays); the first
    // reading's own session is left out.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.connections = Sessions(demo.site) - sessionsBefore - 1;

    // Steps: each begins at the first status line of its kind; the pause is in the first.
    std::vector<Clock::time_point> marks = {start};
    const auto& timeline = ui.Timeline();
    for (size_t step = 1; step < Steps().size(); ++step) {
        const auto found = std::find_if(timeline.begin(), timeline.end(), [&](const TimedUi::Shown& s) {
            return s.text.rfind(Steps()[step].firstStatus, 0) == 0;
        });
        marks.push_back(found == timeline.end() ? marks.back() : std::max(found->at, marks.back()));
    }
    marks.push_back(end);
    for (size_t step = 0; step + 1 < marks.size(); ++step) {
        run.steps.push_back(Seconds(marks[step + 1] - marks[step]) - (step == 0 ? run.paused : 0));
    }
    // The time after each status line until the next (or the end), the same lines summed.
    std::map<std::string, double> after;
    for (size_t i = 0; i < timeline.size(); ++i) {
        const auto next = i + 1 < timeline.size() ? timeline[i + 1].at : end;
        after[timeline[i].text] += Seconds(next - timeline[i].at);
    }
    for (const auto& [text, seconds] : after) {
        run.lines.emplace_back(seconds, text);
    }
    std::sort(run.lines.rbegin(), run.lines.rend());
    return run;
}

// The anchor: the same 28 opens of `file`, each keyed with the passphrase.
double PassphraseOpens(const fs::path& file, const CipherSettings& cipher)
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

long long HandheldRows(DemoSite& demo)
{
    long long rows = 0;
    for (const std::string& table : GetChain::Tables()) {
        rows += std::atoll(demo.site.Db().Scalar("select count(*) from " + table).c_str());
    }
    return rows;
}

int Run()
{
    test::BackEndSite site("bench_get");
    DemoSite demo(site);
    const DeviceFiles files(site.Paths());

    EngineState state;
    test::RecordingUi ui;
    BackEnd backEnd(state, ui, site.Paths());
    if (!backEnd.ConnectBackEnd()) {
        std::fprintf(stderr, "no back end\n");
        return 1;
    }

    std::vector<double> chainFirst, chainDerive, chainRepeat;
    std::vector<double> paneWait, panePause, paneWork, paneDerive, paneShare, waitShare, anchors;
    std::vector<std::vector<double>> paneSteps(Steps().size());
    std::vector<PaneRun> paneRuns;
    long long chainDerivations = 0;
    long long repeatDerivations = 0;
    long long paneDerivations = 0;
    const int runs = Runs();
    for (int run = 1; run <= runs; ++run) {
        demo.MakeHandheld(files.AndroidGet());
        const ChainRun first = ChainGet(demo, backEnd, state, ui);
        const ChainRun repeat = ChainGet(demo, backEnd, state, ui);
        chainFirst.push_back(first.seconds);
        chainDerive.push_back(first.deriving);
        chainRepeat.push_back(repeat.seconds);
        chainDerivations = first.derived;
        repeatDerivations = repeat.derived;

        demo.MakeHandheld(demo.DeviceHandheld());
        PaneRun pane = PaneGet(demo);
        const double work = pane.seconds - pane.paused;
        paneWait.push_back(pane.seconds);
        panePause.push_back(pane.paused);
        paneWork.push_back(work);
        paneDerive.push_back(pane.deriving);
        paneShare.push_back(100.0 * pane.deriving / work);
        waitShare.push_back(100.0 * pane.deriving / pane.seconds);
        paneDerivations = pane.derived;
        for (size_t step = 0; step < pane.steps.size(); ++step) {
            paneSteps[step].push_back(pane.steps[step]);
        }
        anchors.push_back(PassphraseOpens(demo.DeviceHandheld(), demo.cipher));
        std::printf("run %d: chain %.3f s (deriving %.3f s), next chain %.3f s; whole GET %.3f s, work %.3f s, "
                    "%lld derivation(s) %.3f s = %.1f%% of the work; 28 passphrase opens %.3f s\n",
                    run, first.seconds, first.deriving, repeat.seconds, pane.seconds, work, pane.derived, pane.deriving,
                    paneShare.back(), anchors.back());
        paneRuns.push_back(std::move(pane));
    }

    // What opening one back-end connection costs, as the steps of a GET open theirs.
    std::vector<double> opens;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        const auto connection = backEnd.OpenBackEnd();
        opens.push_back(Seconds(Clock::now() - start));
    }
    const double open = Median(opens);

    const double anchor = Median(anchors);
    std::printf("\ndefault demo handheld of %s (%lld rows in %zu tables), %d runs, medians:\n",
                demo.salesman.code.c_str(), HandheldRows(demo), GetChain::Tables().size(), runs);

    const double first = Median(chainFirst);
    const double derive = Median(chainDerive);
    std::printf("get chain alone (the handheld file into PostgreSQL):\n");
    std::printf("  first get of a handheld file:  %.3f s, %lld key derivation(s) in it taking %.3f s = %.1f%%\n", first,
                chainDerivations, derive, 100.0 * derive / first);
    std::printf("  next get of the same file:     %.3f s, %lld key derivation(s)\n", Median(chainRepeat),
                repeatDerivations);
    std::printf("  anchor, the 28 opens keyed with the passphrase: %.3f s, %.1f%% of a chain keyed so (%.3f s)\n",
                anchor, 100.0 * anchor / (first - derive + anchor), first - derive + anchor);

    const double wait = Median(paneWait);
    const double pause = Median(panePause);
    const double work = Median(paneWork);
    const double paneDeriveTime = Median(paneDerive);
    const double share = Median(paneShare);
    std::printf("whole GET through the Android pane (confirmation, device check, adb pull, import, upload, "
                "stamps):\n");
    std::printf("  as the operator waits for it:  %.3f s, of which the pane's pause after the pull %.3f s\n", wait,
                pause);
    std::printf("  its work, the pause left out:  %.3f s\n", work);
    std::printf("  key derivation: %lld derivation(s) taking %.3f s; its share of each run's work %.1f%% "
                "(goal < 10%%), of each run's wait %.1f%%\n",
                paneDerivations, paneDeriveTime, share, Median(waitShare));
    std::printf("  anchor, the 28 opens keyed with the passphrase: %.3f s; a GET keyed so would work %.3f s, "
                "%.1f%% of it in those opens\n",
                anchor, work - paneDeriveTime + anchor, 100.0 * anchor / (work - paneDeriveTime + anchor));
    std::printf("  where the work goes:\n");
    for (size_t step = 0; step < Steps().size(); ++step) {
        const double seconds = Median(paneSteps[step]);
        std::printf("    %-45s %.3f s  %5.1f%%\n", Steps()[step].name, seconds, 100.0 * seconds / work);
    }
    // The run of the median work time, its slowest status lines.
    const auto median = std::min_element(paneRuns.begin(), paneRuns.end(), [&](const PaneRun& a, const PaneRun& b) {
        return std::abs(a.seconds - a.paused - work) < std::abs(b.seconds - b.paused - work);
    });
    std::vector<double> connections, requests;
    for (const PaneRun& run : paneRuns) {
        connections.push_back(static_cast<double>(run.connections));
        requests.push_back(static_cast<double>(run.requests));
    }
    const double opened = Median(connections);
    std::printf("  back-end connections it opened: %.0f; one opened alone takes %.1f ms, so about %.3f s = %.1f%% "
                "of the work\n",
                opened, 1000.0 * open, opened * open, 100.0 * opened * open / work);
    std::printf("  requests to the web service: %.0f, of which %zu table uploads\n", Median(requests), median->uploads);
    std::printf("  slowest status lines of the median run (time until the next line):\n");
    for (size_t i = 0; i < std::min<size_t>(8, median->lines.size()); ++i) {
        std::printf("    %.3f s  %s\n", median->lines[i].first, median->lines[i].second.c_str());
    }
    std::printf("goal (key derivation under 10%% of a GET): of its work %s, of the operator's wait %s\n",
                share < 10.0 ? "met" : "NOT met", Median(waitShare) < 10.0 ? "met" : "NOT met");
    return 0;
}

} // namespace
} // namespace drovetta

int main()
{
    try {
        return drovetta::Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_get: %s\n", e.what());
        return 1;
    }
}
