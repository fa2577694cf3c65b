/*
 * Drives the server-configuration dialog and the settings and tool panes through child widgets
 * found by object name. A RecordingUi takes the place of message boxes, status lines, focus and
 * show requests, so each outcome can be read back as data. Each test builds a BackEnd over the
 * fixture's EngineState and AppPaths, then constructs the widget; the widget reads and writes the
 * settings INI at the path those AppPaths give. Tests on a BackEndSite also check that a save
 * reconnects and that the next login goes through the first-run path.
 */
#include "console/ConsoleServices.h"
#include "console/admin/ProfileTab.h"
#include "console/server/SettingsPane.h"
#include "console/server/ToolPane.h"
#include "console/server/frmSvrConfig.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/PasswordCipher.h"
#include "odbc/OdbcConnection.h"
#include "sync/PlainMainForm.h"
#include "sync/startup/LoginCheck.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/qt/QtTestApp.h"
#include "tests/fixtures/support/Scratch.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace drovetta {
namespace {
namespace fs = std::filesystem;

// Returns null when no child line edit has that name; Text and ExpectBoxes handle that, Type does
// not.
QLineEdit* Box(QWidget& w, const char* name)
{
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* Button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A missing box reads as "<no box>", so a failed lookup shows up as a readable mismatch in
// EXPECT_EQ rather than as a null dereference.
std::string Text(QLineEdit* box)
{
    return box ? box->text().toStdString() : "<no box>";
}

// Precondition: the named box exists, because Box's result is dereferenced without a check.
void Type(QWidget& w, const char* name, const std::string& text)
{
    Box(w, name)->setText(QString::fromStdString(text));
}

// The "<missing>" default keeps an absent key apart from a key written with an empty value, as the
// "clumo" check in the pane-save test needs.
std::string Get(const fs::path& ini, const std::string& section, const std::string& key)
{
    return IniFile::Read(ini, section, key, "<missing>", 32400);
}

// Ordered as server, database, user, password, the same order in which the tests brace-initialise
// BackEndSettingsData, for example {"dbhost", "shop", "sa", "pl@in pw"}.
constexpr const char* kBoxes[] = {"txtDestServer", "txtDestDB", "txtDestUser", "txtDestPass"};

// Checks the four back-end boxes: present, locked, the password masked, showing `settings`.
void ExpectBoxes(QWidget& w, const BackEndSettingsData& settings, bool enabled)
{
    for (const char* name : kBoxes) {
        // An ASSERT in a void helper returns only from the helper, so the caller's later checks
        // still run after a missing box.
        ASSERT_NE(Box(w, name), nullptr) << name;
        EXPECT_EQ(Box(w, name)->isEnabled(), enabled) << name;
    }
    // Only the password box is checked for Password echo mode; the other three show their text.
    EXPECT_EQ(Box(w, "txtDestPass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Text(Box(w, "txtDestServer")), settings.Server);
    EXPECT_EQ(Text(Box(w, "txtDestDB")), settings.Database);
    EXPECT_EQ(Text(Box(w, "txtDestUser")), settings.UserID);
    EXPECT_EQ(Text(Box(w, "txtDestPass")), settings.Password);
}

class ServerWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder, so the settings INI starts absent; the Exit test relies
        // on this when it expects no file to exist.
        test::EnsureQApplication();
        const fs::path root = test::FreshFolder();
        m_paths = std::make_unique<AppPaths>(root / "home", root / "work", root / "Config.ini");
        fs::create_directories(m_paths->ProgramFolder());
        // The password holds an "@" and a space so later checks can search labels, messages and
        // events for "pl@in" and prove it never appears in the clear.
        m_state.BackEndSettings = {"dbhost", "shop", "sa", "pl@in pw"};
    }

    EngineState m_state;
    test::RecordingUi m_ui;
    std::unique_ptr<AppPaths> m_paths;
};

TEST_F(ServerWidgets, DialogShowsTheLoadedSettingsLockedAndMasked)
{
    BackEnd backEnd(m_state, m_ui, *m_paths);
    frmSvrConfig dialog(m_state, m_ui, backEnd, *m_paths);
    EXPECT_EQ(dialog.objectName(), "frmSvrConfig");
    EXPECT_EQ(dialog.windowTitle(), "Server Configuration");
    auto* tabs = dialog.findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Destination Server");
    // The dialog fills its boxes from m_state at construction and leaves them locked until RESET.
    ExpectBoxes(dialog, m_state.BackEndSettings, false);
    for (const auto& [name, caption] : {std::pair{"cmdResetDest", "RESET"}, {"cmdSave", "SAVE"}, {"cmdExit", "EXIT"}}) {
        ASSERT_NE(Button(dialog, name), nullptr) << name;
        EXPECT_EQ(Button(dialog, name)->text(), caption);
    }
    EXPECT_NE(dialog.findChild<QTextEdit*>("RT"), nullptr);
    // No label or box shows the password in the clear.
    for (auto* label : dialog.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains("pl@in"));
    }
}

TEST_F(ServerWidgets, DialogResetUnlocksAndExitShowsTheLoginWithNothingWritten)
{
    BackEnd backEnd(m_state, m_ui, *m_paths);
    frmSvrConfig dialog(m_state, m_ui, backEnd, *m_paths);
    // RESET unlocks all four boxes, keeps their text and asks the UI for focus on the server box.
    Button(dialog, "cmdResetDest")->click();
    ExpectBoxes(dialog, m_state.BackEndSettings, true);
    EXPECT_EQ(m_ui.FocusRequests(), std::vector<std::string>{"txtDestServer"});

    Type(dialog, "txtDestServer", "elsewhere");
    // EXIT discards the edited server name: it only asks for the login window and writes no INI.
    Button(dialog, "cmdExit")->click();
    EXPECT_EQ(m_ui.ShowRequests(), std::vector<std::string>{"frmLogin"});
    EXPECT_FALSE(fs::exists(m_paths->SettingIni()));
}

TEST_F(ServerWidgets, DialogSaveWritesReconnectsAndArmsTheFirstRunLogin)
{
    test::BackEndSite site("svr_dialog");
    const fs::path ini = site.Paths().SettingIni();
    // "ss" is preset to "1" so the later read of "0" proves that the dialog's save resets it.
    ASSERT_TRUE(IniFile::Write(ini, "StatSec", "ss", "1"));
    // Placeholder values make sure the boxes checked after the save hold the typed text, not
    // values left from the fixture.
    m_state.BackEndSettings = {"old", "old", "old", "old"};
    BackEnd backEnd(m_state, m_ui, site.Paths());
    frmSvrConfig dialog(m_state, m_ui, backEnd, site.Paths());
    dialog.cmdResetDest_Click();
    Type(dialog, "txtDestServer", site.Server());
    Type(dialog, "txtDestDB", site.Db().Name());
    Type(dialog, "txtDestUser", test::TestDatabase::User());
    // The surrounding spaces are trimmed on save: both the decrypted INI value and the box
    // afterwards equal the bare password.
    Type(dialog, "txtDestPass", "  " + test::TestDatabase::Password() + " ");
    dialog.cmdSave_Click();

    // A dialog save sets "ss" to "0" and "genc" to "1"; this is what arms the first-run login
    // tested below.
    EXPECT_EQ(Get(ini, "StatSec", "ss"), "0");
    EXPECT_EQ(Get(ini, "StatSec", "genc"), "1");
    EXPECT_EQ(DecryptText(Get(ini, "DestPasswd", "pass"), kDefaultCipherKey), test::TestDatabase::Password());
    ASSERT_TRUE(m_state.Cn && m_state.Cn->IsOpen());
    ExpectBoxes(dialog, {site.Server(), site.Db().Name(), test::TestDatabase::User(), test::TestDatabase::Password()},
                false);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, "Destination Server Configuration Updated Successfully ...");
    EXPECT_EQ(m_ui.Messages()[0].style, MsgOkOnly);

