#pragma once

#include "foundation/core/StepStatus.h"
#include "odbc/BackEndDriver.h"

#include <optional>
#include <string>
#include <vector>

namespace drovetta {

// Runs a script buffer on a server, batch by batch. Batches end at every "GO;" (upper case,
// anywhere in the text); each is trimmed of blanks and sent as one command in buffer order;
// text after the last "GO;" is not run. A batch of nothing but white space is skipped.
// On PostgreSQL, which has no "USE", a batch "USE <name>" reconnects to that database, and every
// other batch goes as an UnparsedBatch, so the driver takes no "?" for a parameter marker and
// rewrites no quoted text as an ODBC escape.
class SetupBatchRunner {
public:
    // `setupDatabase` is the database a PostgreSQL connection starts on (SQL Server names none).
    SetupBatchRunner(BackEndDriver driver, std::string setupDatabase);

    // The batches of `buffer`, trimmed of blanks at both ends.
    static std::vector<std::string> CutBatches(const std::string& buffer);
    // The database of a batch "USE <name>" (any case, an optional ";" at the end), if it is one.
    static std::optional<std::string> UseTarget(const std::string& batch);

    // Connects and runs the batches; stops at the first that fails, leaving those before it
    // run. The failure's message is the server's description, with no password in it; for a
    // failing batch it begins "Batch <n>: ", n counting the buffer's batches from 1.
    StepStatus Run(const std::string& buffer, const std::string& server, const std::string& userId,
                   const std::string& password);

    // Batches run by the last Run (skipped empty ones not counted).
    int BatchesRun() const { return m_batchesRun; }

private:
    BackEndDriver m_driver;
    std::string m_setupDatabase;
    int m_batchesRun = 0;
};

} // namespace drovetta
