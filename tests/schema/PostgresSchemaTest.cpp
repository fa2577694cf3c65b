/*
 * Builds the PostgreSQL back end once from the test catalogue and checks it against the catalogue
 * and against in-memory SQLite device files built from the same catalogue. The checks cover column
 * names and order, declared text lengths, the exact text of numbers, case-blind identifiers and a
 * second run of the script. The fixture holds the catalogue and the database for the whole suite,
 * so each test sees rows the others leave behind, and tests that insert rows clear that table
 * before or after. ResultColumns reads back-end column names through a temporary view, and
 * CopiedTables pairs each copied back-end table with the device database that holds it.
 */
#include "schema/Catalogue.h"
#include "schema/Identifier.h"
#include "schema/PostgresDdl.h"
#include "schema/SqliteDdl.h"
#include "tests/fixtures/pg/TestDatabase.h"

#include "tests/fixtures/support/TestCatalogue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace drovetta {
namespace {

class PostgresSchema : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_catalogue = std::make_unique<Catalogue>(test::TestCatalogue());
        s_db = std::make_unique<test::TestDatabase>("schema_pg");
        // Runs once per suite, so every test below relies on the tables this script creates.
        s_db->Exec(PostgresDdl::Script(*s_catalogue));
    }
    static void TearDownTestSuite()
    {
        s_db.reset();
        s_catalogue.reset();
    }

    // Column names of a query's result, in order, as PostgreSQL reports them.
    static std::vector<std::string> ResultColumns(const std::string& query)
    {
        // Wrapping the query in a view makes PostgreSQL name its columns as it would for a table;
        // attnum > 0 skips system columns, and ordering by attnum keeps the view's order.
        const auto rows = s_db->Query("create temp view probe as " + query +
                                      "; select attname from pg_attribute where attrelid = 'probe'::regclass "
                                      "and attnum > 0 order by attnum");
        std::vector<std::string> names;
        for (const auto& row : rows) {
            names.push_back(row.at(0));
        }
        return names;
    }

    static inline std::unique_ptr<Catalogue> s_catalogue;
    static inline std::unique_ptr<test::TestDatabase> s_db;
};

using SqliteHandle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The handle owns the connection from the start, so it is closed both on return and when a failed
// script throws with SQLite's message, or "?" if SQLite gives none.
SqliteHandle DeviceDatabase(const Catalogue& catalogue, TablePlace file)
{
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    SqliteHandle db(raw, &sqlite3_close);
    char* message = nullptr;
    if (sqlite3_exec(db.get(), SqliteDdl::Script(catalogue, file).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
    return db;
}

// The back-end tables that rows are copied to or from a device file, each with the device
// file (main or add-on) that holds it.
struct CopiedTable {
    const CatalogueTable& table;
    sqlite3* device;
};
// A table counts only if it is in the back end and in either device file; a table in both files is
// paired with the main one. Entries refer to catalogue tables and to connections the handles own,
// so they hold only while both outlive the vector.
std::vector<CopiedTable> CopiedTables(const Catalogue& catalogue, const SqliteHandle& main, const SqliteHandle& addOn)
{
    std::vector<CopiedTable> copied;
    for (const auto& table : catalogue.Tables()) {
        if (table.In(TablePlace::Back) && (table.In(TablePlace::Device) || table.In(TablePlace::AddOn))) {
            copied.push_back({table, table.In(TablePlace::Device) ? main.get() : addOn.get()});
        }
    }
    return copied;
}

std::vector<std::string> SqliteColumns(sqlite3* db, const std::string& table)
{
    std::vector<std::string> names;
    sqlite3_stmt* stmt = nullptr;
    // limit 0 makes the statement report its columns without reading a row.
    const std::string sql = "select * from " + table + " limit 0";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // A table the device file lacks yields an empty list, which callers assert against or see
        // as a mismatch.
        return names;
    }
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        names.push_back(Identifier::Lower(sqlite3_column_name(stmt, i)));
    }
    sqlite3_finalize(stmt);
    return names;
}

std::vector<std::string> Lowered(const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const auto& name : names) {
        out.push_back(Identifier::Lower(name));
    }
    return out;
}

