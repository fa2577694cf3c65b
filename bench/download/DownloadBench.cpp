// The online download of one CUSTOMERS table from the web-service simulator into PostgreSQL,
// end to end (requests, decode, inflate, cut, store), against a plain baseline: the same
// answer fetched over HTTP, decoded, parsed with nlohmann-json, written as CSV and loaded
// with psql \copy. Every size runs DROVETTA_BENCH_RUNS times (at least 3), each download beside its own baseline (so a
// busy machine slows both alike); the median of the runs' ratios is the ratio (goal >= 0.25),
// and the two sizes give the linearity (goal: records/s at 200,000 within 25% of 20,000).
// Peak memory of the download is measured against the table's JSON text (goal < 3x); the
// simulator runs as a program of its own. It ends with its verdict on each goal. Run:
// eval "$(bash scripts/pg-test-env)"; then build/bench/download/bench_download
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchGoals.h"
#include "bench/support/PsqlCopy.h"
#include "bench/support/RunFolder.h"
#include "bench/support/SalesPointForm.h"
#include "bench/support/SimulatorProgram.h"
#include "foundation/codec/CompressArray.h"
#include "foundation/text/Base64Core.h"
#include "sync/EngineState.h"
#include "sync/PlainMainForm.h"
#include "sync/backend/BackEnd.h"
#include "sync/online/download/OnlineDownload.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::bench;

namespace {

// The simulator's arguments, the usersDevice row and HttpGet all use these same credentials.
constexpr const char* kDeviceUser = "dev1";
constexpr const char* kDevicePassword = "dev-pass-77";
constexpr const char* kOperatorPassword = "op-pass";
// The order in which the baseline writes each row's fields as CSV. Every name is a key of the
// objects CustomersJson builds.
const char* kColumns[] = {"COMPANYCD", "PLANTCD",   "BACD",        "SALESPOINTCD", "CUSTCD",  "CUSTNM", "ADDRESS",
                          "CITY",      "PHONE",     "CUSTGROUPCD", "PRLEVCD",      "TAXCD",   "TOPCD",  "CREDITLIMIT",
                          "LATITUDE",  "LONGITUDE", "NPWP",        "ACTIVE",       "CREATEDT"};

// Builds a JSON array of `rows` objects; 0 rows gives "[]". Values vary per row; for example,
// CREDITLIMIT is (r % 1000) * 1000, so row 1234 gives 234000.
std::string CustomersJson(long rows)
{
    std::string out = "[";
    for (long r = 0; r < rows; ++r) {
        const std::string n = std::to_string(r);
        out += std::string(r ? "," : "") + R"({"COMPANYCD":"C1","PLANTCD":"P1","BACD":"B1","SALESPOINTCD":"S1",)" +
               R"("CUSTCD":"C)" + n + R"(","CUSTNM":"Toko Sumber Jaya )" + n + R"(","ADDRESS":"Jl. Merdeka No. )" + n +
               R"( Blok C","CITY":"Bandung","PHONE":"+62812)" + n + R"(","CUSTGROUPCD":"G)" + std::to_string(r % 7) +
               R"(","PRLEVCD":"L1","TAXCD":"T1","TOPCD":"30","CREDITLIMIT":")" + std::to_string(r % 1000 * 1000) +
               R"(","LATITUDE":"-6.9)" + std::to_string(r % 100) + R"(","LONGITUDE":"107.6","NPWP":"",)" +
               R"("ACTIVE":"Y","CREATEDT":"2024-03-05 10:00:00"})";
    }
    return out + "]";
}

// curl's write callback. It appends each chunk to the string and returns the full byte count, so
// curl keeps reading.
size_t Append(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A blocking GET with the device user's credentials. It throws only when curl itself fails;
// otherwise it returns whatever body came back.
std::string HttpGet(const std::string& url)
{
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, kDeviceUser);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, kDevicePassword);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        throw std::runtime_error(std::string("GET failed: ") + curl_easy_strerror(rc));
    }
    return body;
}

// The medians for one table size, stored in g_results for main to turn into goals.
struct SizeResult {
    double downloadRate = 0;
    double baselineRate = 0;
    double ratio = 0; // median of the runs' own ratios: each download beside its baseline
    double peakRatio = 0;
    double downloadSeconds = 0;
};
// Keyed by row count (0, 20000, 200000).
std::map<long, SizeResult> g_results;

