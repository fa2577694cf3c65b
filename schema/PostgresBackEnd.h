#pragma once

#include "schema/Catalogue.h"

#include <optional>
#include <string>

namespace drovetta {

// The whole PostgreSQL back end: the tables of PostgresDdl, the record-target function
// generated from the catalogue and the stored procedures of postgres_procedures.sql
// (a schema file: see Catalogue::ReadSchemaFile). Load the script into an empty database
// (or one made by an earlier script: it only adds what is missing and replaces the functions).
class PostgresBackEnd {
public:
    static std::optional<std::string> Script(const Catalogue& catalogue, std::string& error);
    // dbo.pel_record_target(name) -> (tablenm, keycols): the back-end table (lower case)
    // and key columns that records of a web-service table name are stored with; NULLs for
    // a name the back end does not know.
    static std::string RecordTargetFunction(const Catalogue& catalogue);
    // The procedure script, a schema file (Catalogue::ReadSchemaFile).
    static const char* ProceduresFileName() { return "postgres_procedures.sql"; }
};

} // namespace drovetta
