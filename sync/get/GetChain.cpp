/*
 * Runs one whole get on a single back-end connection in a single transaction. GetTransaction joins
 * the table importer to that connection, so each table import writes inside the get and commits
 * nothing itself. The cleaning procedure runs first, then each table in kTasks in order, then the
 * Android follow-up procedure and any pending upload record. Every failure returns before Commit,
 * so the guard undoes everything the run did, cleaning included, and the importer is unjoined on
 * every exit.
 */
#include "sync/get/GetChain.h"

#include "foundation/core/Ui.h"
#include "odbc/OdbcConnection.h"
#include "odbc/OdbcError.h"
#include "odbc/StoredProcedure.h"
#include "sync/EngineState.h"
#include "sync/backend/BackEnd.h"
#include "sync/device/DeviceFiles.h"
#include "sync/get/DeviceTableImporter.h"
#include "sync/get/PendingGetUpload.h"
#include "odbc/TransactionGuard.h"

#include <array>

namespace drovetta {
namespace {

// One step of the get: the status text it shows, the table it imports, and whether only Android
// devices have it.
struct GetTask {
    const char* status;
    const char* table;
    bool androidOnly;
};

// The numbers 12, 14 and 24 were never used.
constexpr std::array<GetTask, 28> kTasks = {{
    {"Task 2 : Processing Payments Detail Data...", "Bayar", false},
    {"Task 3 : Processing Collection Data...", "Collections", false},
    {"Task 4 : Processing Order Detail...", "OrderDtl", false},
    {"Task 5 : Processing Order Data...", "Orders", false},
    {"Task 6 : Processing Payments Data...", "Payments", false},
    {"Task 7 : Processing Returns Detail...", "ReturnDtl", false},
    {"Task 8 : Processing Returns Data...", "RTN", false},
    {"Task 9 : Processing Stock Data...", "Stock", false},
    {"Task 10 : Processing Stock Master Data...", "StockMSTR", false},
    {"Task 11 : Processing Salesman Data...", "Sales", false},
    {"Task 13 : Processing CN Data...", "CN", false},
    {"Task 15 : Processing Survey Data...", "SurveyData", false},
    {"Task 16 : Processing Location Data...", "LocationDT", true},
    {"Task 17 : Processing Visit Data...", "Visit", true},
    {"Task 18 : Stock Opname Data...", "StkOpname", true},
    {"Task 19 : Scan Equipment Data...", "TransEquipment", true},
    {"Task 20 : Empty Galon Data...", "TransGalon", true},
    {"Task 21 : Actual Order Banded...", "TGTBANDED", true},
    {"Task 22 : Actual Order Voucher...", "VOUCHER", true},
    {"Task 23 : MSales...", "MSALES", true},
    {"Task 25 : ARBackCheck Data...", "ARBACKCHECK", true},
    {"Task 26 : MarketAuditData Data...", "MARKETAUDITDATA", true},
    {"Task 27 : MarketSurveyData Data...", "MARKETSURVEYDATA", true},
    {"Task 28 : CustomerPhone Data...", "CUSTOMERPHONE", true},
    {"Task 29 : CustomerKTP Data...", "CUSTOMERKTPDATA", true},
    {"Task 30 : LISTAPPS Data...", "LISTAPPS", true},
    {"Task 31 : CREDITDEBITNOTE Data...", "CREDITDEBITNOTE", true},
    {"Task 32 : CREDITDEBITNOTEDTL Data...", "CREDITDEBITNOTEDTL", true},
}};

// Passed as the salesman of every table but Sales, which is the only one checked.
constexpr const char* kNoSalesman = "X0X0X";

// Holds the importer on the get's connection for one run, and rolls back what was not committed.
class GetTransaction {
public:
    // The guard is built before the importer is joined, as the members are declared in that order.
    GetTransaction(OdbcConnection& connection, DeviceTableImporter& importer)
        : m_transaction(connection), m_importer(importer)
    {
        m_importer.JoinGet(&connection);
    }
    // Unjoined before the guard is destroyed, so later imports go back to their own connections
    // and the uncommitted work is undone after that.
    ~GetTransaction() { m_importer.JoinGet(nullptr); }
    GetTransaction(const GetTransaction&) = delete;
    GetTransaction& operator=(const GetTransaction&) = delete;
    void Commit() { m_transaction.Commit(); }

private:
    TransactionGuard m_transaction;
    DeviceTableImporter& m_importer;
};

} // namespace

GetChain::GetChain(BackEnd& backEnd, EngineState& state, Ui& ui, const DeviceFiles& files,
                   DeviceTableImporter& importer)
    : m_backEnd(backEnd), m_state(state), m_ui(ui), m_files(files), m_importer(importer)
{
}

std::vector<std::string> GetChain::Tables()
{
    // All 28 tables, whatever the device kind.
    std::vector<std::string> tables;
    for (const GetTask& task : kTasks) {
        tables.emplace_back(task.table);
    }
    return tables;
}

bool GetChain::execGetFromDevice(const std::string& server, const std::string& database, const std::string& userId,
                                 const std::string& password, const std::string& deviceKind, bool isFile,
                                 const std::string& salesmanCode)
{
    // Taken out at the start, so a pending record is used by this run only, whether it succeeds or
    // fails. A moved-from optional stays engaged, hence the reset.
    std::optional<PendingRecord> pending = std::move(m_pending);
    m_pending.reset();
    try {
        // Only Pocket PC and Android have one device file. Palm gets a path per table below, and
        // other kinds keep an empty path.
        std::filesystem::path devicePath;
        if (deviceKind == kDeviceKindPpc) {
            devicePath = m_files.PpcGet();
        } else if (deviceKind == kDeviceKindAndroid) {
            devicePath = m_files.AndroidGet();
        }

        m_backEnd.SetStatus("Task 1 : Cleaning SQL Temporary Data...");
        m_state.DataReady = false;
        std::unique_ptr<OdbcConnection> connection;
        try {
            connection = m_backEnd.OpenBackEnd(server, database, userId, password);
        } catch (const OdbcError& e) {
            // A failed open is shown under the cleaning title, as the cleaning step is the first
            // thing it stops.
            m_ui.MessageBox(std::to_string(BackEnd::ErrorNumber(e)) + ": " + e.what(), MsgExclamation, "at CleanDB");
            return false;
        }
        connection->SetCommandTimeout(0);
        // From here on, every return before Commit undoes the cleaning and all imported tables.
        GetTransaction transaction(*connection, m_importer);
        if (!RunCleaning(*connection, "Pelloran_Cleaning_DB")) {
            return false;
        }
        const bool android = deviceKind == kDeviceKindAndroid;
        for (const GetTask& task : kTasks) {
            if (task.androidOnly && !android) {
                // The Android-only tasks form the tail of kTasks, so non-Android kinds stop at the
                // first one; the order of kTasks must keep them last.
                break;
            }
            m_backEnd.SetStatus(task.status);
            const std::string table = task.table;
            bool imported;
            if (deviceKind == kDeviceKindPalm) {
                imported = m_importer.ImportDeviceTable(m_files.PalmGet(table), table, server, database, userId,
                                                        password, kDeviceKindPalm, false, kNoSalesman);
            } else {
                // Only Sales is given the real salesman code.
                const std::string salesman = table == "Sales" ? salesmanCode : kNoSalesman;
                imported = m_importer.ImportDeviceTable(devicePath, table, server, database, userId, password,
                                                        deviceKind, isFile, salesman);
            }
            if (!imported) {
                // The importer has already shown its own report; returning here undoes the whole
                // get.
                return false;
            }
            // The filter runs straight after StkOpname, inside the same transaction, and only on
            // the Android road, where that task is reached.
            if (table == "StkOpname" && !RunFilterStkOpname(*connection)) {
                return false;
            }
        }
        if (android) {
            // Runs once after every table, and only for Android.
            connection->Execute(StoredProcedureCall(*connection, m_backEnd.Dialect(), "Pelloran_FixGetData", 0));
        }
        if (pending) {
            // Written in the same transaction, so the pending upload is recorded only if the whole
            // get commits.
            PendingGetUpload::Record(*connection, m_backEnd.Dialect(), pending->salesman, pending->keptFile);
        }
        transaction.Commit();
        m_backEnd.SetStatus("Transfer Data To SQL Sever Completed With Succesfully...");
        return true;
    } catch (const std::exception& error) {
        // GetTransaction is declared inside the try, so it has already undone the get by the time
        // this box is shown.
        m_ui.MessageBox(error.what(), MsgOkOnly, "");
        return false;
    }
}

bool GetChain::RunCleaning(OdbcConnection& connection, const std::string& procName)
{
    try {
        m_backEnd.SetStatus("Execute Store Procedure for preparing data...");
        // The cleaning runs on the get's connection, so it is undone too if a later table fails.
        connection.RunToEnd(StoredProcedureCall(connection, m_backEnd.Dialect(), procName, 0));
        m_backEnd.SetStatus("Closing Connection From target Server(" + m_state.BackEndSettings.Server + ")...");
        return true;
    } catch (const OdbcError& e) {
        m_ui.MessageBox(std::to_string(BackEnd::ErrorNumber(e)) + ": " + e.what(), MsgExclamation, "at CleanDB");
        return false;
    }
}

bool GetChain::RunFilterStkOpname(OdbcConnection& connection)
{
    try {
        // An error is shown under its own title and fails the whole get.
        connection.Execute(BackEnd::FilterStkOpnameStatement(m_backEnd.Dialect()));
        return true;
    } catch (const OdbcError& e) {
        m_ui.MessageBox("=> " + std::to_string(BackEnd::ErrorNumber(e)) + ": " + e.what(), MsgExclamation,
                        "at FilterStkOpname");
        return false;
    }
}

} // namespace drovetta
