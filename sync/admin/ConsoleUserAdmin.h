#pragma once

#include "foundation/core/AppPaths.h"
#include "foundation/core/StepStatus.h"
#include "sync/EngineState.h"
#include "sync/backend/BackEnd.h"

#include <string>
#include <vector>

namespace drovetta {

// One row of the console user list.
struct ConsoleUserRow {
    std::string UserName;
    std::string UsrLevel;
};

// The three fields of the users pane.
struct ConsoleUserEntry {
    std::string UserName;
    std::string Password; // as typed; stored trimmed and enciphered
    std::string UsrLevel;
};

// The four location codes a save stamps into the row.
struct ConsoleUserSite {
    std::string CompanyCD;
    std::string PlantCD;
    std::string BACD;
    std::string SalespointCD;
};

// The console operators of UsersSec: the list and the add/edit/delete cycle of the users
// pane. Passwords are stored enciphered with the settings cipher (key and code page from
// Setting.ini), the form the login compares against. Every read and write works on the
// configured back-end database.
class ConsoleUserAdmin {
public:
    static constexpr const char* kBlankPasswordStatus = "Password Could not be blank...";

    ConsoleUserAdmin(EngineState& state, BackEnd& backEnd, AppPaths paths);

    // Every UsersSec row in the server's order. A failure (or a Null name or level) shows
    // "Error <n> : <description>" on the status line and keeps the rows read before it.
    struct ListResult {
        std::vector<ConsoleUserRow> rows;
        StepStatus status;
    };
    ListResult LoadUsersList();

    void BeginAdd();
    // With a user name: EditMode "EDIT", EditUserName := `userName`; without: "There is no
    // User selected..." and false.
    bool BeginEdit(const std::string& userName);
    bool Delete(const std::string& userName);
    // EditMode "ADD" or "EDIT": refuses an empty user name ("User Name Could not be blank..."),
    // an empty password at "ADD" (kBlankPasswordStatus) and a password that could not be stored
    // exactly (the reason on the status line), all before anything is written; "ADD" inserts
    // the row, "EDIT" rewrites the row of EditUserName. An edit with an empty password box
    // keeps the stored password. Returns whether a row was written with every statement run;
    // a failure leaves its error (passwords masked) on the status line.
    bool Save(const ConsoleUserEntry& entry, const ConsoleUserSite& site);
    void Undo();

    // The stored form of a typed password: trimmed of blanks, then enciphered.
    std::string StoredPassword(const std::string& typed) const;

private:
    // Whether the typed password may be saved in the current EditMode; says why not.
    bool PasswordAccepted(const std::string& typed) const;

    EngineState& m_state;
    BackEnd& m_backEnd;
    AppPaths m_paths;
};

} // namespace drovetta