// Each back-end table must list the catalogue's column names, lowered, in the catalogue's order.
TEST_F(PostgresSchema, EveryBackEndTableHasTheCatalogueColumnsInOrder)
{
    for (const auto* table : s_catalogue->TablesIn(TablePlace::Back)) {
        EXPECT_EQ(ResultColumns("select * from " + PostgresDdl::Name(table->name)), Lowered(table->ColumnNames()))
            << table->name;
    }
}

TEST_F(PostgresSchema, DeviceAndBackEndColumnsAgreeForEveryCopiedTable)
{
    const auto main = DeviceDatabase(*s_catalogue, TablePlace::Device);
    const auto addOn = DeviceDatabase(*s_catalogue, TablePlace::AddOn);
    int compared = 0;
    for (const auto& [table, device] : CopiedTables(*s_catalogue, main, addOn)) {
        const auto deviceColumns = SqliteColumns(device, "\"" + table.name + "\"");
        ASSERT_FALSE(deviceColumns.empty()) << table.name;
        EXPECT_EQ(ResultColumns("select * from dbo." + PostgresDdl::Name(table.name)), deviceColumns) << table.name;
        ++compared;
    }
    // Keeps the test from passing with almost nothing compared.
    EXPECT_GT(compared, 100);
}

TEST_F(PostgresSchema, PerTableDeviceQueriesReturnTheDeviceColumns)
{
    const auto main = DeviceDatabase(*s_catalogue, TablePlace::Device);
    // Each pair is a device table and a back-end query; joined queries select only A.*, so the
    // result must match that one device table's columns in order.
    const std::pair<const char*, std::string> cases[] = {
        {"CUSTOMERS", "Select distinct A.* From CUSTOMERS A, MCUSTCRLIMIT B where A.CUSTCD=B.CUSTCD and "
                      "A.COMPANYCD=B.COMPANYCD and A.PLANTCD=B.PLANTCD and A.BACD=B.BACD and "
                      "A.SALESPOINTCD=B.SALESPOINTCD"},
        {"CUSTOMERS", "Select A.* From CUSTOMERS A, CUSTCRLIMIT B where A.CUSTCD=B.CUSTCD and B.SLSCD='S01' and "
                      "A.COMPANYCD=B.COMPANYCD and A.PLANTCD=B.PLANTCD and A.BACD=B.BACD and "
                      "A.SALESPOINTCD=B.SALESPOINTCD"},
        {"PRICE", "Select A.* From PRICE A, PRICELEVEL B where A.PRLEVCD=B.PRLEVCD "},
        {"SPHI", "Select * From SPHI where SLSCD='S01'"},
        {"CUSTCRLIMIT", "Select * From CUSTCRLIMIT where SLSCD='S01'"},
        {"CUSTTARGET", "Select * From CUSTTARGET where SLSCD='S01'"},
        {"PRODUK", "Select * From PRODUK"},
    };
    for (const auto& [table, query] : cases) {
        EXPECT_EQ(ResultColumns(query), SqliteColumns(main.get(), table)) << query;
    }
}

// The values the service and the handheld send: coordinates, tiny and long decimals, amounts;
// in ascending order.
const char* const kNumbers[] = {"-6.914744",
                                "-0.000000001",
                                "0.00005",
                                "1.23456",
                                "12.5000",
                                "107.6098111",
                                "123456789012.123456789",
                                "99999999999999999999.9999999999"};

