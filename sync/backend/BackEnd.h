#pragma once

#include "foundation/core/AppPaths.h"
#include "foundation/core/StepStatus.h"
#include "foundation/core/Ui.h"
#include "odbc/OdbcConnection.h"
#include "odbc/SqlCommand.h"
#include "odbc/SqlDialect.h"
#include "sync/EngineState.h"

#include <memory>
#include <string>
#include <vector>

namespace drovetta {

// The status line and the small back-end routines the synchronisation steps share. Each
// routine reports its own failures (status line or message box, as the routine says) and
// tells the caller only whether it succeeded. Values from outside always travel as bound
// parameters; every statement works on the configured database.
class BackEnd {
public:
    BackEnd(EngineState& state, Ui& ui, AppPaths paths);

    // One message on the status line, shown at once.
    void SetStatus(const std::string& message);

    // Reads the back-end settings from Setting.ini (the password deciphered) into
    // BackEndSettings and opens the shared connection Cn. A failure shows its description in
    // a message box and asks for the server settings window; returns whether Cn is open.
    bool ConnectBackEnd();

    // Before an operation: when the shared connection Cn was open but the back end has dropped
    // it since (a restart, a killed session), opens it again, once, with the settings read at
    // start-up. Returns whether Cn is usable. A failed reopen is not reported here: Cn stays
    // as it was and the operation fails with its usual error. A Cn never opened is left to
    // ConnectBackEnd; one inside a transaction is left alone.
    bool ReviveCn();

    // Runs one statement with its parameter values on a connection of its own. A failure
    // goes to the status line ("Error <n> : <description>", with every non-empty text of
    // `secrets` masked: the server may quote the failing row); returns whether it ran.
    bool ExecBackEndSql(const std::string& sql, const std::vector<OdbcValue>& params = {},
                        const std::vector<std::string>& secrets = {});

    // Runs the statements with their parameter values on a connection of its own, several in
    // one transaction, and reports nothing: a failure (none of them written) comes back for
    // the caller's report.
    StepStatus RunBackEndSql(const std::vector<SqlCommand>& statements);

    // Runs stored procedure `procName` on the given server without a time-out and without
    // waiting for locks; "Pelloran_Cleaning_Inactive" gets `startDT` as its one parameter.
    // Leaves DataReady false whatever happens; a failure shows "<n>: <description>" titled "at CleanDB".
    bool RunCleaningProcedure(const std::string& procName, const std::string& server, const std::string& database,
                              const std::string& userId, const std::string& password, const std::string& startDT);

    // Runs sp_Pel_Upload_Stock for one salesman. A failure goes to the status line, clears
    // DataReady and comes back for the caller's report; success leaves DataReady as it was.
    StepStatus UploadStock(const std::string& salesCode);

    // On the caller's connection: drops `tempTable` when it exists and makes it an empty copy
    // of `sourceTable`. Failures are thrown (OdbcError) to the caller.
    void CreateTempTable(OdbcConnection& connection, const std::string& sourceTable, const std::string& tempTable);

    // Deletes the StkOpname rows without a reference number. A failure shows
    // "=> <n>: <description>" titled "at FilterStkOpname".
    bool FilterStkOpname(const std::string& server, const std::string& database, const std::string& userId,
                         const std::string& password);

    // A connection of its own to the back end of BackEndSettings (or of the given settings);
    // throws OdbcError when it cannot be opened.
    std::unique_ptr<OdbcConnection> OpenBackEnd() const;
    std::unique_ptr<OdbcConnection> OpenBackEnd(const std::string& server, const std::string& database,
                                                const std::string& userId, const std::string& password) const;

    // The SQL dialect of the configured back end.
    const SqlDialect& Dialect() const;
    // The program's folders, Setting.ini among them.
    const AppPaths& Paths() const { return m_paths; }

    // The statement FilterStkOpname runs.
    static std::string FilterStkOpnameStatement(const SqlDialect& dialect);

    // The number shown with an error: the driver's native error, or the generic provider
    // failure code when the driver gives none.
    static long ErrorNumber(const OdbcError& error);
    // "Error <n> : <description>", the status-line form of a failed back-end step.
    static std::string ErrorStatus(long number, const std::string& description);

private:
    EngineState& m_state;
    Ui& m_ui;
    AppPaths m_paths;
};

} // namespace drovetta
