#pragma once

#include "foundation/core/StepStatus.h"

#include <filesystem>
#include <optional>
#include <string>

namespace drovetta {

class BackEnd;
class OdbcConnection;
class SqlDialect;
class Ui;

// The get whose rows wait in the back end for their upload to the web service, kept in the
// back-end table GetUploadPending (one row at most). A get records itself in the transaction
// that imports its rows; a successful upload clears the record and deletes the pulled file
// kept for it. While a get waits, the send side's cleaning keeps its rows, and a send to that
// salesman's handheld, or another get, asks the operator first.
class PendingGetUpload {
public:
    struct Pending {
        std::string salesman;
        std::string file;
        bool sentSince = false; // the handheld got a new database after this get
    };

    // The get that waits, if any. Throws OdbcError.
    static std::optional<Pending> Find(OdbcConnection& connection);
    // In the get's own transaction: this get's rows replace whatever waited before.
    static void Record(OdbcConnection& connection, const SqlDialect& dialect, const std::string& salesman,
                       const std::filesystem::path& keptFile);

    // Where the pulled file of `salesman`'s get is kept: beside it, named with the salesman
    // (letters, digits, '-' and '_' only) and the time.
    static std::filesystem::path KeptFile(const std::filesystem::path& pulled, const std::string& salesman);
    // Moves the pulled file and the companion files SQLite may have left beside it (-wal, -shm,
    // -journal) to `kept`. Returns false when the database file could not be moved.
    static bool Keep(const std::filesystem::path& pulled, const std::filesystem::path& kept);

    // Before a send to `salesman`'s handheld: when that salesman's get waits, asks whether to
    // send all the same (No the default). True to go on.
    static bool AskBeforeSend(BackEnd& backEnd, Ui& ui, const std::string& salesman);
    // Before a get: when another get waits whose rows the handheld no longer holds (another
    // salesman's, or one sent over since), asks whether to replace them. True to go on. When
    // the waiting get is this salesman's and the handheld still holds its rows, `superseded`
    // names its kept file, which the new get makes redundant once it is in.
    static bool AskBeforeGet(BackEnd& backEnd, Ui& ui, const std::string& salesman, std::string& superseded);
    // Deletes a kept file and its companions.
    static void Discard(const std::filesystem::path& keptFile);
    // After the upload of `salesman`'s get succeeded: nothing waits any more, and the kept file
    // goes. A failure (the record and the file stay) comes back for the caller's report.
    static StepStatus Uploaded(BackEnd& backEnd, const std::string& salesman);
};

} // namespace drovetta
