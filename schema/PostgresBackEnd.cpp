#include "schema/PostgresBackEnd.h"

#include "schema/Identifier.h"
#include "schema/PostgresDdl.h"

#include <fstream>
#include <sstream>

namespace drovetta {

std::string PostgresBackEnd::RecordTargetFunction(const Catalogue& catalogue)
{
    // Every name below is a plain identifier (the catalogue checks it), so it can stand in
    // a literal as it is.
    std::string rows;
    for (const auto& target : catalogue.RecordTargets()) {
        std::string keys;
        for (const auto& key : target.table->key) {
            keys += (keys.empty() ? "'" : ", '") + Identifier::Lower(key) + "'";
        }
        rows += std::string(rows.empty() ? "" : ",\n") + "        ('" + Identifier::Lower(target.name) + "', '" +
                PostgresDdl::Name(target.table->name) + "', array[" + keys + "]::text[])";
    }
    // A set-returning SQL function is inlined into the caller's plan; a function returning
    // one record would be planned again on every call of the record store.
    return "drop function if exists dbo.pel_record_target(text);\n"
           "create function dbo.pel_record_target(name text) returns table(tablenm text, keycols text[])\n"
           "language sql immutable rows 1 as $$\n"
           "    select v.t, v.k from (values\n" +
           rows +
           ") v(n, t, k)\n"
           "    where v.n = lower(btrim(name, '[] '))\n"
           "$$;\n";
}

std::optional<std::string> PostgresBackEnd::Script(const Catalogue& catalogue, std::string& error)
{
    const auto procedures = Catalogue::ReadSchemaFile(ProceduresFileName(), error);
    if (!procedures) {
        return std::nullopt;
    }
    return PostgresDdl::Script(catalogue) + "\n-- Where the records of each web-service table go.\n" +
           RecordTargetFunction(catalogue) + "\n" + *procedures;
}

} // namespace drovetta
