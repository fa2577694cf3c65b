// ExportTableToDevice of a 1,000,000-row, 12-column PostgreSQL table into a keyed device
// file, then the sqlcipher shell's ".import" of the same rows (dumped from that file as CSV)
// into another keyed file. Prints rows per second, peak memory and the ratio of the two, and
// ends with its verdict on the goals: at least 0.5 of ".import", and memory bounded (the
// export's peak adds less than the table's text: the rows stream, the table is never held).
// Rows: BENCH_EXPORT_ROWS (default 1000000); runs: DROVETTA_BENCH_RUNS (3, never fewer).
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchGoals.h"
#include "bench/support/RunFolder.h"
#include "devicedb/DeviceDatabase.h"
#include "sync/device/ExportTableToDevice.h"
#include "tests/fixtures/pg/TestDatabase.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::bench;

namespace {

const char* kColumns = "ID integer, CODE varchar(20), NAME varchar(100), QTY integer, PRICE numeric(18,4), "
                       "CREATED timestamp, NOTE varchar(200), FLAG varchar(1), AMOUNT numeric(18,4), "
                       "CAT varchar(20), REF varchar(30), UPDATED timestamp";
const char* kDeviceColumns = "ID INTEGER, CODE TEXT, NAME TEXT, QTY INTEGER, PRICE NUMERIC, CREATED DATETIME, "
                             "NOTE TEXT, FLAG TEXT, AMOUNT NUMERIC, CAT TEXT, REF TEXT, UPDATED DATETIME";

struct Setup {
    fs::path folder; // the run's own
    std::unique_ptr<test::TestDatabase> db;
    double tableBytes = 0; // the table's rows as PostgreSQL writes them as text
    long rows = EnvNumber("BENCH_EXPORT_ROWS", 1000000);
    std::vector<double> exportSeconds; // one per run
    std::vector<double> importSeconds;
    bool exported = false; // every run of each side finished
    bool imported = false;
    long exportPeakKiB = 0;
    long importPeakKiB = 0;
    long baselineKiB = 0;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void MakeKeyed(const fs::path& file)
{
    fs::remove(file);
    DeviceDatabase db;
    if (!db.OpenCipher(file, CipherSettings::Defaults(), DeviceFileMode::CreateIfMissing) ||
        !db.Execute(std::string("create table BENCHROWS (") + kDeviceColumns + ")")) {
        throw std::runtime_error("cannot make " + file.string());
    }
}

// Runs the sqlcipher shell on `file` with `script`; `peakKiB` gets its peak resident memory
// as GNU time measures it (the shell's own, not this process's).
int Shell(const fs::path& file, const std::string& script, long* peakKiB = nullptr)
{
    const fs::path input = file.string() + ".sql";
    const fs::path measured = file.string() + ".time";
    std::ofstream(input) << script;
    const int rc = std::system(("/usr/bin/time -f %M -o '" + measured.string() + "' sqlcipher '" + file.string() +
                                "' < '" + input.string() + "' > /dev/null")
                                   .c_str());
    if (peakKiB) {
        std::ifstream(measured) >> *peakKiB;
    }
    return rc;
}

void BM_ExportTableToDevice(benchmark::State& st)
{
    Setup& s = Shared();
    s.db = std::make_unique<test::TestDatabase>("bench_export");
    s.db->Exec(std::string("create table benchrows (") + kColumns + ")");
    s.db->Exec("insert into benchrows select g, 'C' || g, '  Product name number ' || g || '  ', g % 1000, "
               "(g % 10000) / 7.0, timestamp '2024-01-01' + g * interval '1 minute', "
               "case when g % 10 = 0 then null else 'note ''' || g || ''' ' || repeat('x', g % 40) end, "
               "case when g % 2 = 0 then 'Y' else 'N' end, g * 1.25, 'CAT' || (g % 50), 'REF-' || g, "
               "timestamp '2024-06-01 12:00:00' from generate_series(1, " +
               std::to_string(s.rows) + ") g");
    s.tableBytes = std::stod(s.db->Scalar("select coalesce(sum(octet_length(b::text)), 0) from benchrows b"));
    const fs::path file = s.folder / "export.db";
    MakeKeyed(file);

    EngineState state;
    test::RecordingUi ui;
    DeviceSendContext context{state, ui, DeviceFiles(AppPaths(s.folder, s.folder, s.folder / "c.ini")),
                              CipherSettings::Defaults()};
    state.Driver = BackEndDriver::FromSetting(test::TestDatabase::OdbcDriver());
    s.baselineKiB = PeakKiB();
    for (auto _ : st) {
        state.DeviceDb = std::make_shared<DeviceDatabase>();
        state.DeviceDb->OpenCipher(file, context.cipher);
        std::string table = "BENCHROWS";
        const auto start = Clock::now();
        const SyncStepResult result =
            ExportTableToDevice(context, file, table, test::TestDatabase::Host() + "," + test::TestDatabase::Port(),
                                s.db->Name(), test::TestDatabase::User(), test::TestDatabase::Password(), "ANDROID");
        s.exportSeconds.push_back(Seconds(Clock::now() - start));
        state.DeviceDb.reset();
        if (!result) {
            st.SkipWithError(result.Text().c_str());
            return;
        }
    }
    s.exportPeakKiB = PeakKiB();
    s.exported = true;
    st.counters["rows_per_s"] = s.rows / Median(s.exportSeconds);
    st.counters["peak_KiB"] = static_cast<double>(s.exportPeakKiB);
    st.counters["peak_before_KiB"] = static_cast<double>(s.baselineKiB);
}

void BM_SqlcipherImport(benchmark::State& st)
{
    Setup& s = Shared();
    if (!s.db) {
        st.SkipWithError("the export did not run");
        return;
    }
    const fs::path csv = s.folder / "rows.csv";
    Shell(s.folder / "export.db", "PRAGMA key = '418205736194';\n.headers off\n.mode csv\n.output " + csv.string() +
                                      "\nselect * from BENCHROWS;\n");
    const fs::path file = s.folder / "import.db";
    for (auto _ : st) {
        MakeKeyed(file);
        const auto start = Clock::now();
        const int rc = Shell(file, "PRAGMA key = '418205736194';\n.import --csv " + csv.string() + " BENCHROWS\n",
                             &s.importPeakKiB);
        s.importSeconds.push_back(Seconds(Clock::now() - start));
        if (rc != 0) {
            st.SkipWithError("sqlcipher .import failed");
            return;
        }
    }
    s.imported = true;
    st.counters["rows_per_s"] = s.rows / Median(s.importSeconds);
    st.counters["peak_KiB"] = static_cast<double>(s.importPeakKiB);

    std::printf("\nrows %ld\n", s.rows);
    for (size_t i = 0; i < s.exportSeconds.size() && i < s.importSeconds.size(); ++i) {
        std::printf("run %zu: ExportTableToDevice %.0f rows/s (%.2f s) | sqlcipher .import %.0f rows/s (%.2f s) | "
                    "ratio %.2f\n",
                    i + 1, s.rows / s.exportSeconds[i], s.exportSeconds[i], s.rows / s.importSeconds[i],
                    s.importSeconds[i], s.importSeconds[i] / s.exportSeconds[i]);
    }
    const double exportRate = s.rows / Median(s.exportSeconds);
    const double importRate = s.rows / Median(s.importSeconds);
    std::printf("medians of %zu runs:\nExportTableToDevice: %.0f rows/s, peak %ld KiB (%ld KiB before the copy)\n"
                "sqlcipher .import:   %.0f rows/s, peak %ld KiB\nratio export/import: %.2f\n",
                s.exportSeconds.size(), exportRate, s.exportPeakKiB, s.baselineKiB, importRate, s.importPeakKiB,
                exportRate / importRate);
}

} // namespace

// The runs are fixed on the cases, so no command-line option changes how often they repeat.
BENCHMARK(BM_ExportTableToDevice)->Iterations(Runs())->Unit(benchmark::kSecond);
BENCHMARK(BM_SqlcipherImport)->Iterations(Runs())->Unit(benchmark::kSecond);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchGoals goals;
    BenchGoals::Goal& ratio = goals.AtLeast("ExportTableToDevice rows/s / sqlcipher .import rows/s (medians)", 0.5);
    BenchGoals::Goal& memory = goals.Below("ExportTableToDevice's added peak memory / the table's text", 1);
    Setup& s = Shared();
    {
        const RunFolder folder("bench_export");
        s.folder = folder.Path();
        benchmark::RunSpecifiedBenchmarks();
        s.db.reset(); // before static destruction: the database is dropped while the client libraries still stand
    }
    if (s.exported && s.imported) {
        ratio.Measured(Median(s.importSeconds) / Median(s.exportSeconds));
    }
    if (s.exported && s.tableBytes > 0) {
        const double added = static_cast<double>(s.exportPeakKiB - s.baselineKiB) * 1024.0;
        std::printf("ExportTableToDevice added %.1f MiB at its peak; the table's text is %.1f MiB\n",
                    added / (1024.0 * 1024.0), s.tableBytes / (1024.0 * 1024.0));
        memory.Measured(added / s.tableBytes);
    }
    benchmark::Shutdown();
    goals.Print();
    return 0;
}
