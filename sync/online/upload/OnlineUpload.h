#pragma once

#include "foundation/core/AnsiCodec.h"
#include "foundation/core/Ui.h"
#include "foundation/net/HttpProxy.h"
#include "foundation/net/RestClient.h"
#include "schema/Catalogue.h"
#include "sync/EngineState.h"
#include "sync/MainForm.h"
#include "sync/backend/BackEnd.h"
#include "sync/online/upload/SyncClientVersion.h"
#include "sync/validation/DeviceUserCredential.h"

#include <optional>
#include <string>

namespace drovetta {

class OdbcConnection;

// Sends the salesman's transaction tables, as the last get left them in the back end, to the
// web service: two access checks, one post per non-empty table, then the closing call that
// has the service process them. Each operation reports its own failures to the user and
// returns whether it got through. Each table goes out a piece at a time (rows, code page,
// gzip, Base64), its fields named as the catalogue spells the columns, binary fields as
// Base64. Credentials travel only in the Authorization header and,
// Base64-encoded as the service asks, in the access checks' query.
class OnlineUpload {
public:
    OnlineUpload(BackEnd& backEnd, EngineState& state, Ui& ui, MainForm& form, const RestClient& client,
                 SyncClientVersion version, AnsiCodec codec = AnsiCodec(), const Catalogue* catalogue = nullptr);

    // The whole upload for the salesman of txtSLSANDR; `soFlag` is the SO check box (1 checked).
    // True only when every non-empty table was accepted and the closing call succeeded.
    bool SendOnlineData(int soFlag);
    // Wraps one table's payload into the service's body (back-end procedure) and posts it;
    // true when the service answered with a 2xx status and "TRUE".
    bool SendTableData(const std::string& payload, const std::string& table, const std::string& uploadCode);
    // Asks the service to process what it received for `uploadCode`.
    bool ProcessSentData(const std::string& uploadCode);

private:
    bool RunUpload(int soFlag);
    bool CheckAccess(int soFlag, const std::string& prefix, const std::string& deviceUserId);
    bool PostTable(const std::string& payload, const std::string& table, const std::string& uploadCode);
    // A 2xx answer whose text is "TRUE" in double quotes; anything else is shown and refused.
    bool Accepted(const HttpResponse& answer);
    // The catalogue given, else the build's own (a failure to read it is shown).
    const Catalogue* UploadCatalogue();
    std::optional<DeviceUserCredential> Credential();
    // The four location codes as the query strings carry them: "companycd=..&salespointcd=..".
    std::string LocationQuery() const;
    HttpProxy Proxy() const;
    bool SalesCodeMissing();
    void ShowError(const std::string& description);

    BackEnd& m_backEnd;
    EngineState& m_state;
    Ui& m_ui;
    MainForm& m_form;
    const RestClient& m_client;
    SyncClientVersion m_version;
    AnsiCodec m_codec;
    const Catalogue* m_catalogue;
    std::optional<Catalogue> m_ownCatalogue;
};

// A value as it may stand in a query string: every byte but letters, digits, "-", ".", "_"
// and "~" percent-encoded (QueryValue, shared with the download).
std::string UploadQueryValue(const std::string& value);

} // namespace drovetta
