#pragma once

#include "odbc/BackEndDriver.h"
#include "odbc/SqlCommand.h"

#include <string>

namespace drovetta {

// What differs between the back ends in the statements the system writes. SQL Server keeps
// the texts the system has always sent; PostgreSQL says the same in its own words. Table and
// column names on PostgreSQL are written unquoted, so the server folds them to lower case and
// "UsersDevice" and "usersDevice" name one table, as on SQL Server.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // The one dialect object of each kind.
    static const SqlDialect& For(SqlDialectKind kind);

    virtual SqlDialectKind Kind() const = 0;

    // A table or column name as the statement writes it. SQL Server: as given when it is a
    // plain name and no reserved word ("TOP", "KEY"), else in brackets. PostgreSQL: as given;
    // a name that is not plain (letters, digits, "_", not starting with a digit) is refused
    // with OdbcError.
    virtual std::string Name(const std::string& name) const = 0;
    // A table of `database`: SQL Server "database.dbo.table"; PostgreSQL the table alone (the
    // connection's own database).
    virtual std::string QualifiedTable(const std::string& database, const std::string& table) const = 0;

    // "select top n <rest>" / "select <rest> limit n"; `rest` is the column list and the
    // clauses that follow it.
    virtual std::string SelectTop(int rows, const std::string& rest) const = 0;
    // "isnull(e,f)" / "coalesce(e,f)".
    virtual std::string IsNull(const std::string& expression, const std::string& fallback) const = 0;
    // The server's local date and time: "getdate()" / "localtimestamp".
    virtual std::string CurrentDateTime() const = 0;
    // Table hint for reads that must not wait for locks: " with (nolock)" / "" (PostgreSQL
    // readers never wait for writers).
    virtual std::string NoLock() const = 0;

    // Makes the session fail at once instead of waiting for a lock.
    virtual std::string LockTimeoutNoWait() const = 0;
    // Drops `table` of `database` when it exists.
    virtual SqlCommand DropTableIfExists(const std::string& database, const std::string& table) const = 0;
    // Creates `target` as an empty copy of the columns of `source`.
    virtual std::string CreateEmptyCopy(const std::string& source, const std::string& target) const = 0;
    // Runs a stored procedure with `parameters` placeholders. PostgreSQL: `isProcedure` picks
    // "call" (a procedure) over "select * from" (a function); SQL Server ignores it.
    virtual std::string ProcedureCall(const std::string& procedure, int parameters, bool isProcedure) const = 0;
};

// Whether `name` is a plain identifier: a letter or "_", then letters, digits and "_".
bool IsPlainName(const std::string& name);

} // namespace drovetta
