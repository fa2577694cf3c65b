#include "odbc/PgParameterMarkers.h"

#include "odbc/PgSqlReading.h"

namespace drovetta {

PgParameterMarkers::PgParameterMarkers(std::string_view sql, bool backslashQuotes)
    : PgParameterMarkers(sql, PgSqlReading(sql, PgSqlReading::Reader::Driver, backslashQuotes))
{
}

PgParameterMarkers::PgParameterMarkers(std::string_view sql, const PgSqlReading& driverReading)
    : m_endsInLineComment(driverReading.EndsInLineComment())
{
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '?' && driverReading.At(i) == PgSqlReading::Part::Code) {
            m_positions.push_back(i);
        }
    }
}

} // namespace drovetta
