#pragma once

#include "foundation/core/AppPaths.h"
#include "foundation/core/Ui.h"
#include "sync/EngineState.h"
#include "sync/backend/BackEnd.h"

#include <string>

namespace drovetta {

// The access code a first-run login must type in both fields, unless Setting.ini names another
// in [Drovetta] FirstRunAccessCode.
inline constexpr const char* kDefaultFirstRunAccessCode = "KTV-PW-3154";

enum class LoginOutcome {
    LoggedIn,
    BlankUserName, // reported; the user name field should take the focus
    BlankPassword, // reported; the password field should take the focus
    Refused,       // wrong user name or password, reported
    Failed,        // the check itself failed: reported, and the server settings window asked for
};

// The console login. Checks the typed user name and password against UsersSec (the password
// enciphered as the users pane stores it), or on the first run after the server settings were
// saved ([StatSec] ss = "0") against the first-run access code. A password of blanks only, or
// one that no stored form could hold exactly, is refused as a wrong one before the table is
// asked. Neither the typed password nor its enciphered form ever reaches a message or the
// status line.
class LoginCheck {
public:
    LoginCheck(EngineState& state, Ui& ui, BackEnd& backEnd, AppPaths paths);

    // The login button: blank-field checks, then xGetConfig and checkUser. On success the
    // operator is recorded in OperatorLogin (left empty by a first-run login).
    LoginOutcome Login(const std::string& userName, const std::string& password);

    // Reads the first-run state ([StatSec] ss of Setting.ini) and returns it.
    const std::string& xGetConfig();
    // The check proper, on the state xGetConfig read last.
    LoginOutcome checkUser(const std::string& userName, const std::string& password);

    // The first-run access code in force: [Drovetta] FirstRunAccessCode, or the default.
    static std::string FirstRunAccessCode(const AppPaths& paths);

private:
    LoginOutcome CheckUsersSec(const std::string& userName, const std::string& password);
    LoginOutcome CheckFirstRun(const std::string& userName, const std::string& password);
    LoginOutcome Refuse();

    EngineState& m_state;
    Ui& m_ui;
    BackEnd& m_backEnd;
    AppPaths m_paths;
    std::string m_firstRunState;
};

} // namespace drovetta