TEST_F(PostgresSchema, EveryNumberColumnKeepsEveryDigit)
{
    // Every number in every number column of every table, in one script and one query.
    std::string script;
    std::string query;
    std::vector<std::string> tables;
    std::vector<std::string> expected;
    int columns = 0;
    // For number columns a and b, list is "a, b" and read is "a::text || '|' || b::text"; each
    // number n gives the row "('n', 'n')" and the line "n|n", and all joins the eight lines with
    // commas.
    for (const auto* table : s_catalogue->TablesIn(TablePlace::Back)) {
        std::vector<std::string> names;
        for (const auto& column : table->columns) {
            if (column.type == ColumnType::Num) {
                names.push_back(PostgresDdl::Name(column.name));
            }
        }
        if (names.empty()) {
            continue;
        }
        columns += static_cast<int>(names.size());
        const std::string name = "dbo." + PostgresDdl::Name(table->name);
        std::string list, rows, read, all;
        for (const auto& column : names) {
            list += (list.empty() ? "" : ", ") + column;
            read += (read.empty() ? "" : " || '|' || ") + column + "::text";
        }
        for (const char* number : kNumbers) {
            std::string row, line;
            for (std::size_t i = 0; i < names.size(); ++i) {
                row += std::string(i ? ", " : "") + "'" + number + "'";
                line += (i ? "|" : "") + std::string(number);
            }
            rows += (rows.empty() ? "(" : ", (") + row + ")";
            all += (all.empty() ? "" : ",") + line;
        }
        // Deleting first leaves exactly the eight inserted rows, whatever earlier tests left.
        script += "delete from " + name + "; insert into " + name + " (" + list + ") values " + rows + ";\n";
        // Ordering by the first number column returns the rows in the ascending order of kNumbers,
        // so the text must equal all; a column that rounds or changes the scale of a value such as
        // 12.5000 fails.
        query += std::string(query.empty() ? "" : " union all ") + "select " + std::to_string(tables.size()) +
                 ", (select string_agg(" + read + ", ',' order by " + names[0] + ") from " + name + ")";
        tables.push_back(table->name);
        expected.push_back(all);
    }
    s_db->Exec(script);
    // Column 1 is each table's index, so rows[i] belongs to tables[i].
    const auto rows = s_db->Query(query + " order by 1");
    ASSERT_EQ(rows.size(), tables.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at(1), expected[i]) << tables[i];
    }
    EXPECT_GT(columns, 100);
}

TEST_F(PostgresSchema, DeviceTablesDeclareTheBackEndTextLengths)
{
    const auto main = DeviceDatabase(*s_catalogue, TablePlace::Device);
    const auto addOn = DeviceDatabase(*s_catalogue, TablePlace::AddOn);
    int compared = 0;
    for (const auto& [table, device] : CopiedTables(*s_catalogue, main, addOn)) {
        // "name|VARCHAR(n)" per text column as the device file declares it, and as the back end has it.
        std::vector<std::string> declared;
        sqlite3_stmt* stmt = nullptr;
        // Only types declared starting with upper-case VARCHAR are counted, since starts_with is
        // case-sensitive.
        const std::string sql = "select name, type from pragma_table_info('" + table.name + "') order by cid";
        ASSERT_EQ(sqlite3_prepare_v2(device, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            if (type.starts_with("VARCHAR")) {
                declared.push_back(Identifier::Lower(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) +
                                   "|" + type);
            }
        }
        sqlite3_finalize(stmt);
        std::vector<std::string> backEnd;
        for (const auto& row : s_db->Query("select column_name, character_maximum_length from "
                                           "information_schema.columns where table_schema = 'dbo' and table_name = '" +
                                           PostgresDdl::Name(table.name) +
                                           "' and data_type = 'character varying' order by ordinal_position")) {
            // Same form as the device entries, so any difference in name, length or position
            // breaks the equality.
            backEnd.push_back(row.at(0) + "|VARCHAR(" + row.at(1) + ")");
        }
        EXPECT_EQ(declared, backEnd) << table.name;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST_F(PostgresSchema, IdentifiersMatchWhateverTheCase)
{
    // Each spelling below, in any case and with or without dbo, must find this one row.
    s_db->Exec("insert into usersDevice (DevID, SLSCD) values ('D1', 'S01')");
    for (const char* name :
         {"usersDevice", "UsersDevice", "usersdevice", "USERSDEVICE", "dbo.usersdevice", "DBO.UsersDevice"}) {
        EXPECT_EQ(s_db->Scalar(std::string("select count(*) from ") + name + " where SlsCd = 'S01'"), "1") << name;
    }
    EXPECT_EQ(s_db->Scalar("select count(*) from TOP"), "0");
    EXPECT_EQ(s_db->Scalar("select count(*) from dbo.top"), "0");
    EXPECT_EQ(s_db->Scalar("select count(*) from VERsion"), "0");
    // Removed because the whole suite shares the database.
    s_db->Exec("delete from usersdevice");
}

TEST_F(PostgresSchema, ScriptRunsAgainOnALoadedDatabase)
{
    // The row must survive the second run, so the script may not drop or empty existing tables;
    // tb_Company names the same table.
    s_db->Exec("insert into tb_company (companycd) values ('C1')");
    EXPECT_NO_THROW(s_db->Exec(PostgresDdl::Script(*s_catalogue)));
    EXPECT_EQ(s_db->Scalar("select companycd from tb_Company"), "C1");
    s_db->Exec("delete from tb_company");
}

} // namespace
} // namespace drovetta
