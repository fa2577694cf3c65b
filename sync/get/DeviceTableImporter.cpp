/*
 * Copies one handheld table into the back-end table of the same name. The rows come either from
 * the pulled device database or, in file mode, from the "iTmp" work table through a server-side
 * insert-select. ImportDeviceTable picks the road and the connection. When no get is joined, it
 * opens a connection of its own and wraps the table in a TransactionGuard. When a get is joined,
 * it uses the get's connection and commits nothing. Device-side failures travel as DeviceFailure;
 * those, ODBC errors and any other std::exception all end in Fail as one message box. For SALES,
 * the salesman found in the data goes through CheckSalesman, which only warns.
 */
#include "sync/get/DeviceTableImporter.h"

#include "devicedb/DeviceDatabase.h"
#include "devicedb/DeviceStatement.h"
#include "devicedb/RawDeviceKey.h"
#include "foundation/core/Ui.h"
#include "odbc/OdbcBulkInsert.h"
#include "odbc/OdbcConnection.h"
#include "odbc/OdbcError.h"
#include "odbc/PgArrayAppend.h"
#include "odbc/SqlDialect.h"
#include "sync/EngineState.h"
#include "sync/backend/BackEnd.h"
#include "sync/device/DeviceDbOps.h"
#include "sync/device/DeviceFiles.h"
#include "sync/get/ImportValue.h"
#include "odbc/TransactionGuard.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace drovetta {
namespace {

// A failure of the device side, carried to the one report of the import.
struct DeviceFailure : std::runtime_error {
    DeviceFailure(long code, const std::string& text) : std::runtime_error(text), number(code) {}
    // The device status code, shown as the number in the "at CopyTOSQL" box.
    long number;
};

std::string TrimUpper(std::string text)
{
    // Only spaces are stripped, not tabs. Letters are uppercased through unsigned char, so bytes
    // above 127 never reach toupper as negative values. Example: " sales " gives "SALES"; an
    // all-blank text gives "".
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

void Check(const DeviceDbStatus& status)
{
    if (!status) {
        // Turns a failed device status into an exception, so every device call in the import
        // shares one error path.
        throw DeviceFailure(status.code, status.message);
    }
}

// The fastest way each back end takes many rows inside one transaction.
class RowAppender {
public:
    RowAppender(OdbcConnection& connection, SqlDialectKind dialect, const std::string& table,
                const std::vector<std::string>& columns)
    {
        // Exactly one of the two optionals is engaged, chosen here by dialect; Add and Flush
        // dispatch on which one it is.
        if (dialect == SqlDialectKind::PostgreSql) {
            m_arrays.emplace(connection, table, columns);
        } else {
            m_values.emplace(connection, dialect, table, columns);
        }
    }
    void Add(std::vector<OdbcValue> row)
    {
        if (m_arrays) {
            m_arrays->Add(row);
        } else {
            m_values->Add(std::move(row));
        }
    }
    // Called once after the last Add and before the salesman check and the commit, so all rows are
    // sent inside the transaction.
    void Flush() { m_arrays ? m_arrays->Flush() : m_values->Flush(); }

private:
    std::optional<PgArrayAppend> m_arrays;
    std::optional<OdbcBulkInsert> m_values;
};

} // namespace

// catalogue may be null; every column then goes to ToBackEndValue with no known type.
DeviceTableImporter::DeviceTableImporter(BackEnd& backEnd, EngineState& state, Ui& ui, CipherSettings cipher,
                                         const Catalogue* catalogue)
    : m_backEnd(backEnd), m_state(state), m_ui(ui), m_cipher(std::move(cipher)), m_catalogue(catalogue)
{
}

bool DeviceTableImporter::ImportDeviceTable(const std::filesystem::path& path, const std::string& table,
                                            const std::string& server, const std::string& database,
                                            const std::string& userId, const std::string& password,
                                            const std::string& kind, bool fileMode, const std::string& salesCode)
{
    try {
        // Palm is always refused. Pocket PC is refused unless in file mode. In file mode any kind
        // goes on to the work table.
        if (kind == kDeviceKindPalm || (!fileMode && kind == kDeviceKindPpc)) {
            const DeviceDbStatus status = DeviceKindNotAvailable(kind);
            throw DeviceFailure(status.code, status.message);
        }
        if (!fileMode && kind != kDeviceKindAndroid) {
            throw DeviceFailure(kDeviceKindNotAvailable, "unknown device kind \"" + kind + "\"");
        }
        std::unique_ptr<OdbcConnection> own;
        // A connection of its own only outside a get. It lives until this call returns, so an
        // uncommitted TransactionGuard on it is unwound with it.
        if (!m_get) {
            own = m_backEnd.OpenBackEnd(server, database, userId, password);
        }
        OdbcConnection& target = m_get ? *m_get : *own;
        if (fileMode) {
            return ImportFromWorkTable(target, table, kind, salesCode);
        }
        return ImportFromAndroid(target, path, table, salesCode);
    } catch (const OdbcError& error) {
        Fail(table, BackEnd::ErrorNumber(error), error.what());
    } catch (const DeviceFailure& error) {
        Fail(table, error.number, error.what());
    } catch (const std::exception& error) {
        Fail(table, 0, error.what());
    }
    // Reached only after Fail has shown its box.
    return false;
}

bool DeviceTableImporter::ImportFromAndroid(OdbcConnection& target, const std::filesystem::path& path,
                                            const std::string& table, const std::string& salesCode)
{
    const SqlDialect& dialect = m_backEnd.Dialect();
    const std::string targetName = dialect.Name(table);
    std::vector<std::string> targetColumns;
    {
        // A zero-row select gives the back-end column names in order. It also throws for a name
        // the back end does not know as a table, which is why the name is trusted in the device
        // query below.
        OdbcStatement empty = target.Query(dialect.SelectTop(0, "* from " + targetName));
        for (int i = 0; i < empty.ColumnCount(); ++i) {
            targetColumns.push_back(empty.ColumnName(i));
        }
    }

    // The device database opened for the previous table is released before the file is opened
    // again.
    m_state.DeviceDb.reset();
    // Each table reopens the file; its key is derived once, not at every open.
    if (!OpenSQLiteDB(m_state, m_ui, RawDeviceKey::ForFile(m_cipher, path), path, "Cipher")) {
        // This failure is shown only as the status text, not through Fail.
        m_backEnd.SetStatus("SQLite problem");
        return false;
    }
    DeviceDatabase& device = *m_state.DeviceDb;
    // The name goes into the device query only after the back end knew it as a table.
    DeviceStatement rows;
    Check(device.Prepare("Select * from " + targetName, rows));
    const int fieldCount = rows.ColumnCount();
    // The device may have fewer columns than the back end but not more. Device columns map by
    // position onto the first fieldCount back-end columns. Example: 10 device fields into a
    // 12-column table fill its first 10 columns.
    if (fieldCount > static_cast<int>(targetColumns.size())) {
        throw DeviceFailure(kDeviceDbMisuse, "the device table has " + std::to_string(fieldCount) +
                                                 " columns, the back-end table " +
                                                 std::to_string(targetColumns.size()));
    }
    targetColumns.resize(static_cast<size_t>(fieldCount));
    const CatalogueTable* known = m_catalogue ? m_catalogue->FindTable(table) : nullptr;
    std::vector<std::optional<ColumnType>> types;
    // These views point into catalogue strings or into targetColumns, which is not resized after
    // this point, so they stay valid for the whole import.
    std::vector<std::string_view> names; // as the catalogue spells them, for messages
    for (const std::string& column : targetColumns) {
        const CatalogueColumn* c = known ? known->FindColumn(column) : nullptr;
        types.push_back(c ? std::optional<ColumnType>(c->type) : std::nullopt);
        names.push_back(c ? std::string_view(c->name) : std::string_view(column));
    }

    bool hasRow = false;
    // The first step runs before the delete, so a device read failure throws before a joined get
    // empties the table.
    Check(rows.Step(hasRow));
    if (m_get) {
        // Inside a get the table is emptied even when the device table has no rows, so it ends
        // holding only what this get brought.
        target.Execute("delete from " + targetName);
    }
    if (!hasRow) {
        // With no rows, no transaction is opened and nothing is inserted.
        return true;
    }
    std::optional<TransactionGuard> transaction;
    if (!m_get) {
        transaction.emplace(target);
    }
    RowAppender insert(target, dialect.Kind(), targetName, targetColumns);
    // The salesman column is found by a case-blind, space-trimmed name match; -1 when there is
    // none.
    const int slscd = [&] {
        for (int i = 0; i < fieldCount; ++i) {
            if (TrimUpper(rows.ColumnName(i)) == "SLSCD") {
                return i;
            }
        }
        return -1;
    }();
    std::string firstSalesman;
    bool first = true;
    // row starts at 0 and is raised before each row, so the first row is reported as row 1.
    ImportPlace place{table, {}, 0, ReadDeviceDateOrder(m_backEnd.Paths().SettingIni())};
    while (hasRow) {
        std::vector<OdbcValue> values;
        values.reserve(static_cast<size_t>(fieldCount));
        ++place.row;
        for (int i = 0; i < fieldCount; ++i) {
            place.column = names[static_cast<size_t>(i)];
            values.push_back(ToBackEndValue(rows.Column(i), types[static_cast<size_t>(i)], place));
        }
        // Only the first row's salesman is kept for the check.
        if (first && slscd >= 0) {
            firstSalesman = rows.Column(slscd).AsText();
        }
        first = false;
        insert.Add(std::move(values));
        Check(rows.Step(hasRow));
    }
    insert.Flush();
    if (TrimUpper(table) == "SALES") {
        // This throws after the rows were added but before the commit. An own connection's guard
        // then leaves the table untouched, and inside a get the get itself fails.
        if (slscd < 0) {
            throw DeviceFailure(kDeviceDbMisuse, "the device table has no field SLSCD");
        }
        // A mismatch only warns; the rows are still committed and true is returned.
        CheckSalesman(firstSalesman, salesCode, false);
    }
    if (transaction) {
        transaction->Commit();
    }
    return true;
}

bool DeviceTableImporter::ImportFromWorkTable(OdbcConnection& target, const std::string& table,
                                              const std::string& kind, const std::string& salesCode)
{
    const SqlDialect& dialect = m_backEnd.Dialect();
    const std::string targetName = dialect.Name(table);
    const std::string workName = dialect.Name("iTmp" + table);
    // Inside a get every table ends holding what this get brought, as on the device road: a
    // table the package holds gets its rows (none when its block is empty), one it does not
    // hold is emptied. Rows an earlier get left would otherwise go up with this salesman's.
    if (m_get) {
        target.Execute("delete from " + targetName);
    }
    // Names are compared trimmed and without regard to case. Before UsePackageTables is called, no
    // table is in the package, so nothing is read.
    const bool inPackage = std::any_of(m_packageTables.begin(), m_packageTables.end(),
                                       [&](const std::string& name) { return TrimUpper(name) == TrimUpper(table); });
    if (!inPackage) {
        return true;
    }
    // An empty work table gives true without opening a transaction.
    if (target.CountRows("select * from " + workName) == 0) {
        return true;
    }
    std::optional<TransactionGuard> transaction;
    if (!m_get) {
        transaction.emplace(target);
    }
    // The work table has the table's own columns in the same order: the server copies the
    // rows by position without them leaving it.
    target.Execute("insert into " + targetName + " select * from " + workName);
    // Only the Android kind is checked, and always by comparing the codes. A null SlsCD compares
    // as "".
    if (TrimUpper(table) == "SALES" && kind == kDeviceKindAndroid) {
        const auto code = target.Scalar(dialect.SelectTop(1, "SlsCD from " + workName));
        CheckSalesman(code ? code->ToText() : std::string(), salesCode, true);
    }
    if (transaction) {
        transaction->Commit();
    }
    return true;
}

std::string DeviceTableImporter::SalesmanType(const std::string& salesCode)
{
    // The salesman type is read on the state's own connection, not on target. When it is closed,
    // the failure is raised with 3704 and shown through Fail.
    if (!m_state.Cn || !m_state.Cn->IsOpen()) {
        throw DeviceFailure(3704, "Operation is not allowed when the object is closed.");
    }
    const auto type =
        m_state.Cn->Scalar("Select STYPE From usersDevice where slscd=?", {OdbcValue(TrimUpper(salesCode))});
    return type ? type->ToText() : std::string();
}

void DeviceTableImporter::CheckSalesman(const std::string& deviceCode, const std::string& salesCode,
                                        bool alwaysCompare)
{
    // Without alwaysCompare, any salesman type but "3" passes unchecked. Otherwise the codes are
    // compared trimmed and without regard to case. Example: type "3", device "a07 " and code "A07"
    // pass.
    const bool passes = (!alwaysCompare && SalesmanType(salesCode) != "3") || TrimUpper(deviceCode) == TrimUpper(salesCode);
    if (!passes) {
        m_ui.MessageBox("Salesman doesn't match...", MsgExclamation, "Validation");
    }
}

void DeviceTableImporter::Fail(const std::string& table, long number, const std::string& description)
{
    // Example: table "Sales", number 3704 and its text give "Sales=> 3704: Operation is not
    // allowed when the object is closed."
    m_ui.MessageBox(table + "=> " + std::to_string(number) + ": " + description, MsgExclamation, "at CopyTOSQL");
}

} // namespace drovetta
