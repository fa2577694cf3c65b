// SendOnlineData of one large Orders table (a Base64 signature in every row) from PostgreSQL
// to the web-service simulator, which runs as a program of its own so that only the upload
// is measured. Prints, for each run and as medians over the runs, the table's JSON text, the
// upload's peak memory above what the process held before, their ratio (goal: at most 4)
// and the time. Rows: DROVETTA_BENCH_ROWS (500000); runs: DROVETTA_BENCH_RUNS (3, never fewer);
// bytes of each row's signature: DROVETTA_BENCH_SIGNATURE_BYTES (32, in blocks of 16).
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchGoals.h"
#include "bench/support/BenchMain.h"
#include "bench/support/RunFolder.h"
#include "bench/support/SalesPointForm.h"
#include "bench/support/SimulatorProgram.h"
#include "foundation/net/RestClient.h"
#include "odbc/OdbcConnection.h"
#include "odbc/OdbcStatement.h"
#include "sync/EngineState.h"
#include "sync/PlainMainForm.h"
#include "sync/backend/BackEnd.h"
#include "sync/online/upload/OnlineUpload.h"
#include "sync/online/upload/UploadPayload.h"
#include "sync/online/upload/UploadTables.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace drovetta::bench {
namespace {

constexpr const char* kDeviceUser = "dev01";
constexpr const char* kDevicePassword = "bench-pass";

// Every row gets a signature of `signatureBlocks` blocks of 16 bytes that do not compress.
void FillOrders(test::TestDatabase& db, long rows, long signatureBlocks)
{
    db.Exec("insert into Orders select 'C1', 'P1', 'B1', 'S1', 'ORD-' || i, "
            "timestamp '2026-03-01' + (i % 28) * interval '1 day', "
            "timestamp '2026-03-01 08:00' + (i % 600) * interval '1 minute', 'SLS01', 'CUST' || (i % 5000), "
            "'T30', timestamp '2026-04-01' + (i % 28) * interval '1 day', (i % 100000) * 1.25, (i % 100) * 0.5, "
            "(i % 1000) * 0.11, (i % 100000) * 1.1, 'Order note ' || i || ' caf\xC3\xA9', "
            "(select decode(string_agg(md5(i || '-' || j), ''), 'hex') from generate_series(1, " +
            std::to_string(signatureBlocks) +
            ") as j), timestamp '2026-03-05 10:00', null "
            "from generate_series(1, " +
            std::to_string(rows) + ") as i");
}

// The table as the upload writes it: bytes of JSON text and of the payload made of it.
struct TableText {
    double jsonMiB = 0;
    double payloadMiB = 0;
};

TableText MeasureTable(BackEnd& backEnd, const Catalogue& catalogue)
{
    std::unique_ptr<OdbcConnection> connection = backEnd.OpenBackEnd();
    OdbcStatement rows = connection->Query(UploadTableQuery(backEnd.Dialect(), "Orders"));
    std::size_t json = 0;
    const std::string payload =
        UploadRowsToPayload(rows, UploadFieldNames(rows, catalogue.FindTable("Orders")), AnsiCodec(), &json);
    return {json / (1024.0 * 1024.0), payload.size() / (1024.0 * 1024.0)};
}

int Run(BenchGoals::Goal& goal)
{
    const long rows = EnvNumber("DROVETTA_BENCH_ROWS", 500000);
    const long runs = Runs();
    test::BackEndSite site("bench_upload");
    site.Db().Exec("insert into usersDevice (DevID, SLSCD, Devices, Companycd, Plantcd, BACD, Salespointcd, "
                   "USERID, PASSWORD, STYPE) values ('D-SLS01', 'SLS01', 'ANDROID', 'C1', 'P1', 'B1', 'S1', '" +
                   std::string(kDeviceUser) + "', '" + kDevicePassword + "', '3')");
    const long signatureBytes = std::max(16L, EnvNumber("DROVETTA_BENCH_SIGNATURE_BYTES", 32));
    FillOrders(site.Db(), rows, signatureBytes / 16);

    EngineState state;
    test::RecordingUi ui;
    BackEnd backEnd(state, ui, site.Paths());
    if (!backEnd.ConnectBackEnd()) {
        std::fprintf(stderr, "no back end\n");
        return 1;
    }
    PlainMainForm form;
    FillSalesPoint(form);
    state.OperatorLogin.LoginUser = "op1";
    state.OperatorLogin.LoginPassword = "op-pass";
    RestClient client(HttpSettings{}, ui);

    const TableText table = MeasureTable(backEnd, site.Tables());
    const double jsonMiB = table.jsonMiB;
    std::printf("Orders: %ld rows with %ld-byte signatures, JSON text %.1f MiB (%.0f bytes a row), payload %.1f MiB\n",
                rows, signatureBytes / 16 * 16, jsonMiB, jsonMiB * 1024 * 1024 / static_cast<double>(rows),
                table.payloadMiB);

    std::vector<double> peaks, ratios, seconds;
    for (long run = 1; run <= runs; ++run) {
        // A fresh simulator each run keeps its record of earlier uploads off the machine.
        const SimulatorProgram sim(site.Paths().WorkFolder(), {"--user", kDeviceUser, "--password", kDevicePassword});
        form.txtServiceURL(sim.Url());
        ui.Clear();
        const long before = ResetPeak();
        const auto start = Clock::now();
        const bool ok = OnlineUpload(backEnd, state, ui, form, client, SyncClientVersion{}, AnsiCodec(), &site.Tables())
                            .SendOnlineData(0);
        const double elapsed = Seconds(Clock::now() - start);
        const double peakMiB = (PeakKiB() - before) / 1024.0;
        if (!ok) {
            std::fprintf(stderr, "the upload failed: %s\n",
                         ui.Messages().empty() ? "" : ui.Messages().front().text.c_str());
            return 1;
        }
        peaks.push_back(peakMiB);
        ratios.push_back(peakMiB / jsonMiB);
        seconds.push_back(elapsed);
        std::printf("run %ld: peak +%.1f MiB, JSON text %.1f MiB, ratio %.2f, %.2f s (%.0f rows/s)\n", run, peakMiB,
                    jsonMiB, peakMiB / jsonMiB, elapsed, rows / elapsed);
    }
    const double ratio = Median(ratios);
    std::printf("median of %ld runs: peak +%.1f MiB, JSON text %.1f MiB, ratio %.2f (goal: at most 4), %.2f s\n", runs,
                Median(peaks), jsonMiB, ratio, Median(seconds));
    goal.Measured(ratio);
    return 0;
}

} // namespace
} // namespace drovetta::bench

int main()
{
    using namespace drovetta::bench;
    BenchGoals goals;
    BenchGoals::Goal& peak = goals.AtMost("upload peak memory / the table's JSON text (median)", 4);
    const int status = RunBench("bench_upload", [&] {
        const RunFolder folder("bench_upload");
        return Run(peak);
    });
    goals.Print();
    return status;
}
