#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace drovetta {

class DeviceTableImporter;
class BackEnd;
class EngineState;
class Ui;
class DeviceFiles;
class OdbcConnection;

// The get-from-device chain: runs the get-side cleaning procedure, imports the handheld's
// tables one task at a time (28 for an Android device) and finishes with the get-side fix-up
// procedure. Stops at the first step that fails; true only when every step succeeded. All of
// it runs in one back-end transaction, each table emptied there before its rows come in: a
// get that fails at any step leaves every table as it was before the get.
class GetChain {
public:
    GetChain(BackEnd& backEnd, EngineState& state, Ui& ui, const DeviceFiles& files, DeviceTableImporter& importer);

    // The tables an Android get imports, in task order (the first 12 are every kind's).
    static std::vector<std::string> Tables();

    bool execGetFromDevice(const std::string& server, const std::string& database, const std::string& userId,
                           const std::string& password, const std::string& deviceKind, bool isFile,
                           const std::string& salesmanCode);

    // Has the next get record itself, in its transaction, as waiting for its upload, with the
    // pulled file kept as `keptFile`.
    void RecordPendingUpload(const std::string& salesman, const std::filesystem::path& keptFile)
    {
        m_pending = PendingRecord{salesman, keptFile};
    }

private:
    struct PendingRecord {
        std::string salesman;
        std::filesystem::path keptFile;
    };

    bool RunCleaning(OdbcConnection& connection, const std::string& procName);
    bool RunFilterStkOpname(OdbcConnection& connection);

    BackEnd& m_backEnd;
    EngineState& m_state;
    Ui& m_ui;
    const DeviceFiles& m_files;
    DeviceTableImporter& m_importer;
    std::optional<PendingRecord> m_pending;
};

} // namespace drovetta
