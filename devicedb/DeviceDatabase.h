#pragma once

#include "devicedb/CipherSettings.h"
#include "devicedb/DeviceDbStatus.h"
#include "devicedb/DeviceRecordset.h"
#include "devicedb/DeviceStatement.h"

#include <filesystem>
#include <string>

struct sqlite3;

namespace drovetta {

// Whether opening a device database file may create it.
enum class DeviceFileMode { MustExist, CreateIfMissing };

// One connection to a device database file: the keyed SQLCipher 4 file or the plain add-on
// file. Closed when the object goes (an open transaction is rolled back then).
class DeviceDatabase {
public:
    DeviceDatabase() = default;
    ~DeviceDatabase();
    DeviceDatabase(DeviceDatabase&& other) noexcept;
    DeviceDatabase& operator=(DeviceDatabase&& other) noexcept;
    DeviceDatabase(const DeviceDatabase&) = delete;
    DeviceDatabase& operator=(const DeviceDatabase&) = delete;

    // Opens a keyed file with the passphrase (or the raw key) and compatibility of `cipher`, and checks that
    // the key reads it (a wrong key fails here, "file is not a database").
    DeviceDbStatus OpenCipher(const std::filesystem::path& file, const CipherSettings& cipher,
                              DeviceFileMode mode = DeviceFileMode::MustExist);
    // Opens a plain SQLite file, without a key.
    DeviceDbStatus OpenPlain(const std::filesystem::path& file, DeviceFileMode mode = DeviceFileMode::MustExist);
    // Enciphers the open keyed file anew with the passphrase of `cipher` (its compatibility
    // stays); the key goes through the API, never into SQL text.
    DeviceDbStatus Rekey(const CipherSettings& cipher);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const std::filesystem::path& File() const { return m_file; }

    // Runs SQL text (one or more statements; rows they return are dropped).
    DeviceDbStatus Execute(const std::string& sql);
    DeviceDbStatus Prepare(const std::string& sql, DeviceStatement& statement);
    // Runs a query and reads all its rows.
    DeviceDbStatus Query(const std::string& sql, DeviceRecordset& recordset);

    DeviceDbStatus BeginTransaction();
    DeviceDbStatus CommitTransaction();
    DeviceDbStatus RollbackTransaction();
    bool InTransaction() const;

    // Rows changed by the last insert, update or delete.
    long long Changes() const;

private:
    DeviceDbStatus OpenFile(const std::filesystem::path& file, DeviceFileMode mode);
    DeviceDbStatus Fail(int rc);
    DeviceDbStatus NotOpen() const;

    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
};

} // namespace drovetta
