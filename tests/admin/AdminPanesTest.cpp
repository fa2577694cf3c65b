/*
 * Checks the device pane, the user pane and the profile tab of the administration screens by
 * calling their click handlers directly and comparing list rows, field texts, enabled states and
 * database rows afterwards. Every pane is built over one ConsoleServices made from the site's
 * state, ui, back end, form and paths. What a handler writes therefore shows up in site.Db(), and
 * its statuses and messages show up in the ui. The fixture fills the form's company codes first,
 * and saved device rows carry them. Failed saves are forced by changing a table between picking a
 * row and pressing SAVE.
 */
#include "console/admin/DevicesPane.h"
#include "console/admin/ProfileTab.h"
#include "console/admin/UsersPane.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/PasswordCipher.h"
#include "sync/PlainMainForm.h"
#include "tests/admin/AdminSite.h"
#include "tests/fixtures/qt/QtTestApp.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <memory>

namespace drovetta {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class AdminPanesTest : public test::AdminSite {
protected:
    // The QApplication must exist before any pane widget is made. The codes set here come back in
    // the Companycd, Plantcd, BACD, Salespointcd and URL_LUMO columns of a saved device.
    AdminPanesTest()
    {
        test::EnsureQApplication();
        form.txtCompanyCD("C1");
        form.txtPlantCD("P1");
        form.txtBACD("B1");
        form.txtSalespointCD("S1");
        form.txtServiceURL("http://svc/");
    }

