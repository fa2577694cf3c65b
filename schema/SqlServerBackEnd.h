#pragma once

#include "schema/Catalogue.h"

#include <optional>
#include <string>

namespace drovetta {

// The SQL Server back end: the tables of SqlServerDdl, the record-target function generated
// from the catalogue and the procedures of sqlserver_procedures.sql, in batches separated by
// "GO" lines (SQL Server 2017 or later). Not run by the tests here, which have PostgreSQL only.
class SqlServerBackEnd {
public:
    static std::optional<std::string> Script(const Catalogue& catalogue, std::string& error);
    // dbo.pel_record_target(@name) -> (tablenm, keycols as a comma list).
    static std::string RecordTargetFunction(const Catalogue& catalogue);
    // The procedure script, a schema file (Catalogue::ReadSchemaFile).
    static const char* ProceduresFileName() { return "sqlserver_procedures.sql"; }
};

} // namespace drovetta