    // The next login is a first-run login: the access code lets it in and ends that mode.
    LoginCheck login(m_state, m_ui, backEnd, site.Paths());
    // The first-run access code logs in once and sets "ss" back to "1", so the same code is
    // refused the second time.
    EXPECT_EQ(login.Login(kDefaultFirstRunAccessCode, kDefaultFirstRunAccessCode), LoginOutcome::LoggedIn);
    EXPECT_EQ(Get(ini, "StatSec", "ss"), "1");
    EXPECT_EQ(login.Login(kDefaultFirstRunAccessCode, kDefaultFirstRunAccessCode), LoginOutcome::Refused);
}

TEST_F(ServerWidgets, DialogSaveThatCannotConnectStillSavesAndSaysSo)
{
    BackEnd backEnd(m_state, m_ui, *m_paths);
    frmSvrConfig dialog(m_state, m_ui, backEnd, *m_paths);
    dialog.cmdResetDest_Click();
    // A host that cannot be connected to: the save must still write the keys and report success.
    Type(dialog, "txtDestServer", "127.0.0.1:1");
    Type(dialog, "txtDestPass", "Very$ecret");
    // The driver key is written before the save so the failing connection attempt is made with the
    // test's ODBC driver.
    IniFile::Write(m_paths->SettingIni(), "DestDriver", "driver", test::TestDatabase::OdbcDriver());
    dialog.cmdSave_Click();

    EXPECT_EQ(Get(m_paths->SettingIni(), "DestSvrPath", "spath"), "127.0.0.1:1");
    // Two messages appear here, and the success message is the second; after the failed connect
    // the UI is asked to show the dialog again.
    ASSERT_EQ(m_ui.Messages().size(), 2u);
    EXPECT_EQ(m_ui.Messages()[1].text, "Destination Server Configuration Updated Successfully ...");
    EXPECT_EQ(m_ui.ShowRequests(), std::vector<std::string>{"frmSvrConfig"});
    // No recorded event may carry the typed password, whether in error text or in status.
    for (const std::string& event : m_ui.Events()) {
        EXPECT_EQ(event.find("Very$ecret"), std::string::npos) << event;
    }
}

