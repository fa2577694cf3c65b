#pragma once

#include "odbc/SqlDialect.h"

#include <string>
#include <vector>

namespace drovetta {

// A back-end query with its "?" parameters.
struct BackEndQuery {
    std::string sql;
    std::vector<std::string> parameters;
};

// The back-end query whose rows fill the device table `table` (upper case): per-table
// filters for CUSTOMERS (by STYPE), PRICE, and the salesman's own rows of SPHI, CUSTCRLIMIT
// and CUSTTARGET; every other table whole, its name written as `dialect` needs it ("[TOP]" on
// SQL Server, where TOP is a keyword). The salesman code goes as a parameter.
BackEndQuery ExportQueryFor(const std::string& table, const std::string& stype, const std::string& salesCode,
                            const SqlDialect& dialect);

// The back end's name of a device table: the device's bracket quoting ("[TOP]") removed.
std::string BackEndTableName(const std::string& table);

} // namespace drovetta
