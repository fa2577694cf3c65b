#pragma once

#include "odbc/OdbcConnection.h"

namespace drovetta {

// Begins a transaction on `connection` and rolls it back unless it was committed.
class TransactionGuard {
public:
    explicit TransactionGuard(OdbcConnection& connection) : m_connection(connection) { m_connection.BeginTransaction(); }
    ~TransactionGuard()
    {
        if (m_connection.InTransaction()) {
            try {
                m_connection.Rollback();
            } catch (...) {
                // A dropped connection has rolled back on the server already.
            }
        }
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void Commit() { m_connection.Commit(); }

private:
    OdbcConnection& m_connection;
};

} // namespace drovetta