TEST_F(ServerWidgets, DialogSaveThatCannotWriteSaysSoAndStaysOpen)
{
    // A plain file is used as the first folder of the blocked AppPaths, so nothing can be created
    // beneath it and the settings write fails.
    test::WriteBytes(m_paths->ProgramFolder() / "blocker", "x");
    const AppPaths blocked(m_paths->ProgramFolder() / "blocker", m_paths->WorkFolder(), m_paths->KestruneConfig());
    BackEnd backEnd(m_state, m_ui, blocked);
    frmSvrConfig dialog(m_state, m_ui, backEnd, blocked);
    dialog.cmdResetDest_Click();
    dialog.cmdSave_Click();
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text.find("Updated Successfully"), std::string::npos);
    EXPECT_EQ(m_ui.Messages()[0].text.find("pl@in pw"), std::string::npos);
    // After a failed write the boxes stay unlocked, so the user can retry without pressing RESET
    // again.
    EXPECT_TRUE(Box(dialog, "txtDestServer")->isEnabled());
}

class PaneWidgets : public ServerWidgets {
protected:
    // Bundles the fixture's state, UI, form and paths with the given back end, as both panes'
    // constructors take them.
    ConsoleServices Services(BackEnd& backEnd) { return {m_state, m_ui, backEnd, m_form, *m_paths}; }
    PlainMainForm m_form;
};

TEST_F(PaneWidgets, SettingsPaneHoldsBothTabsAndFillsTheBoxesMasked)
{
    BackEnd backEnd(m_state, m_ui, *m_paths);
    ConsoleServices services = Services(backEnd);
    SettingsPane pane(services);
    EXPECT_EQ(pane.objectName(), "frameSettings");
    auto* tabs = pane.findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Pelloran");
    EXPECT_EQ(tabs->tabText(1), "Profile");
    EXPECT_EQ(tabs->widget(1), &pane.Profile());
    EXPECT_EQ(Button(pane, "cmdResetDest")->text(), "RESET");
    EXPECT_EQ(Button(pane, "cmdSaveDest")->text(), "SAVE");
    EXPECT_NE(pane.findChild<QTextEdit*>("RT"), nullptr);

    // Unlike the dialog, the pane starts with empty boxes until FillBackEndBoxes is called.
    ExpectBoxes(pane, {"", "", "", ""}, false);
    pane.FillBackEndBoxes();
    ExpectBoxes(pane, m_state.BackEndSettings, false);
    // The text may match while the shown text must not, because the box masks it.
    EXPECT_NE(Box(pane, "txtDestPass")->displayText(), "pl@in pw");
}

