#pragma once

#include "devicedb/CipherSettings.h"
#include "schema/Catalogue.h"

#include <filesystem>
#include <string>
#include <vector>

namespace drovetta {

class BackEnd;
class EngineState;
class OdbcConnection;
class Ui;

// Appends the rows of one table of a salesman's handheld data to the back-end table of the
// same name, field by field in column order: from the pulled Android database, or in file
// mode from the back end's "iTmp" work table that the package import filled. Each table is
// imported in one back-end transaction, whole or not at all; inside a get (JoinGet) the
// table is first emptied and filled in the get's own transaction instead. In file mode only
// the tables the package holds are read; inside a get the others are emptied.
class DeviceTableImporter {
public:
    DeviceTableImporter(BackEnd& backEnd, EngineState& state, Ui& ui, CipherSettings cipher,
                        const Catalogue* catalogue);

    // True when the import ran to its end (also after a salesman-mismatch warning); false when
    // it stopped early or failed (reported in a box titled "at CopyTOSQL", or as "SQLite
    // problem" when the device file cannot be opened). For SALES the device's salesman must
    // be `salesCode`.
    bool ImportDeviceTable(const std::filesystem::path& path, const std::string& table, const std::string& server,
                           const std::string& database, const std::string& userId, const std::string& password,
                           const std::string& kind, bool fileMode, const std::string& salesCode);

    // Imports from now on run on `connection`, inside the transaction its owner opened: each
    // table the source carries is emptied there before its rows come in, and nothing is
    // committed here. nullptr goes back to a connection and transaction of each import's own.
    void JoinGet(OdbcConnection* connection) { m_get = connection; }

    // File mode: the tables the imported package holds (DevicePackageImport::HeldTables). Only
    // these are read from their work tables; inside a get they are replaced by them and every
    // other table is emptied. Until this is called a package holds no table.
    void UsePackageTables(std::vector<std::string> tables) { m_packageTables = std::move(tables); }

private:
    bool ImportFromAndroid(OdbcConnection& target, const std::filesystem::path& path, const std::string& table,
                           const std::string& salesCode);
    bool ImportFromWorkTable(OdbcConnection& target, const std::string& table, const std::string& kind,
                             const std::string& salesCode);
    void CheckSalesman(const std::string& deviceCode, const std::string& salesCode, bool alwaysCompare);
    std::string SalesmanType(const std::string& salesCode);
    void Fail(const std::string& table, long number, const std::string& description);

    BackEnd& m_backEnd;
    EngineState& m_state;
    Ui& m_ui;
    CipherSettings m_cipher;
    const Catalogue* m_catalogue;
    OdbcConnection* m_get = nullptr;
    std::vector<std::string> m_packageTables;
};

} // namespace drovetta
