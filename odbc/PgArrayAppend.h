#pragma once

#include "foundation/core/BoundedQueue.h"
#include "odbc/OdbcValue.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace drovetta {

class OdbcConnection;

// Appends many rows to one PostgreSQL table at close to bulk-load speed: the rows of a
// batch travel as one array literal per column, each a bound parameter, and the server
// unnests them ("insert into t (a, b) select * from unnest(?::type[], ?::type[])"). Each
// column's type is the table's own, read from the server.
//
// While the server stores one batch, the caller already gathers the next: full batches go
// to a sending thread of the object's own, at most two waiting, so memory stays bounded.
// The connection belongs to that thread from the first full batch until Flush returns; the
// caller must not use it in between. A failure of a batch is thrown from the next Add or from
// Flush. Call Flush at the end; wrap the load in a transaction for speed and all-or-nothing.
class PgArrayAppend {
public:
    // `table` and `columns` go into the statement as given (names the caller checked).
    PgArrayAppend(OdbcConnection& connection, std::string table, std::vector<std::string> columns,
                  int rowsPerBatch = 4000);
    // Drops what was not flushed.
    ~PgArrayAppend();
    PgArrayAppend(const PgArrayAppend&) = delete;
    PgArrayAppend& operator=(const PgArrayAppend&) = delete;

    void Add(const std::vector<OdbcValue>& row);
    // Sends what is gathered and waits until every batch is stored.
    void Flush();
    long long RowsWritten() const { return m_written; }

    // One value as an element of an array literal: NULL, or a double-quoted text.
    static void AppendElement(std::string& literal, const OdbcValue& value);
    // A text as a double-quoted element of an array literal.
    static void AppendText(std::string& literal, std::string_view text);

private:
    // The array literals of one batch, and its row count.
    using Batch = std::pair<std::vector<OdbcValue>, int>;

    // Closes the gathered rows into a batch and queues it for the sending thread.
    void HandPending();
    void Send();
    // Waits for the sending thread to finish what it was given.
    void Join();

    OdbcConnection& m_connection;
    std::string m_statement;
    std::vector<std::string> m_literals;
    int m_rowsPerBatch;
    int m_pending = 0;
    std::atomic<long long> m_written = 0;

    std::unique_ptr<BoundedQueue<Batch>> m_queue;
    std::exception_ptr m_failure; // set by the sending thread before it cancels the queue
    std::thread m_sender;
};

} // namespace drovetta