void BM_DownloadAgainstCopy(benchmark::State& benchState)
{
    // The row count comes from the case's Arg.
    const long rows = benchState.range(0);
    test::BackEndSite site("bench_download");
    const fs::path folder = site.Paths().WorkFolder() / "bench_download";
    fs::create_directories(folder / "tables");
    size_t jsonBytes = 0;
    {
        // Scoped so the JSON text is freed before any run. Only its byte count is kept, as the
        // denominator of the peak ratio.
        const std::string json = CustomersJson(rows);
        jsonBytes = json.size();
        std::ofstream(folder / "tables" / "CUSTOMERS.json", std::ios::binary) << json;
    }
    // It serves the CUSTOMERS table from the folder.
    const SimulatorProgram sim(folder, {"--user", kDeviceUser, "--password", kDevicePassword, "--operator",
                                        std::string("admin:") + kOperatorPassword, "--levels", "4,2", "--server-time",
                                        "2026-03-05T10:00:00", "--tables", (folder / "tables").string()});
    site.Db().Exec("insert into usersDevice (DevID, SLSCD, Devices, Companycd, Plantcd, BACD, Salespointcd, USERID, "
                   "PASSWORD, STYPE, LastOpenDT) values ('D1','SLS01','ANDROID','C1','P1','B1','S1','" +
                   std::string(kDeviceUser) + "','" + kDevicePassword + "','3','2026-03-01 09:30:00')");
    // Version holds one row, with the same 4 and 2 the simulator is started with as "--levels
    // 4,2".
    site.Db().Exec("delete from Version");
    site.Db().Exec("insert into Version (Ver, mobile_reset_version, MOBILE_SCRIPT_VERSION) values (1, 4, 2)");
    // An empty table with customers' columns, filled only by the baseline's psql load.
    site.Db().Exec("create table customers_copy (like customers)");

    EngineState state;
    test::RecordingUi ui;
    BackEnd backEnd(state, ui, site.Paths());
    backEnd.ConnectBackEnd();
    state.OperatorLogin.LoginUser = "admin";
    state.OperatorLogin.LoginPassword = kOperatorPassword;
    PlainMainForm form;
    FillSalesPoint(form);
    form.txtServiceURL(sim.Url());
    // These dates and the last send date match datefr, dateto and lastsyncdt in dataUrl, so both
    // sides ask for the same answer.
    form.tglANDRMulai(DateTime{2026, 3, 5});
    form.tglANDRSampai(DateTime{2026, 3, 6});
    form.txtLastSendDT("04-Mar-2026 17:00:00");
    const std::string dataUrl = sim.Url() + "mobile_get_data?companycd=C1&plantcd=P1&bacd=B1&salespointcd=S1"
                                            "&slscd=SLS01&tablenm=CUSTOMERS&datefr=2026-03-05&dateto=2026-03-06"
                                            "&lastsyncdt=2026-03-04";
    const fs::path csv = folder / "customers.csv";

    // The case has one iteration, and that iteration holds every run for this size.
    for (auto _ : benchState) {
        std::vector<double> downloads, baselines, ratios, peaks, seconds;
        const int runs = Runs();
        for (int run = 1; run <= runs; ++run) {
            // Both tables are emptied each run, so the counts checked afterwards reflect this run
            // alone.
            site.Db().Exec("truncate customers; truncate customers_copy");
            ui.Clear();
            // Memory the last run freed goes back first, so that the peak counts this run alone.
            const long before = ResetPeak();
            auto start = Clock::now();
            OnlineDownload download(state, ui, backEnd, form, site.Paths());
            const bool ok = download.CollectOnlineData(0);
            const double downloadSeconds = Seconds(Clock::now() - start);
            // The added peak in bytes over the JSON text's bytes. For example, 60,000 KiB added
            // for a 30 MiB text is 61,440,000 / 31,457,280, about 1.95.
            const double peak = static_cast<double>(PeakKiB() - before) * 1024.0 / static_cast<double>(jsonBytes);

            start = Clock::now();
            {
                std::string answer = HttpGet(dataUrl);
                // The answer is a quoted base64 string. The base64 alphabet has no double quote,
                // so removing every quote leaves only the base64 text.
                std::erase(answer, '"');
                const auto bytes = Base64DecodeBytes(answer);
                std::string text;
                if (!bytes || InflateBytes(*bytes, kGzipFormat, text) != 0) {
                    throw std::runtime_error("the baseline could not read the answer");
                }
                const auto rowsJson = nlohmann::json::parse(text);
                std::ofstream out(csv, std::ios::binary);
                for (const auto& row : rowsJson) {
                    for (size_t i = 0; i < std::size(kColumns); ++i) {
                        // A missing key gives an empty string. Empty values are written as empty
                        // unquoted fields, and the rest are wrapped in double quotes.
                        const std::string value = row.value(kColumns[i], std::string());
                        out << (i ? "," : "") << (value.empty() ? "" : "\"" + value + "\"");
                    }
                    out << '\n';
                }
            }
            // The psql load falls inside the baseline's timing window, like the download's own
            // store step.
            const int rc = PsqlCopy(site.Db().Name(), "customers_copy", csv);
            const double baselineSeconds = Seconds(Clock::now() - start);

            const long stored = std::stol(site.Db().Scalar("select count(*) from customers"));
            const long copied = std::stol(site.Db().Scalar("select count(*) from customers_copy"));
            // Any failed step ends the case at once, with no entry in g_results for this size, so
            // main leaves that size's goals unmeasured.
            if (!ok || rc != 0 || stored != rows || copied != rows) {
                const std::string why = ui.Messages().empty() ? "" : ui.Messages().back().text;
                benchState.SkipWithError(("a load did not store every record: " + why).c_str());
                return;
            }
            seconds.push_back(downloadSeconds);
            // With no records there is no rate to compute. Only the time is kept, as the fixed
            // cost main subtracts later.
            if (rows == 0) {
                std::printf("      0 records, run %d: download %.2f s\n", run, downloadSeconds);
                continue;
            }
            downloads.push_back(rows / downloadSeconds);
            baselines.push_back(rows / baselineSeconds);
            // Baseline seconds over download seconds equals the download rate over the baseline
            // rate. For example, a 4 s download beside a 1 s baseline gives 0.25, exactly the
            // goal.
            ratios.push_back(baselineSeconds / downloadSeconds);
            peaks.push_back(peak);
            std::printf("%7ld records, run %d: download %8.0f records/s (%6.2f s, peak +%.2fx the JSON text)"
                        " | baseline %8.0f records/s (%6.2f s) | ratio %.3f\n",
                        rows, run, rows / downloadSeconds, downloadSeconds, peak, rows / baselineSeconds,
                        baselineSeconds, baselineSeconds / downloadSeconds);
        }
        SizeResult& result = g_results[rows];
        // The continue ends the range-for, since the case has only one iteration.
        if (rows == 0) {
            result.downloadSeconds = Median(seconds);
            std::printf("      0 records, median of %d runs: %.2f s\n", runs, result.downloadSeconds);
            continue;
        }
        result.downloadRate = Median(downloads);
        result.baselineRate = Median(baselines);
        result.ratio = Median(ratios);
        result.peakRatio = Median(peaks);
        result.downloadSeconds = Median(seconds);
        benchState.counters["download_records_per_s"] = result.downloadRate;
        benchState.counters["baseline_records_per_s"] = result.baselineRate;
        benchState.counters["ratio"] = result.ratio;
        benchState.counters["peak_x_json"] = result.peakRatio;
        std::printf("%7ld records, medians of %d runs: download %.0f records/s, baseline %.0f records/s, ratio %.3f "
                    "(median of the runs' own ratios; goal >= 0.25), peak %.2fx the %.1f MiB JSON text (goal < 3)\n",
                    rows, runs, result.downloadRate, result.baselineRate, result.ratio, result.peakRatio,
                    static_cast<double>(jsonBytes) / (1024.0 * 1024.0));
    }
}
// One iteration holds the three runs, so no command-line option turns them off. The run with no
// records measures what a download costs whatever its size (checks, cleaning, every table asked).
BENCHMARK(BM_DownloadAgainstCopy)->Arg(0)->Arg(20000)->Arg(200000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchGoals goals;
    std::map<long, BenchGoals::Goal*> ratioGoals, peakGoals;
    for (const long rows : {20000L, 200000L}) {
        const std::string size = rows == 20000 ? "20,000" : "200,000";
        // One throughput-ratio goal per measured size; the empty table has none.
        ratioGoals[rows] = &goals.AtLeast("download records/s / baseline records/s at " + size + " records", 0.25, 3);
    }
    // The 200,000-row rate must lie between 0.75 and 1.25 times the 20,000-row rate.
    BenchGoals::Goal& linearity = goals.Within("records/s at 200,000 / records/s at 20,000", 0.75, 1.25);
    for (const long rows : {20000L, 200000L}) {
        const std::string size = rows == 20000 ? "20,000" : "200,000";
        peakGoals[rows] = &goals.Below("download peak memory / the table's JSON text at " + size + " records", 3);
    }
    {
        const RunFolder folder("bench_download");
        benchmark::RunSpecifiedBenchmarks();
    }
    // The ratioGoals check skips the 0-row entry, which has neither a rate nor a peak ratio.
    for (const auto& [rows, result] : g_results) {
        if (ratioGoals.count(rows)) {
            ratioGoals[rows]->Measured(result.ratio);
            peakGoals[rows]->Measured(result.peakRatio);
        }
    }
    // Linearity needs both sizes. If either was skipped, the goal stays unmeasured.
    if (g_results.count(20000) && g_results.count(200000)) {
        const double small = g_results[20000].downloadRate;
        const double large = g_results[200000].downloadRate;
        std::printf("\nlinearity: %.0f records/s at 200,000 against %.0f at 20,000 = %.2f (goal within 0.75..1.25)\n",
                    large, small, large / small);
        linearity.Measured(large / small);
        if (g_results.count(0)) {
            // The fixed part weighs ten times more on the small table; the records' own rate shows
            // whether the cost of a record grows with the table.
            const double fixed = g_results[0].downloadSeconds;
            // Subtracts the zero-record download's median time. For example, with a fixed cost of
            // 2 s, 20,000 records in 4 s is 10,000 records/s here, against 5,000 overall.
            const double smallOwn = 20000 / (g_results[20000].downloadSeconds - fixed);
            const double largeOwn = 200000 / (g_results[200000].downloadSeconds - fixed);
            std::printf("a download with no records takes %.2f s; without it: %.0f records/s at 200,000 against %.0f "
                        "at 20,000 = %.2f\n",
                        fixed, largeOwn, smallOwn, largeOwn / smallOwn);
        }
    }
    benchmark::Shutdown();
    goals.Print();
    return 0;
}
