// Rows per second appended to a ten-column table, by multi-row insert and, for comparison,
// one prepared insert per row. Run: eval "$(bash scripts/pg-test-env)"; build/bench/odbc/bench_odbc_bulk
#include "odbc/OdbcBulkInsert.h"
#include "odbc/OdbcConnection.h"
#include "tests/fixtures/pg/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace drovetta {
namespace {

const std::vector<std::string> kColumns = {"companycd", "plantcd", "bacd", "salespointcd", "orderno",
                                           "slscd",     "custno",  "qty",  "amount",       "orderdate"};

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

struct Fixture {
    test::TestDatabase db{"benchbulk"};
    OdbcConnection cn;
    OdbcConnection typed; // date-times bound as typed timestamps, for comparison
    Fixture()
    {
        db.Exec("create table orders (companycd varchar(10), plantcd varchar(10), bacd varchar(10), "
                "salespointcd varchar(10), orderno varchar(20), slscd varchar(10), custno varchar(20), qty integer, "
                "amount numeric(14,2), orderdate timestamp)");
        OdbcConnectionString cs =
            OdbcConnectionString::ForBackEnd(BackEndDriver::FromSetting(test::TestDatabase::OdbcDriver()),
                                             test::TestDatabase::Host() + "," + test::TestDatabase::Port(), db.Name(),
                                             test::TestDatabase::User(), test::TestDatabase::Password());
        cn.Open(cs);
        cs.SetTypedDateTimes(true);
        typed.Open(cs);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_MultiRowInsert(benchmark::State& state)
{
    Fixture& f = Shared();
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        f.cn.BeginTransaction();
        OdbcBulkInsert bulk(f.cn, SqlDialectKind::PostgreSql, "orders", kColumns);
        for (int i = 0; i < rows; ++i) {
            bulk.Add(Row(i));
        }
        bulk.Flush();
        f.cn.Commit();
        state.PauseTiming();
        f.cn.Execute("truncate orders");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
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
    OdbcConnection& cn = state.range(1) ? f.typed : f.cn;
    for (auto _ : state) {
        cn.BeginTransaction();
        auto insert = cn.Prepare("insert into orders values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < rows; ++i) {
            insert.Execute(Row(i));
        }
        cn.Commit();
        state.PauseTiming();
        f.cn.Execute("truncate orders");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_PreparedInsertPerRow)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace drovetta

BENCHMARK_MAIN();