    // A missing child is recorded as a non-fatal failure naming it, and the null pointer is still
    // returned.
    template <typename W> W* Find(const QWidget& parent, const char* name)
    {
        W* widget = parent.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // A line edit of that name is tried first and a combo box second, so one name works for either
    // kind of field.
    std::string Text(const QWidget& parent, const char* name)
    {
        if (auto* edit = parent.findChild<QLineEdit*>(QString::fromLatin1(name))) {
            return edit->text().toStdString();
        }
        return Find<QComboBox>(parent, name)->currentText().toStdString();
    }
    // Sets the text directly, so no key or mouse events reach the field, unlike typing in the
    // redraw test.
    void Type(const QWidget& parent, const char* name, const char* text)
    {
        if (auto* edit = parent.findChild<QLineEdit*>(QString::fromLatin1(name))) {
            edit->setText(QString::fromUtf8(text));
        } else {
            Find<QComboBox>(parent, name)->setEditText(QString::fromUtf8(text));
        }
    }
    bool Enabled(const QWidget& parent, const char* name) { return Find<QWidget>(parent, name)->isEnabled(); }

    static std::vector<std::string> Headers(const QTreeWidget& list)
    {
        std::vector<std::string> headers;
        for (int i = 0; i < list.columnCount(); ++i) {
            headers.push_back(list.headerItem()->text(i).toStdString());
        }
        return headers;
    }
    // Each row is read as the text the list shows in every column, for example {"D'1", "S01",
    // "ANDROID", "1- SM", "FvgJtpq"}.
    static Rows ListRows(const QTreeWidget& list)
    {
        Rows rows;
        for (int r = 0; r < list.topLevelItemCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < list.columnCount(); ++c) {
                row.push_back(list.topLevelItem(r)->text(c).toStdString());
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The row is made current before the handler runs, so the handler sees it as the selected row.
    static void ClickRow(QTreeWidget& list, int row, const std::function<void()>& click)
    {
        list.setCurrentItem(list.topLevelItem(row));
        click();
    }

    // Every status shown so far is free of `secret`.
    void ExpectNoStatusHolds(const std::string& secret)
    {
        // Both the status lines and the message texts are searched, so a secret shown either way
        // fails the test.
        for (const auto& status : ui.Statuses()) {
            EXPECT_EQ(status.find(secret), std::string::npos) << status;
        }
        for (const auto& message : ui.Messages()) {
            EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
        }
    }

    // Built from the base fixture's members, which already exist when this is initialized. Every
    // pane in these tests works through it.
    ConsoleServices services{state, ui, backEnd, form, site.Paths()};
};

// Browse and edit states: which buttons and fields each state enables.
struct PaneStates {
    // Buttons that must be enabled exactly when the pane is in browse mode.
    std::vector<const char*> browseButtons;
    // Buttons that must be enabled exactly when it is not.
    std::vector<const char*> editButtons;
    // Fields that must be enabled exactly when they are unlocked.
    std::vector<const char*> fields;
};

// Sets each flag to true and then to false through the pane's own member functions, and checks
// every named control after each setting. `template` is needed before findChild because the pane's
// type is a template parameter.
template <typename Pane>
void CheckStates(Pane& pane, const PaneStates& names, void (Pane::*setBrowse)(bool), void (Pane::*lock)(bool))
{
    for (const bool browse : {true, false}) {
        (pane.*setBrowse)(browse);
        for (const char* name : names.browseButtons) {
            EXPECT_EQ(pane.template findChild<QPushButton*>(name)->isEnabled(), browse) << name << " browse=" << browse;
        }
        for (const char* name : names.editButtons) {
            EXPECT_EQ(pane.template findChild<QPushButton*>(name)->isEnabled(), !browse)
                << name << " browse=" << browse;
        }
    }
    for (const bool locked : {true, false}) {
        (pane.*lock)(locked);
        for (const char* name : names.fields) {
            EXPECT_EQ(pane.template findChild<QWidget*>(name)->isEnabled(), !locked) << name << " lock=" << locked;
        }
    }
}

TEST_F(AdminPanesTest, DevicesPaneButtonStatesFieldLocksAndColumns)
{
    DevicesPane pane(services);
    EXPECT_EQ(pane.objectName(), "frameUser");
    CheckStates(pane,
                {{"cmdAddDevice", "cmdEditDevice", "cmdDeleteDevice"},
                 {"cmdSaveDevice", "cmdUndoDevice"},
                 {"txtDeviceID", "txtSLSCD", "cboDevice", "txtUserIDOnline", "txtPasswordOnline", "cmbSTYPE"}},
                &DevicesPane::SetDeviceButtonsBrowse, &DevicesPane::LockDeviceFields);
    auto* list = Find<QTreeWidget>(pane, "listUsers");
    EXPECT_EQ(Headers(*list), (std::vector<std::string>{"DEVICE ID", "PERSONID", "DEVICE", "TYPE", "USER ID"}));
    EXPECT_EQ(Find<QLineEdit>(pane, "txtPasswordOnline")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Find<QComboBox>(pane, "cboDevice")->isEditable());
    EXPECT_FALSE(Find<QComboBox>(pane, "cmbSTYPE")->isEditable());
    EXPECT_EQ(Find<QPushButton>(pane, "cmdSaveDevice")->text(), "SAVE");
}

TEST_F(AdminPanesTest, DevicesPaneAddEditDeleteCycle)
{
    DevicesPane pane(services);
    auto* list = Find<QTreeWidget>(pane, "listUsers");

    // ADD prefills the user id, the password and the type, and asks for focus on the device id
    // field only. The prefilled user id is expected back unchanged in the saved row.
    pane.cmdAddDevice_Click();
    EXPECT_TRUE(Enabled(pane, "cmdSaveDevice"));
    EXPECT_FALSE(Enabled(pane, "cmdAddDevice"));
    EXPECT_TRUE(Enabled(pane, "txtDeviceID"));
    EXPECT_EQ(Text(pane, "txtUserIDOnline"), "FvgJtpq");
    EXPECT_EQ(Text(pane, "txtPasswordOnline"), "Pq7wLrTz9xVbNk2");
    EXPECT_EQ(Text(pane, "cmbSTYPE"), "3- SLS");
    EXPECT_EQ(ui.FocusRequests(), std::vector<std::string>{"txtDeviceID"});
    // The quote in "D'1" checks that the key is stored and listed exactly as typed.
    Type(pane, "txtDeviceID", "D'1");
    Type(pane, "txtSLSCD", "S01");
    Type(pane, "cboDevice", "ANDROID");
    Type(pane, "txtPasswordOnline", "devSecret1");
    // Index 0 is saved as STYPE "1" and listed as "1- SM".
    Find<QComboBox>(pane, "cmbSTYPE")->setCurrentIndex(0);
    pane.cmdSaveDevice_Click();
    EXPECT_EQ(site.Db().Query("select DevID, SLSCD, Devices, Companycd, Plantcd, BACD, Salespointcd, USERID, PASSWORD, "
                              "URL_LUMO, STYPE from usersDevice"),
              (Rows{{"D'1", "S01", "ANDROID", "C1", "P1", "B1", "S1", "FvgJtpq", "devSecret1", "http://svc/", "1"}}));
    EXPECT_EQ(ListRows(*list), (Rows{{"D'1", "S01", "ANDROID", "1- SM", "FvgJtpq"}}));
    EXPECT_TRUE(Enabled(pane, "cmdAddDevice"));
    EXPECT_FALSE(Enabled(pane, "txtDeviceID"));

    // UNDO empties the fields, so the values seen after the click must come from the stored row,
    // the password included.
    pane.cmdUndoDevice_Click();
    EXPECT_EQ(Text(pane, "txtDeviceID"), "");
    EXPECT_EQ(Text(pane, "txtPasswordOnline"), "");
    ClickRow(*list, 0, [&] { pane.listUsers_Click(); });
    EXPECT_EQ(Text(pane, "txtDeviceID"), "D'1");
    EXPECT_EQ(Text(pane, "cboDevice"), "ANDROID");
    EXPECT_EQ(Text(pane, "cmbSTYPE"), "1- SM");
    EXPECT_EQ(Text(pane, "txtPasswordOnline"), "devSecret1");

    // A sync time is set so that the renamed save can show that it clears it: after the save the
    // row reads {"D2", ""}.
    site.Db().Exec("update usersDevice set LastSyncGetDT = localtimestamp");
    pane.cmdEditDevice_Click();
    // The edited key is kept aside, so the save updates the row "D'1" even though the id field now
    // reads "D2".
    EXPECT_EQ(state.EditDevID, "D'1");
    EXPECT_TRUE(Enabled(pane, "cmdUndoDevice"));
    Type(pane, "txtDeviceID", "D2");
    pane.cmdSaveDevice_Click();
    EXPECT_EQ(site.Db().Query("select DevID, LastSyncGetDT from usersDevice"), (Rows{{"D2", ""}}));
    EXPECT_EQ(ui.LastStatus(), "Data Edited in user database...");

    // After the delete the fields are emptied and the user id is filled with the same value that
    // ADD proposed.
    pane.cmdDeleteDevice_Click();
    EXPECT_EQ(site.Db().Scalar("select count(*) from usersDevice"), "0");
    EXPECT_TRUE(ListRows(*list).empty());
    EXPECT_EQ(Text(pane, "txtDeviceID"), "");
    EXPECT_EQ(Text(pane, "txtUserIDOnline"), "FvgJtpq");
    ExpectNoStatusHolds("devSecret1");

    // EDIT with no device id only says so.
    ui.Clear();
    // Clearing first makes the status list hold only what this EDIT reports.
    pane.cmdEditDevice_Click();
    EXPECT_EQ(ui.Statuses(), std::vector<std::string>{"There is no device selected..."});
    EXPECT_TRUE(Enabled(pane, "cmdEditDevice"));
    EXPECT_FALSE(Enabled(pane, "txtDeviceID"));
}

// Type '9' has no label, so its row lists as "9- ". Clicking that row fills the device id but
// stops before the user id and password, and the "kept" text the test typed shows that they were
// not touched.
TEST_F(AdminPanesTest, DevicesPaneClickOnAnUnknownTypeStopsBeforeTheCredentials)
{
    site.Db().Exec("insert into usersDevice (DevID, SLSCD, Devices, STYPE, USERID, PASSWORD) values "
                   "('D1','S01','PPC','9','web','pw'), ('D2','S02','PPC','2','web2',null)");
    DevicesPane pane(services);
    pane.LoadDevicesList();
    auto* list = Find<QTreeWidget>(pane, "listUsers");
    ASSERT_EQ(ListRows(*list), (Rows{{"D1", "S01", "PPC", "9- ", "web"}, {"D2", "S02", "PPC", "2- SS", "web2"}}));
    Type(pane, "txtUserIDOnline", "kept");
    ClickRow(*list, 0, [&] { pane.listUsers_Click(); });
    EXPECT_EQ(Text(pane, "txtDeviceID"), "D1");
    EXPECT_EQ(Text(pane, "txtUserIDOnline"), "kept");
    // A Null password ends the click quietly too.
    ClickRow(*list, 1, [&] { pane.listUsers_Click(); });
    // Type '2' is known, but the Null password stops the click after the type, without a status or
    // a message.
    EXPECT_EQ(Text(pane, "txtDeviceID"), "D2");
    EXPECT_EQ(Text(pane, "cmbSTYPE"), "2- SS");
    EXPECT_EQ(Text(pane, "txtUserIDOnline"), "kept");
    EXPECT_TRUE(ui.Statuses().empty());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(AdminPanesTest, UsersPaneButtonStatesFieldLocksAndColumns)
{
    UsersPane pane(services);
    EXPECT_EQ(pane.objectName(), "FrameUserLev");
    CheckStates(pane,
                {{"cmdAddLev", "cmdEditLev", "cmdDelLev"},
                 {"cmdSaveLev", "cmdUndoLev"},
                 {"txtUserLev", "txtPassLev", "cboLev"}},
                &UsersPane::SetUserButtonsBrowse, &UsersPane::LockUserFields);
    EXPECT_EQ(Headers(*Find<QTreeWidget>(pane, "ListUsersPrg")), (std::vector<std::string>{"NAME", "LEVEL"}));
    EXPECT_EQ(Find<QLineEdit>(pane, "txtPassLev")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Find<QComboBox>(pane, "cboLev")->isEditable());
}

TEST_F(AdminPanesTest, UsersPaneAddEditDeleteCycle)
{
    UsersPane pane(services);
    auto* list = Find<QTreeWidget>(pane, "ListUsersPrg");

    // The surrounding spaces of " usrSecret " are dropped: the stored password decrypts with
    // kDefaultCipherKey to "usrSecret", and the password box is emptied after the save.
    pane.cmdAddLev_Click();
    EXPECT_TRUE(Enabled(pane, "txtPassLev"));
    Type(pane, "txtUserLev", "ann");
    Type(pane, "txtPassLev", " usrSecret ");
    Type(pane, "cboLev", "Administrator");
    pane.cmdSaveLev_Click();
    EXPECT_EQ(Text(pane, "txtPassLev"), "");
    EXPECT_EQ(ListRows(*list), (Rows{{"ann", "Administrator"}}));
    EXPECT_EQ(DecryptText(site.Db().Scalar("select Password from UsersSec"), kDefaultCipherKey), "usrSecret");
    EXPECT_FALSE(Enabled(pane, "txtUserLev"));

    pane.cmdUndoLev_Click();
    // A row click fills the name and the level but leaves whatever is in the password box.
    Type(pane, "txtPassLev", "leftover");
    ClickRow(*list, 0, [&] { pane.ListUsersPrg_Click(); });
    EXPECT_EQ(Text(pane, "txtUserLev"), "ann");
    EXPECT_EQ(Text(pane, "cboLev"), "Administrator");
    EXPECT_EQ(Text(pane, "txtPassLev"), "leftover");

    pane.cmdEditLev_Click();
    EXPECT_EQ(state.EditUserName, "ann");
    Type(pane, "txtUserLev", "anna");
    // An empty password on an edit keeps the stored one, which still decrypts to "usrSecret".
    Type(pane, "txtPassLev", "");
    Type(pane, "cboLev", "User");
    pane.cmdSaveLev_Click();
    EXPECT_EQ(ListRows(*list), (Rows{{"anna", "User"}}));
    EXPECT_EQ(DecryptText(site.Db().Scalar("select Password from UsersSec"), kDefaultCipherKey), "usrSecret");

    // A blank name is refused; the pane stays in its edit mode with what was typed.
    pane.cmdAddLev_Click();
    // ADD leaves the name empty and only the password is typed, so the save has no name.
    Type(pane, "txtPassLev", "x");
    pane.cmdSaveLev_Click();
    EXPECT_EQ(ui.LastStatus(), "User Name Could not be blank...");
    EXPECT_FALSE(Enabled(pane, "cmdAddLev"));
    EXPECT_TRUE(Enabled(pane, "cmdSaveLev"));
    EXPECT_EQ(Text(pane, "txtPassLev"), "x");
    EXPECT_EQ(site.Db().Scalar("select count(*) from UsersSec"), "1");
    pane.cmdUndoLev_Click();

    // The delete takes the name typed into txtUserLev, so it removes "anna" with no row clicked.
    Type(pane, "txtUserLev", "anna");
    pane.cmdDelLev_Click();
    EXPECT_TRUE(ListRows(*list).empty());
    EXPECT_EQ(Text(pane, "txtUserLev"), "");
    ExpectNoStatusHolds("usrSecret");
}

// A save that fails keeps the pane in its edit mode with every typed value, and says why.
struct FailedSave {
    // Shown by SCOPED_TRACE to tell the cases apart.
    const char* name;
    std::function<void()> arrange; // after the row was picked, before SAVE
    bool edit;                     // EDIT the listed row, else ADD
    std::string status;            // the status's beginning
};

TEST_F(AdminPanesTest, DevicesPaneFailedSaveKeepsTheEditModeAndTheTypedValues)
{
    // The first case removes the row being edited. The second adds a check that refuses DevID 'X',
    // the id the test types, so the insert fails and the status starts with "Error ".
    const std::vector<FailedSave> cases = {
        {"edited device deleted meanwhile", [this] { Exec("delete from usersDevice"); }, true,
         "Edit failed: the selected device is not in the user database..."},
        {"new device refused by the table",
         [this] { Exec("alter table usersDevice add constraint no_x check (DevID <> 'X')"); }, false, "Error "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the constraint on every pass keeps the second case's check from reaching a
        // later pass, and "if exists" lets the first pass run before any constraint exists.
        Exec("delete from usersDevice; alter table usersDevice drop constraint if exists no_x");
        Exec("insert into usersDevice (DevID, SLSCD, Devices, STYPE, USERID, PASSWORD) values "
             "('3512345600001','S01','ANDROID','3','web','pw')");
        // A single BANK row is set up so that a count still at 1 after the failed save shows the
        // master data was not reset.
        Exec("delete from BANK; insert into BANK (BANKCD) values ('BK1')");
        ui.Clear();
        DevicesPane pane(services);
        pane.LoadDevicesList();
        auto* list = Find<QTreeWidget>(pane, "listUsers");
        ClickRow(*list, 0, [&] { pane.listUsers_Click(); });
        if (c.edit) {
            pane.cmdEditDevice_Click();
        } else {
            pane.cmdAddDevice_Click();
        }
        Type(pane, "txtDeviceID", "X");
        Type(pane, "txtSLSCD", "S09");
        Type(pane, "txtPasswordOnline", "typedSecret9");
        c.arrange();
        pane.cmdSaveDevice_Click();

        // rfind(prefix, 0) == 0 tests that the last status begins with the expected text.
        EXPECT_EQ(ui.LastStatus().rfind(c.status, 0), 0u) << ui.LastStatus();
        EXPECT_FALSE(AnyStatusHolds("Data Edited") || AnyStatusHolds("Saved New Data"));
        EXPECT_EQ(Scalar("select count(*) from BANK"), "1") << "no reset of the master data";
        EXPECT_TRUE(Enabled(pane, "cmdSaveDevice"));
        EXPECT_TRUE(Enabled(pane, "cmdUndoDevice"));
        EXPECT_FALSE(Enabled(pane, "cmdAddDevice"));
        EXPECT_TRUE(Enabled(pane, "txtDeviceID"));
        EXPECT_EQ(Text(pane, "txtDeviceID"), "X");
        EXPECT_EQ(Text(pane, "txtSLSCD"), "S09");
        EXPECT_EQ(Text(pane, "txtPasswordOnline"), "typedSecret9");
        ExpectNoStatusHolds("typedSecret9");
    }
}

TEST_F(AdminPanesTest, UsersPaneFailedSaveKeepsTheEditModeAndTheTypedValues)
{
    const std::vector<FailedSave> cases = {
        {"edited user deleted meanwhile", [this] { Exec("delete from UsersSec"); }, true,
         "Edit failed: the selected user is not in the user database..."},
        {"new user refused by the table",
         [this] { Exec("alter table UsersSec add constraint no_x check (UserName <> 'X')"); }, false, "Error "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same reset as for devices, on UsersSec and its 'X' check, without the BANK table.
        Exec("delete from UsersSec; alter table UsersSec drop constraint if exists no_x");
        Exec("insert into UsersSec (UserName, Password, UsrLevel) values ('ann', 'x', 'User')");
        ui.Clear();
        UsersPane pane(services);
        pane.LoadUsersList();
        auto* list = Find<QTreeWidget>(pane, "ListUsersPrg");
        ClickRow(*list, 0, [&] { pane.ListUsersPrg_Click(); });
        if (c.edit) {
            pane.cmdEditLev_Click();
        } else {
            pane.cmdAddLev_Click();
        }
        Type(pane, "txtUserLev", "X");
        Type(pane, "txtPassLev", "typedSecret9");
        Type(pane, "cboLev", "Administrator");
        c.arrange();
        pane.cmdSaveLev_Click();

        EXPECT_EQ(ui.LastStatus().rfind(c.status, 0), 0u) << ui.LastStatus();
        EXPECT_FALSE(AnyStatusHolds("Data Edited") || AnyStatusHolds("Saved New Data"));
        EXPECT_TRUE(Enabled(pane, "cmdSaveLev"));
        EXPECT_FALSE(Enabled(pane, "cmdAddLev"));
        EXPECT_TRUE(Enabled(pane, "txtUserLev"));
        EXPECT_EQ(Text(pane, "txtUserLev"), "X");
        EXPECT_EQ(Text(pane, "txtPassLev"), "typedSecret9");
        EXPECT_EQ(Text(pane, "cboLev"), "Administrator");
        ExpectNoStatusHolds("typedSecret9");
    }
}

TEST_F(AdminPanesTest, ListColumnsShowWholeDeviceIds)
{
    Exec("insert into usersDevice (DevID, SLSCD, Devices, STYPE, USERID, PASSWORD) values "
         "('3512345600001','S01','ANDROID','3','lumos001','pw')");
    DevicesPane pane(services);
    // The pane is shown at a fixed size and its events are processed before the column widths are
    // read.
    pane.resize(400, 300);
    pane.show();
    pane.LoadDevicesList();
    QCoreApplication::processEvents();
    auto* list = Find<QTreeWidget>(pane, "listUsers");
    const QTreeWidgetItem* row = list->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    // The last column is left out of the check; every other column must be at least as wide as its
    // first row needs.
    for (int column = 0; column + 1 < list->columnCount(); ++column) {
        // What the list's delegate says the cell needs (text, icon and margins).
        QStyleOptionViewItem option;
        option.initFrom(list);
        // A list without a valid icon size is measured with 16 by 16 icons.
        option.decorationSize = list->iconSize().isValid() ? list->iconSize() : QSize(16, 16);
        const int needed = list->itemDelegate()->sizeHint(option, list->model()->index(0, column)).width();
        EXPECT_GE(list->columnWidth(column), needed) << row->text(column).toStdString();
    }
}

class ProfileTabTest : public AdminPanesTest {
protected:
    // The label is named so that the tab's load can find it inside `window`, and the Version row
    // 4021 is what it shows after a load.
    ProfileTabTest()
    {
        version = new QLabel(QStringLiteral("SP Version :"), &window);
        version->setObjectName(QStringLiteral("AMCLabel2"));
        Exec("insert into Version (Ver) values (4021)");
    }

    // Parent of the tab and the label, which it deletes along with itself at the end of each test.
    QWidget window;
    QLabel* version = nullptr;
};

TEST_F(ProfileTabTest, LoadFillsTheBoxesTheProxyAndTheVersionLabel)
{
    // Stored host that the tab proposes when the proxy box is switched off with an empty host.
    ASSERT_TRUE(IniFile::Write(site.Paths().SettingIni(), "Drovetta", "NewProxyHost", "192.168.9.9"));
    auto* tab = new ProfileTab(services, &window);
    for (const char* name :
         {"txtCompanyCD", "txtPlantCD", "txtBACD", "txtSalespointCD", "txtServiceURL", "txtProxyIP", "txtProxyPort"}) {
        Find<QLineEdit>(*tab, name);
    }
    auto* proxy = Find<QCheckBox>(*tab, "chkProxy");
    Find<QPushButton>(*tab, "cmdSaveProfile");

    // No profile row: nothing changes.
    Type(*tab, "txtCompanyCD", "typed");
    // With no tb_Company row the load leaves the typed company code and the version label as they
    // were.
    tab->LoadCompanyProfile();
    EXPECT_EQ(Text(*tab, "txtCompanyCD"), "typed");
    EXPECT_EQ(version->text(), "SP Version :");

    // The row has ProxyStatus '1', a null ProxyIP and port '3128'. The box is checked, the host
    // stays empty, and ProxyAddress becomes host + ":" + port, that is ":3128".
    Exec("insert into tb_Company values ('C1','P1','B1','S1','http://svc/','1',null,'3128')");
    tab->LoadCompanyProfile();
    EXPECT_EQ(Text(*tab, "txtCompanyCD"), "C1");
    EXPECT_EQ(Text(*tab, "txtServiceURL"), "http://svc/");
    EXPECT_TRUE(proxy->isChecked());
    // The proposal made while the box was set does not survive the load.
    EXPECT_EQ(Text(*tab, "txtProxyIP"), "");
    EXPECT_EQ(Text(*tab, "txtProxyPort"), "3128");
    EXPECT_TRUE(Enabled(*tab, "txtProxyIP"));
    EXPECT_EQ(state.ProxyAddress, ":3128");
    EXPECT_EQ(version->text(), "SP Version: 4021");

    // Switching the proxy off with an empty host proposes one and disables the boxes.
    proxy->setChecked(false);
    EXPECT_EQ(Text(*tab, "txtProxyIP"), "192.168.9.9");
    EXPECT_EQ(Text(*tab, "txtProxyPort"), "8080");
    EXPECT_FALSE(Enabled(*tab, "txtProxyPort"));

    // A Null ProxyStatus unchecks the box, empties and disables the host box, and leaves
    // ProxyAddress as ":".
    Exec("update tb_Company set ProxyStatus = null");
    tab->LoadCompanyProfile();
    EXPECT_FALSE(proxy->isChecked());
    EXPECT_EQ(Text(*tab, "txtProxyIP"), "");
    EXPECT_FALSE(Enabled(*tab, "txtProxyIP"));
    EXPECT_EQ(state.ProxyAddress, ":");

    // A Null service URL ends the load with the single message "94: Invalid use of Null".
    Exec("update tb_Company set ServiceURL = null");
    tab->LoadCompanyProfile();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "94: Invalid use of Null");
}

TEST_F(ProfileTabTest, SaveRefusesBlankCodesAndConfirmsASave)
{
    auto* tab = new ProfileTab(services, &window);
    Type(*tab, "txtCompanyCD", "C9");
    Type(*tab, "txtPlantCD", "P9");
    Type(*tab, "txtBACD", "B9");
    // The salespoint code is still blank, so the save is refused with a status and no message box.
    tab->cmdSaveProfile_Click();
    EXPECT_EQ(ui.LastStatus(), "Value Could not be blank...");
    EXPECT_TRUE(ui.Messages().empty());

    Type(*tab, "txtSalespointCD", "S'9");
    Find<QCheckBox>(*tab, "chkProxy")->setChecked(true);
    Type(*tab, "txtProxyIP", "10.0.0.1");
    tab->cmdSaveProfile_Click();
    EXPECT_EQ(site.Db().Query("select Companycd, SalespointCD, ProxyStatus, ProxyIP, ProxyPort from tb_Company"),
              (Rows{{"C9", "S'9", "1", "10.0.0.1", "8080"}}));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Data saved..");
    EXPECT_EQ(ui.Messages()[0].style, MsgInformation);
    EXPECT_EQ(ui.Messages()[0].title, "Save");
    EXPECT_EQ(state.ProxyAddress, "10.0.0.1:8080");
}

} // namespace
} // namespace drovetta