// The pane's save differs from the dialog's: it writes only the four connection keys, leaves "ss"
// alone, reports through the status line instead of a message box, and does not touch the running
// BackEndSettings.
TEST_F(PaneWidgets, PaneSaveWritesTheFourKeysOnlyAndKeepsTheRunningSettings)
{
    const fs::path ini = m_paths->SettingIni();
    ASSERT_TRUE(IniFile::Write(ini, "StatSec", "ss", "1"));
    BackEnd backEnd(m_state, m_ui, *m_paths);
    ConsoleServices services = Services(backEnd);
    SettingsPane pane(services);
    pane.FillBackEndBoxes();
    Button(pane, "cmdResetDest")->click();
    EXPECT_TRUE(Box(pane, "txtDestDB")->isEnabled());
    EXPECT_EQ(m_ui.FocusRequests(), std::vector<std::string>{"txtDestServer"});
    Type(pane, "txtDestServer", "newhost");
    Type(pane, "txtDestPass", " newpw ");
    Button(pane, "cmdSaveDest")->click();

    EXPECT_EQ(Get(ini, "DestSvrPath", "spath"), "newhost");
    // Only server and password were retyped, so the database key is written with the filled-in
    // "shop".
    EXPECT_EQ(Get(ini, "DestDbName", "db"), "shop");
    EXPECT_EQ(DecryptText(Get(ini, "DestPasswd", "pass"), kDefaultCipherKey), "newpw");
    EXPECT_EQ(Get(ini, "StatSec", "ss"), "1");
    EXPECT_EQ(Get(ini, "StatSec", "clumo"), "<missing>");
    EXPECT_EQ(m_ui.Statuses(), std::vector<std::string>{"Destination Server Configuration Updated Successfully ..."});
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_FALSE(Box(pane, "txtDestServer")->isEnabled());
    EXPECT_EQ(m_state.BackEndSettings.Server, "dbhost");
    EXPECT_EQ(m_state.BackEndSettings.Password, "pl@in pw");
}

TEST_F(PaneWidgets, ToolPaneControlsAndClearMessages)
{
    BackEnd backEnd(m_state, m_ui, *m_paths);
    ConsoleServices services = Services(backEnd);
    ToolPane pane(services);
    EXPECT_EQ(pane.objectName(), "frameTOOL");
    ASSERT_NE(Box(pane, "txtFolderToolDB"), nullptr);
    EXPECT_EQ(Button(pane, "BtnToolOpenDB")->text(), "Open LumoDroid Database");
    EXPECT_EQ(Button(pane, "BtnToolCreateDB")->text(), "Create LumoDroid Database");
    ASSERT_NE(Button(pane, "AMCButton4"), nullptr);
    bool labelled = false;
    for (auto* label : pane.findChildren<QLabel*>()) {
        labelled = labelled || (label->text() == "Database Folder" && label->buddy() == Box(pane, "txtFolderToolDB"));
    }
    EXPECT_TRUE(labelled);

    // These two buttons produce no recorded UI event at all.
    Button(pane, "BtnToolCreateDB")->click();
    Button(pane, "AMCButton4")->click();
    EXPECT_TRUE(m_ui.Events().empty());

    Type(pane, "txtFolderToolDB", (m_paths->WorkFolder() / "nowhere").string());
    Button(pane, "BtnToolOpenDB")->click();
    // A missing database folder is reported as a status with the folder path inside the brackets.
    EXPECT_EQ(m_ui.Statuses(), std::vector<std::string>{"SQLite problem [database folder not found: " +
                                                        (m_paths->WorkFolder() / "nowhere").string() + "]"});
}

std::vector<std::string> Items(QComboBox* box)
{
    std::vector<std::string> items;
    // The `box &&` in the loop condition makes a null combo give an empty list, so the find below
    // fails cleanly.
    for (int i = 0; box && i < box->count(); ++i) {
        items.push_back(box->itemText(i).toStdString());
    }
    return items;
}

