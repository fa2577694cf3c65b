#pragma once

#include "foundation/core/AnsiCodec.h"
#include "foundation/core/AppPaths.h"
#include "foundation/core/Ui.h"
#include "foundation/net/RestClient.h"
#include "sync/EngineState.h"
#include "sync/MainForm.h"
#include "sync/backend/BackEnd.h"

#include <string>
#include <vector>

namespace drovetta {

// The version this console reports to the web service as its client sync version.
inline constexpr const char* kClientSyncVersion = "1.0.0";

// The online download of one salesman: access and version checks against the web service,
// the back end's master-data reset, the service's clock and data cleansing, then every
// master-data table of the salesman into the back end through the record procedure.
// Everything the operator must see is shown through the Ui; the caller gets true or false.
class OnlineDownload {
public:
    // Web-service settings (CA file, time-outs) and the code page come from the Setting.ini
    // of `paths`.
    OnlineDownload(EngineState& state, Ui& ui, BackEnd& backEnd, MainForm& form, const AppPaths& paths,
                   std::string clientVersion = kClientSyncVersion);

    // The whole run; `soFlag` 1 is SO mode. True only when every step went through.
    bool CollectOnlineData(int soFlag);

    // Stores one record (an object of a table answer without its closing brace) through the
    // back end's record procedure, on a connection of its own. Failures are thrown (OdbcError).
    void InsertRestData(const std::string& table, const std::string& record);

private:
    struct Run;

    bool Steps(int soFlag);
    void ReadSalesman(Run& run);
    bool CheckOperatorAccess(Run& run);
    void ReadBackEndVersion(Run& run);
    void ResetMasterData(const Run& run);
    bool CheckDeviceAccess(const Run& run);
    bool CheckServerTime(const Run& run);
    bool Cleanse(const Run& run);
    bool DownloadTable(const Run& run, const std::string& entry);
    void CleanInactive(const Run& run);

    std::string Get(const Run& run, const std::string& endpoint, const std::string& query);
    std::string LocationQuery() const;
    std::string AccessQuery(const std::string& nik, const std::string& deviceId, const std::string& appType) const;
    void Stop(const std::string& text, int style, const std::string& title);
    // Cuts the decompressed answer (consumed) and stores its records in one transaction.
    void StoreTable(const std::string& table, std::string& text);

    EngineState& m_state;
    Ui& m_ui;
    BackEnd& m_backEnd;
    MainForm& m_form;
    RestClient m_rest;
    AnsiCodec m_codec;
    std::string m_clientVersion;
};

} // namespace drovetta
