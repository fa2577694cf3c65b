// Rows per second appended to a ten-column table, by multi-row insert and, for comparison,
// one prepared insert per row; ends with its verdict on the goal that the multi-row append
// outruns the row-by-row one. Run: eval "$(bash scripts/pg-test-env)"; build/bench/odbc/bench_odbc_bulk
#include "bench/support/BenchGoals.h"
#include "odbc/OdbcBulkInsert.h"
#include "odbc/OdbcConnection.h"
#include "tests/fixtures/pg/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace drovetta {
namespace {

// Column order of the insert. It must match the table created by Fixture and the order of the
// values from Row, since the per-row insert binds positionally.
const std::vector<std::string> kColumns = {"companycd", "plantcd", "bacd", "salespointcd", "orderno",
                                           "slscd",     "custno",  "qty",  "amount",       "orderdate"};

// The i-th row of test data. For example, i = 30 gives order "ORD30", customer "CUST30", qty 13,
// amount "30.25" and day 3. The day stays in 1..28, so every date is valid, and customers repeat
// every 500 rows.
std::vector<OdbcValue> Row(int i)
{
    return {"C01",
            "P01",
            "B01",
            "SP01",
            "ORD" + std::to_string(i),
            "S001",
            "CUST" + std::to_string(i % 500),
            i % 17,
            OdbcDecimal{std::to_string(i) + ".25"},
            DateTime{2024, 5, 1 + i % 28, 10, 0, 0}};
}

// One test database with the orders table and two open connections to it, shared by both cases.
struct Fixture {
    test::TestDatabase db{"benchbulk"};
    OdbcConnection cn;
    OdbcConnection typed; // date-times bound as typed timestamps, for comparison
    Fixture()
    {
        db.Exec("create table orders (companycd varchar(10), plantcd varchar(10), bacd varchar(10), "
                "salespointcd varchar(10), orderno varchar(20), slscd varchar(10), custno varchar(20), qty integer, "
                "amount numeric(14,2), orderdate timestamp)");
        // Both connections use the same settings; only the second turns on typed date-times.
        OdbcConnectionString cs =
            OdbcConnectionString::ForBackEnd(BackEndDriver::FromSetting(test::TestDatabase::OdbcDriver()),
                                             test::TestDatabase::Host() + "," + test::TestDatabase::Port(), db.Name(),
                                             test::TestDatabase::User(), test::TestDatabase::Password());
        cn.Open(cs);
        cs.SetTypedDateTimes(true);
        typed.Open(cs);
    }
};

// Built on first use, so the database and table are made once and kept for every case and
// repetition.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_MultiRowInsert(benchmark::State& state)
{
    Fixture& f = Shared();
    // Rows per pass, set by Arg(20000) below.
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The adds, the flush and the commit sit in one transaction, all inside the timing.
        f.cn.BeginTransaction();
        OdbcBulkInsert bulk(f.cn, SqlDialectKind::PostgreSql, "orders", kColumns);
        for (int i = 0; i < rows; ++i) {
            bulk.Add(Row(i));
        }
        // Flushed before the commit so that all added rows fall inside the transaction.
        bulk.Flush();
        f.cn.Commit();
        state.PauseTiming();
        // Emptying the table with the clock stopped makes every pass insert into an empty table.
        f.cn.Execute("truncate orders");
        state.ResumeTiming();
    }
    // Items are rows, so the library's items_per_second is rows per second.
    state.SetItemsProcessed(state.iterations() * rows);
}
// Uses real time, since CPU time would leave out the time spent waiting on the server.
BENCHMARK(BM_MultiRowInsert)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_PreparedInsertPerRow(benchmark::State& state)
{
    Fixture& f = Shared();
    const int rows = static_cast<int>(state.range(0));
    // The second argument picks the connection: 0 for the plain one, 1 for the one with typed
    // date-times.
    OdbcConnection& cn = state.range(1) ? f.typed : f.cn;
    for (auto _ : state) {
        cn.BeginTransaction();
        // Prepared once per pass and executed once per row, binding the ten values positionally in
        // table column order.
        auto insert = cn.Prepare("insert into orders values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < rows; ++i) {
            insert.Execute(Row(i));
        }
        cn.Commit();
        state.PauseTiming();
        // Truncated through the plain connection even when the typed one did the inserts; the
        // commit above makes those rows visible to it.
        f.cn.Execute("truncate orders");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
// Fewer rows than the multi-row case; the goal compares rows per second, so the counts need not
// match.
BENCHMARK(BM_PreparedInsertPerRow)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Keeps the median rows per second of every case ("BM_MultiRowInsert/20000").
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred &&
                rate != run.counters.end()) {
                // Keyed as function name, a slash and the arguments, for example
                // "BM_PreparedInsertPerRow/2000/0". Failed runs are left out, so their rate reads
                // as 0.
                m_rates[run.run_name.function_name + "/" + run.run_name.args] = rate->second.value;
            }
        }
    }

    double Rate(const std::string& name) const
    {
        const auto it = m_rates.find(name);
        // 0 marks a case with no usable median; main checks for it before dividing.
        return it == m_rates.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace
} // namespace drovetta

int main(int argc, char** argv)
{
    using namespace drovetta;
    benchmark::Initialize(&argc, argv);
    bench::BenchGoals goals;
    // Named before the run, so a failed case leaves it unmeasured and NOT met.
    bench::BenchGoals::Goal& faster =
        goals.AtLeast("multi-row append rows/s / one prepared insert per row rows/s (medians)", 1.0);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double multi = reporter.Rate("BM_MultiRowInsert/20000");
    // The baseline is the per-row case on the plain connection; the typed one appears only in the
    // console table.
    const double perRow = reporter.Rate("BM_PreparedInsertPerRow/2000/0");
    if (multi > 0 && perRow > 0) {
        std::printf("\nmulti-row append %.0f rows/s, one prepared insert per row %.0f rows/s: %.2fx\n", multi, perRow,
                    multi / perRow);
        faster.Measured(multi / perRow);
    }
    benchmark::Shutdown();
    goals.Print();
    // The exit status stays 0 whatever the verdict.
    return 0;
}