// The driver box of the dialog and of the pane: the installed drivers to choose from, the
// configured one shown, the chosen one saved; the connection then uses it.
TEST_F(PaneWidgets, TheDriverIsChosenFromTheInstalledOnesAndSaved)
{
    enum class Where { Dialog, Pane };
    // The same driver checks run once on the dialog and once on the pane, each on its own site.
    for (const Where where : {Where::Dialog, Where::Pane}) {
        SCOPED_TRACE(where == Where::Dialog ? "dialog" : "pane");
        test::BackEndSite site(where == Where::Dialog ? "svr_driver_dialog" : "svr_driver_pane");
        const fs::path ini = site.Paths().SettingIni();
        // A machine without the default driver, as a new site starts.
        ASSERT_TRUE(IniFile::Write(ini, "DestDriver", "driver", "SQL Server"));
        m_state.BackEndSettings = {site.Server(), site.Db().Name(), test::TestDatabase::User(),
                                   test::TestDatabase::Password()};
        // m_ui is shared across both iterations, so it is cleared before each one to keep each
        // iteration's records apart.
        m_ui.Clear();
        BackEnd backEnd(m_state, m_ui, site.Paths());
        ConsoleServices services{m_state, m_ui, backEnd, m_form, site.Paths()};
        std::unique_ptr<QWidget> window;
        if (where == Where::Dialog) {
            window = std::make_unique<frmSvrConfig>(m_state, m_ui, backEnd, site.Paths());
        } else {
            auto pane = std::make_unique<SettingsPane>(services);
            // The pane does not fill its boxes by itself, unlike the dialog.
            pane->FillBackEndBoxes();
            window = std::move(pane);
        }
        auto* driver = window->findChild<QComboBox*>("cboDestDriver");
        ASSERT_NE(driver, nullptr);
        // The driver combo locks and unlocks together with the four boxes.
        EXPECT_FALSE(driver->isEnabled());
        EXPECT_EQ(driver->currentText(), "SQL Server");
        const std::vector<std::string> items = Items(driver);
        EXPECT_NE(std::find(items.begin(), items.end(), test::TestDatabase::OdbcDriver()), items.end())
            << "the installed PostgreSQL driver is offered";

        Button(*window, "cmdResetDest")->click();
        EXPECT_TRUE(driver->isEnabled());
        driver->setCurrentText(QString::fromStdString(test::TestDatabase::OdbcDriver()));
        const char* save = where == Where::Dialog ? "cmdSave" : "cmdSaveDest";
        // A save that is refused writes no key, the driver neither.
        Type(*window, "txtDestPass", "\xe6\x97\xa5\xe6\x9c\xac");
        Button(*window, save)->click();
        EXPECT_EQ(Get(ini, "DestDriver", "driver"), "SQL Server");
        Type(*window, "txtDestPass", test::TestDatabase::Password());
        Button(*window, save)->click();
        EXPECT_EQ(Get(ini, "DestDriver", "driver"), test::TestDatabase::OdbcDriver());
        EXPECT_FALSE(driver->isEnabled());

        // The start-up check's and the login's connection takes the saved driver.
        ASSERT_TRUE(backEnd.ConnectBackEnd());
        EXPECT_EQ(m_state.Driver.odbcDriver, test::TestDatabase::OdbcDriver());
        LoginCheck login(m_state, m_ui, backEnd, site.Paths());
        // Setting "ss" to "1" takes the login past the first-run path, so an unknown user must be
        // refused by the user check.
        IniFile::Write(ini, "StatSec", "ss", "1");
        EXPECT_EQ(login.Login("nobody", "nothing"), LoginOutcome::Refused) << "the UsersSec check ran";
    }
}

TEST_F(PaneWidgets, ToolPanePictureButtonShowsAPictureAndTheCaptionColumnFitsItsCaption)
{
    BackEnd backEnd(m_state, m_ui, *m_paths);
    ConsoleServices services = Services(backEnd);
    ToolPane pane(services);
    pane.resize(900, 400);
    // The pane is shown and events are processed so that the layout gives widths to the widgets
    // measured below.
    pane.show();
    QCoreApplication::processEvents();
    QPushButton* picture = Button(pane, "AMCButton4");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->icon().isNull()) << "a button without a caption shows its picture";
    EXPECT_FALSE(picture->toolTip().isEmpty());
    // A button of at most three times its height is square-ish rather than a stretched bar.
    EXPECT_LE(picture->width(), 3 * picture->height()) << "not a wide blank bar";
    QLabel* caption = nullptr;
    for (auto* label : pane.findChildren<QLabel*>()) {
        caption = label->text() == "Database Folder" ? label : caption;
    }
    ASSERT_NE(caption, nullptr);
    // The 2-pixel slack allows for rounding in the layout; the caption column may also widen to
    // fit the picture button.
    EXPECT_LE(caption->width(), std::max(caption->sizeHint().width(), picture->width()) + 2)
        << "the caption column is not stretched";
    // The folder box takes up the spare width, more than half of the pane.
    EXPECT_GT(Box(pane, "txtFolderToolDB")->width(), pane.width() / 2);
}

} // namespace
} // namespace drovetta
