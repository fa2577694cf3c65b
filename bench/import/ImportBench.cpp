// ImportDeviceTable of a large Orders table from a keyed handheld file into PostgreSQL over
// ODBC, against psql's \copy of the same rows from CSV, in the same run. Prints rows per
// second, the peak memory each adds and the ratio, and ends with its verdict on the goal
// (at least 0.25 of \copy). Rows: DROVETTA_BENCH_ROWS (1000000); runs: DROVETTA_BENCH_RUNS (3,
// never fewer).
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchGoals.h"
#include "bench/support/PsqlCopy.h"
#include "bench/support/RunFolder.h"
#include "devicedb/CipherSettings.h"
#include "devicedb/DeviceDatabase.h"
#include "devicedb/DeviceStatement.h"
#include "sync/EngineState.h"
#include "sync/backend/BackEnd.h"
#include "sync/get/DeviceTableImporter.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace drovetta::bench {
namespace {

namespace fs = std::filesystem;

// g_ratio refers into g_goals, so g_goals must be defined first; main prints both after the
// benchmarks have run.
BenchGoals g_goals;
BenchGoals::Goal& g_ratio = g_goals.AtLeast("ImportDeviceTable rows/s / psql \\copy rows/s (medians)", 0.25, 3);

// Values follow from the row number alone. Row 1234 gives Int 234, Num 1234.25, and a Date on day
// 1234 % 28 + 1 = 3, padded to two digits. Text takes the name's first three letters plus the row,
// cut to the column size, or to 20 when the size is 0. Blob gives an empty string.
std::string OrderValue(const CatalogueColumn& column, long row)
{
    switch (column.type) {
    case ColumnType::Int:
        return std::to_string(row % 1000);
    case ColumnType::Num:
        return std::to_string(row % 100000) + ".25";
    case ColumnType::Date:
        return "2026-03-" + std::string(row % 28 < 9 ? "0" : "") + std::to_string(row % 28 + 1) + " 10:11:12";
    case ColumnType::Blob:
        return "";
    case ColumnType::Text:
        break;
    }
    std::string text = column.name.substr(0, 3) + std::to_string(row);
    return text.substr(0, static_cast<size_t>(column.size ? column.size : 20));
}

// Writes the rows into a keyed handheld file and into a CSV file for \copy.
void MakeData(const CatalogueTable& orders, long rows, const fs::path& device, const fs::path& csv)
{
    DeviceDatabase db;
    // The handheld is made anew with the default cipher settings, the same ones the importer is
    // given. Both files get the same values, except Blob columns, which are NULL in the handheld
    // and empty in the CSV.
    fs::remove(device);
    fs::create_directories(device.parent_path());
    if (!db.OpenCipher(device, CipherSettings::Defaults(), DeviceFileMode::CreateIfMissing)) {
        throw std::runtime_error("cannot make the handheld file");
    }
    std::string columns;
    std::string marks;
    for (const auto& c : orders.columns) {
        // Date columns are declared DATETIME in the handheld table; the other columns get no
        // declared type.
        columns += (columns.empty() ? "" : ",") + c.name + (c.type == ColumnType::Date ? " DATETIME" : "");
        marks += marks.empty() ? "?" : ",?";
    }
    db.Execute("create table Orders (" + columns + ")");
    DeviceStatement insert;
    db.Prepare("insert into Orders values (" + marks + ")", insert);
    std::ofstream out(csv);
    // A single transaction around every insert avoids a commit for each row.
    db.BeginTransaction();
    for (long r = 0; r < rows; ++r) {
        std::string line;
        for (size_t i = 0; i < orders.columns.size(); ++i) {
            const auto& c = orders.columns[i];
            const std::string value = OrderValue(c, r);
            if (c.type == ColumnType::Blob) {
                insert.BindNull(static_cast<int>(i + 1));
            } else {
                insert.BindText(static_cast<int>(i + 1), value);
            }
            // Values are joined with bare commas and no quoting, so the generated values must
            // contain no comma.
            line += (i ? "," : "") + value;
        }
        insert.Execute();
        out << line << '\n';
    }
    db.CommitTransaction();
}

void BM_ImportAgainstCopy(benchmark::State& benchState)
{
    const long rows = EnvNumber("DROVETTA_BENCH_ROWS", 1000000);
    test::BackEndSite site("bench_import");
    const CatalogueTable& orders = *site.Tables().FindTable("Orders");
    const fs::path device = site.Paths().WorkFolder() / "GetFromDevice" / "LumoDroid.db";
    const fs::path csv = site.Paths().WorkFolder() / "orders.csv";
    MakeData(orders, rows, device, csv);
    // orders_copy copies the columns of orders, so both loads go into the same layout.
    site.Db().Exec("create table orders_copy (like orders)");

    EngineState state;
    test::RecordingUi ui;
    BackEnd backEnd(state, ui, site.Paths());
    backEnd.ConnectBackEnd();
    DeviceTableImporter importer(backEnd, state, ui, CipherSettings::Defaults(), &site.Tables());
    const auto& s = state.BackEndSettings;

    std::vector<double> importRates, copyRates;
    for (auto _ : benchState) {
        // Both tables are emptied at each iteration, so the counts checked below reflect this run
        // only.
        site.Db().Exec("truncate orders; truncate orders_copy");

        // ResetPeak before the import and PeakKiB after it give the peak memory the import added,
        // in KiB; it is reported divided by 1024, as MiB.
        const long before = ResetPeak();
        auto start = Clock::now();
        const bool ok = importer.ImportDeviceTable(device, "Orders", s.Server, s.Database, s.UserID, s.Password,
                                                   "ANDROID", false, "X0X0X");
        const double importSeconds = Seconds(Clock::now() - start);
        const long importPeak = PeakKiB() - before;
        state.DeviceDb.reset();

        start = Clock::now();
        const int rc = PsqlCopy(site.Db().Name(), "orders_copy", csv);
        const double copySeconds = Seconds(Clock::now() - start);

        const long imported = std::stol(site.Db().Scalar("select count(*) from orders"));
        const long copied = std::stol(site.Db().Scalar("select count(*) from orders_copy"));
        // A failed load or a short count ends the benchmark with an error, and the medians and the
        // goal are then never recorded.
        if (!ok || rc != 0 || imported != rows || copied != rows) {
            benchState.SkipWithError("an import did not load every row");
            return;
        }
        // 1000000 rows in 4 s makes 250000 rows/s.
        const double importRate = rows / importSeconds;
        const double copyRate = rows / copySeconds;
        importRates.push_back(importRate);
        copyRates.push_back(copyRate);
        benchState.counters["import_peak_MiB"] = importPeak / 1024.0;
        std::printf("ImportDeviceTable: %ld rows in %.2f s = %.0f rows/s, peak memory +%.1f MiB\n", rows, importSeconds,
                    importRate, importPeak / 1024.0);
        std::printf("psql \\copy:        %ld rows in %.2f s = %.0f rows/s\n", rows, copySeconds, copyRate);
        std::printf("ratio: %.3f (goal 0.25)\n", importRate / copyRate);
    }
    benchState.counters["import_rows_per_s"] = Median(importRates);
    benchState.counters["copy_rows_per_s"] = Median(copyRates);
    // This is a ratio of medians, not the median of the per-run ratios: medians of 300000 and
    // 1000000 give 0.3, which meets the 0.25 goal.
    benchState.counters["ratio"] = Median(importRates) / Median(copyRates);
    std::printf("medians of %zu runs: import %.0f rows/s, copy %.0f rows/s, ratio %.3f (goal 0.25)\n",
                importRates.size(), Median(importRates), Median(copyRates), Median(importRates) / Median(copyRates));
    g_ratio.Measured(Median(importRates) / Median(copyRates));
}
// The runs are fixed on the case so that no command-line option changes them.
BENCHMARK(BM_ImportAgainstCopy)->Iterations(Runs())->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace drovetta::bench

int main(int argc, char** argv)
{
    using namespace drovetta::bench;
    benchmark::Initialize(&argc, argv);
    {
        // The run folder exists only while the benchmarks run; the goals are printed after it is
        // gone.
        const RunFolder folder("bench_import");
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    g_goals.Print();
    return 0;
}
