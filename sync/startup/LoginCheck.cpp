#include "sync/startup/LoginCheck.h"

#include "foundation/settings/DrovettaSetting.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/SettingIni.h"
#include "foundation/settings/StoredPassword.h"
#include "foundation/text/BlankTrim.h"
#include "foundation/text/PlainLayout.h"
#include "odbc/OdbcStatement.h"

namespace drovetta {
namespace {

constexpr const char* kLoginTitle = "::Login::";

} // namespace

LoginCheck::LoginCheck(EngineState& state, Ui& ui, BackEnd& backEnd, AppPaths paths)
    : m_state(state), m_ui(ui), m_backEnd(backEnd), m_paths(std::move(paths))
{
}

std::string LoginCheck::FirstRunAccessCode(const AppPaths& paths)
{
    return DrovettaSetting(paths.SettingIni(), "FirstRunAccessCode", kDefaultFirstRunAccessCode);
}

const std::string& LoginCheck::xGetConfig()
{
    SettingIni ini(m_paths.SettingIni(), &m_ui);
    m_firstRunState = ini.ReadWriteIni("GET", "StatSec", "ss");
    return m_firstRunState;
}

LoginOutcome LoginCheck::Login(const std::string& userName, const std::string& password)
{
    if (userName.empty()) {
        m_ui.MessageBox("User Name could not be blank..!", MsgCritical, kLoginTitle);
        return LoginOutcome::BlankUserName;
    }
    if (password.empty()) {
        m_ui.MessageBox("Password could not be blank..!", MsgCritical, kLoginTitle);
        return LoginOutcome::BlankPassword;
    }
    xGetConfig();
    return checkUser(userName, password);
}

LoginOutcome LoginCheck::checkUser(const std::string& userName, const std::string& password)
{
    return m_firstRunState == "0" ? CheckFirstRun(userName, password) : CheckUsersSec(userName, password);
}

LoginOutcome LoginCheck::Refuse()
{
    m_ui.MessageBox("Wrong User Name Or Password..!", MsgCritical, kLoginTitle);
    return LoginOutcome::Refused;
}

LoginOutcome LoginCheck::CheckUsersSec(const std::string& userName, const std::string& password)
{
    const std::filesystem::path iniPath = m_paths.SettingIni();
    // Only blanks: trimmed it is empty, which no valid stored password is (an empty one
    // stored before would otherwise let a single blank in).
    if (TrimBlanks(password).empty()) {
        return Refuse();
    }
    try {
        // A password no stored form can hold exactly is nobody's; compared in an altered form
        // it could match another password.
        if (!StoredPasswordProblem(password, iniPath).empty()) {
            return Refuse();
        }
        const std::string enciphered = StoredPassword(password, iniPath);
        auto connection = m_backEnd.OpenBackEnd();
        // The typed name goes in as it stands (untrimmed), bound, so a quote in it is only text.
        OdbcStatement rows = connection->Query("Select * From " + m_backEnd.Dialect().Name("UsersSec") +
                                                   " Where UserName=? And Password=?",
                                               {OdbcValue(userName), OdbcValue(enciphered)});
        if (!rows.Fetch()) {
            return Refuse();
        }
        OperatorLoginData& login = m_state.OperatorLogin;
        login.LoginUser = userName;
        login.LoginPassword = TrimBlanks(password);
        login.UserName = rows.Text("UserName");
        login.UsrLevel = rows.Text("UsrLevel");
        return LoginOutcome::LoggedIn;
    } catch (const OdbcError& e) {
        m_ui.MessageBox(std::to_string(BackEnd::ErrorNumber(e)) + ": " + PlainLayout(e.what()), MsgOkOnly, "");
        m_ui.RequestShowWindow("frmSvrConfig");
        return LoginOutcome::Failed;
    } catch (const std::exception& e) {
        // The settings name a code page the system does not know.
        m_ui.MessageBox(e.what(), MsgOkOnly, "");
        m_ui.RequestShowWindow("frmSvrConfig");
        return LoginOutcome::Failed;
    }
}

LoginOutcome LoginCheck::CheckFirstRun(const std::string& userName, const std::string& password)
{
    const std::string code = FirstRunAccessCode(m_paths);
    if (userName != code || password != code) {
        return Refuse();
    }
    // The next login is checked against UsersSec. OperatorLogin stays empty: the first-run
    // operator is no UsersSec user.
    IniFile::Write(m_paths.SettingIni(), "StatSec", "ss", "1");
    return LoginOutcome::LoggedIn;
}

} // namespace drovetta
