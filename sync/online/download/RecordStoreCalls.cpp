#include "sync/online/download/RecordStoreCalls.h"

#include "odbc/OdbcConnection.h"
#include "odbc/PgArrayAppend.h"
#include "odbc/StoredProcedure.h"
#include "sync/online/download/TableRecords.h"

namespace drovetta {
namespace {

constexpr const char* kProcedure = "PELLORAN_INSERTRESTDATA";
// A batch is sent at this many records or this much text, whichever comes first.
constexpr long long kBatchRecords = 1000;
constexpr size_t kBatchBytes = 1u << 20;

} // namespace

RecordStoreCalls::RecordStoreCalls(OdbcConnection& connection, const SqlDialect& dialect, std::string table)
    : m_table(std::move(table))
{
    const std::string call = StoredProcedureCall(connection, dialect, kProcedure, 2);
    if (dialect.Kind() == SqlDialectKind::PostgreSql && call.rfind("call ", 0) != 0) {
        // The function runs for the elements in their order (a volatile function in the
        // select list is evaluated after the sort); only the count comes back.
        m_batch.emplace(connection.Prepare("select count(*) from (select " + dialect.Name(kProcedure) +
                                           "(?, u.r) from unnest(?::text[]) with ordinality as u(r, n) "
                                           "order by u.n) as calls"));
    } else {
        m_single.emplace(connection.Prepare(call));
    }
}

void RecordStoreCalls::Add(std::string_view record)
{
    std::string text = RecordCallText(record);
    if (m_single) {
        m_single->Execute({m_table, std::move(text)});
        m_single->Drain();
        return;
    }
    m_literal += m_gathered == 0 ? '{' : ',';
    PgArrayAppend::AppendText(m_literal, text);
    ++m_gathered;
    if (m_gathered >= kBatchRecords || m_literal.size() >= kBatchBytes) {
        Flush();
    }
}

void RecordStoreCalls::Flush()
{
    if (!m_batch || m_gathered == 0) {
        return;
    }
    m_literal += '}';
    m_batch->Execute({m_table, std::move(m_literal)});
    m_batch->Drain();
    m_literal.clear();
    m_gathered = 0;
}

} // namespace drovetta
