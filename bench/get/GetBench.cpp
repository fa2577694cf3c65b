// The whole get chain of the default demo handheld (28 tables from the keyed file into
// PostgreSQL), repeated DROVETTA_BENCH_RUNS times (at least 3) on a new handheld file each
// time, medians printed: the time of the first get of the file, the time it spent deriving
// the device key and that share, and the time of a second get of the same file. Beside it,
// from the same run, what keying every one of the 28 opens with the passphrase costs:
// SQLCipher derives the key again at each such open.
#include "devicedb/CipherSettings.h"
#include "devicedb/DeviceDatabase.h"
#include "devicedb/RawDeviceKey.h"
#include "schema/DemoData.h"
#include "schema/DemoOutput.h"
#include "schema/DeviceTemplates.h"
#include "sync/EngineState.h"
#include "sync/backend/BackEnd.h"
#include "sync/device/DeviceFiles.h"
#include "sync/get/DeviceTableImporter.h"
#include "sync/get/GetChain.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace drovetta {
namespace {

using Clock = std::chrono::steady_clock;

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

int Run()
{
    test::BackEndSite site("bench_get");
    const CipherSettings cipher = CipherSettings::Defaults();
    const DemoDataset data = DemoData::Generate(site.Tables(), DemoSize{});
    const auto salesman = std::find_if(data.Salesmen().begin(), data.Salesmen().end(),
                                       [](const DemoSalesman& s) { return s.type == "3"; });
    if (salesman == data.Salesmen().end()) {
        std::fprintf(stderr, "the demo has no salesman\n");
        return 1;
    }
    const DeviceFiles files(site.Paths());
    // A new handheld file has a new salt, whose key no get has derived yet.
    const auto makeHandheld = [&] {
        std::filesystem::remove(files.AndroidGet());
        DeviceDbStatus status = DeviceTemplates::CreateGetSide(site.Tables(), files.AndroidGet(), cipher);
        DeviceDatabase db;
        if (status) {
            status = db.OpenCipher(files.AndroidGet(), cipher);
        }
        if (status) {
            status = DemoOutput::FillDevice(data, db, TablePlace::Device, salesman->code);
        }
        if (!status) {
            throw std::runtime_error("cannot make the demo handheld: " + status.Text());
        }
    };
    site.Db().Exec("insert into usersDevice (DevID, SLSCD, Devices, STYPE) values ('" + salesman->deviceId + "','" +
                   salesman->code + "','ANDROID','3')");

    EngineState state;
    test::RecordingUi ui;
    BackEnd backEnd(state, ui, site.Paths());
    if (!backEnd.ConnectBackEnd()) {
        std::fprintf(stderr, "no back end\n");
        return 1;
    }
    const auto& s = state.BackEndSettings;
    // One get as the Android pane runs it; its time and the derivation time it spent.
    const auto get = [&](double& seconds, double& deriving, long long& derived) {
        DeviceTableImporter importer(backEnd, state, ui, cipher, &site.Tables());
        GetChain chain(backEnd, state, ui, files, importer);
        const long long derivedBefore = RawDeviceKey::Derivations();
        const auto deriveBefore = RawDeviceKey::DerivationTime();
        const auto start = Clock::now();
        const bool ok =
            chain.execGetFromDevice(s.Server, s.Database, s.UserID, s.Password, "ANDROID", false, salesman->code);
        seconds = Seconds(Clock::now() - start);
        state.DeviceDb.reset();
        if (!ok) {
            throw std::runtime_error("the get failed: " +
                                     (ui.Messages().empty() ? ui.LastStatus() : ui.Messages().back().text));
        }
        deriving = Seconds(RawDeviceKey::DerivationTime() - deriveBefore);
        derived = RawDeviceKey::Derivations() - derivedBefore;
    };
    std::vector<double> getTimes;
    std::vector<double> deriveTimes;
    std::vector<double> repeatTimes;
    std::vector<double> passphraseTimes;
    long long derivations = 0;
    long long repeatDerivations = 0;
    const int runs = Runs();
    for (int run = 0; run < runs; ++run) {
        makeHandheld();
        double seconds = 0;
        double deriving = 0;
        get(seconds, deriving, derivations);
        getTimes.push_back(seconds);
        deriveTimes.push_back(deriving);
        get(seconds, deriving, repeatDerivations);
        repeatTimes.push_back(seconds);

        // The anchor: the same 28 opens keyed with the passphrase.
        const auto anchor = Clock::now();
        for (size_t table = 0; table < GetChain::Tables().size(); ++table) {
            DeviceDatabase db;
            if (!db.OpenCipher(files.AndroidGet(), cipher)) {
                throw std::runtime_error("cannot open the handheld");
            }
        }
        passphraseTimes.push_back(Seconds(Clock::now() - anchor));
    }
    const double first = Median(getTimes);
    const double derive = Median(deriveTimes);
    const double repeat = Median(repeatTimes);
    const double passphrase = Median(passphraseTimes);
    std::printf("demo handheld of %s, %d runs, medians:\n", salesman->code.c_str(), runs);
    std::printf("first get of a handheld file:  %.3f s, %lld key derivation(s) in it taking %.3f s = %.1f%% "
                "(goal < 10%%)\n",
                first, derivations, derive, 100.0 * derive / first);
    std::printf("next get of the same file:     %.3f s, %lld key derivation(s)\n", repeat, repeatDerivations);
    std::printf("anchor, the 28 opens keyed with the passphrase: %.3f s, %.1f%% of a get keyed so (%.3f s)\n",
                passphrase, 100.0 * passphrase / (first - derive + passphrase), first - derive + passphrase);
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
