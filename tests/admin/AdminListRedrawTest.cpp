// The administration lists as the operator sees them: the main window shown and active on the
// program's own Ui, every button pressed with the mouse (so the keyboard focus moves as it does
// for a user), and what the list draws on the screen compared with the back end's rows.
#include "console/admin/EditButtons.h"
#include "console/mainwindow/QtUi.h"
#include "console/mainwindow/frmMain.h"
#include "tests/admin/AdminSite.h"
#include "tests/fixtures/qt/QtTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace drovetta {
namespace {

class AdminListRedrawTest : public test::AdminSite {
protected:
    AdminListRedrawTest()
    {
        test::EnsureQApplication();
        EXPECT_TRUE(m_backEnd.ConnectBackEnd());
        m_window = std::make_unique<frmMain>(state, m_ui, m_backEnd, site.Paths());
        m_ui.AttachMainWindow(*m_window);
        m_window->resize(900, 640);
        m_window->show();
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    ~AdminListRedrawTest() override { m_window.reset(); }

    template <typename W> W& Control(const char* name)
    {
        W* widget = m_window->findChild<W*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            ADD_FAILURE() << "no control " << name;
            throw std::runtime_error(name);
        }
        return *widget;
    }

    // A mouse click on an enabled button, then the events it leads to.
    void Press(const char* name)
    {
        auto& button = Control<QPushButton>(name);
        ASSERT_TRUE(button.isEnabled()) << name;
        QTest::mouseClick(&button, Qt::LeftButton);
        Settle();
    }
    // A mouse click on a row of a list.
    void ClickRow(const char* list, int row)
    {
        auto& view = Control<QTreeWidget>(list);
        QTreeWidgetItem* item = view.topLevelItem(row);
        ASSERT_NE(item, nullptr) << list << " row " << row;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualItemRect(item).center());
        Settle();
    }
    // Types into a field as a user does: a click into it, the old text selected away, the keys.
    void Type(const char* name, const char* text)
    {
        QLineEdit* edit = m_window->findChild<QLineEdit*>(QString::fromLatin1(name));
        if (edit == nullptr) {
            edit = Control<QComboBox>(name).lineEdit();
        }
        ASSERT_NE(edit, nullptr) << name;
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        Settle();
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(20);
        }
    }

    // The first column of every row the list holds, sorted.
    std::vector<std::string> ListKeys(const char* name)
    {
        auto& list = Control<QTreeWidget>(name);
        std::vector<std::string> keys;
        for (int r = 0; r < list.topLevelItemCount(); ++r) {
            keys.push_back(list.topLevelItem(r)->text(0).toStdString());
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // The first column of a query's rows, sorted.
    std::vector<std::string> BackEndKeys(const std::string& sql)
    {
        std::vector<std::string> keys;
        for (const auto& row : site.Db().Query(sql)) {
            keys.push_back(row.at(0));
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // Whether the list's area of the window, as the screen holds it, is what the list draws now.
    ::testing::AssertionResult ScreenShowsTheList(const char* name)
    {
        auto& list = Control<QTreeWidget>(name);
        QWidget* viewport = list.viewport();
        // Every paint already asked for runs first: what stays unpainted after that never is.
        Settle();
        if (!viewport->isVisible()) {
            return ::testing::AssertionFailure() << name << " is not on screen";
        }
        const QPoint at = viewport->mapTo(m_window.get(), QPoint(0, 0));
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(m_window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (screen.isNull() || screen.size() != drawn.size()) {
            return ::testing::AssertionFailure() << "no screen picture of " << name;
        }
        if (screen != drawn) {
            return ::testing::AssertionFailure() << "the screen still shows other rows than " << name << " holds";
        }
        return ::testing::AssertionSuccess();
    }

    QtUi m_ui;
    BackEnd m_backEnd{state, m_ui, site.Paths()};
    std::unique_ptr<frmMain> m_window;
};

// One administration pane: its button, its list, its edit buttons, the field a row is keyed
// by, how a new row is typed in, and the query of the rows the back end holds.
struct AdminPane {
    const char* open;
    const char* list;
    admin::EditButtons::Names buttons;
    const char* key;
    std::vector<std::pair<const char*, const char*>> newRow; // field, text (after the key)
    const char* backEndKeys;
};

TEST_F(AdminListRedrawTest, AfterEverySaveAndDeleteTheListOnScreenShowsTheBackEndRows)
{
    Exec("insert into tb_Company values ('C1','P1','B1','S1','http://svc/','0',null,null)");
    Exec("insert into usersDevice (DevID, SLSCD, Devices, STYPE, USERID, PASSWORD) values "
         "('3512345600001','S001','ANDROID','1','lumos001','pw1'), "
         "('3523456700003','S003','ANDROID','3','lumos003','pw3')");
    Exec("insert into UsersSec (UserName, Password, UsrLevel) values ('ann', 'x', 'User'), ('bob', 'y', 'User')");
    const std::vector<AdminPane> panes = {
        {"cmdUser",
         "listUsers",
         {"cmdAddDevice", "cmdEditDevice", "cmdDeleteDevice", "cmdSaveDevice", "cmdUndoDevice"},
         "txtDeviceID",
         {{"txtSLSCD", "S009"}, {"cboDevice", "ANDROID"}},
         "select DevID from usersDevice"},
        {"cmdUserLev",
         "ListUsersPrg",
         {"cmdAddLev", "cmdEditLev", "cmdDelLev", "cmdSaveLev", "cmdUndoLev"},
         "txtUserLev",
         {{"txtPassLev", "pw-9"}, {"cboLev", "User"}},
         "select UserName from UsersSec"},
    };
    // What the operator does, each run ended by a SAVE or a DELETE: "row N" clicks a row of the
    // list, "new KEY" types a new row, "key KEY" only its key, any other word presses that button.
    const std::vector<std::vector<std::string>> runs = {
        {"row 0", "EDIT", "UNDO", "ADD", "new new1", "SAVE"}, // the one that left the new row off the screen
        {"row 1", "EDIT", "key renamed", "SAVE"},
        {"row 0", "DELETE"},
        {"ADD", "new new2", "SAVE"},
        {"row 0", "EDIT", "UNDO", "DELETE"},
    };
    for (const AdminPane& pane : panes) {
        SCOPED_TRACE(pane.list);
        const std::map<std::string, const char*> buttons = {{"ADD", pane.buttons.add},
                                                            {"EDIT", pane.buttons.edit},
                                                            {"DELETE", pane.buttons.del},
                                                            {"SAVE", pane.buttons.save},
                                                            {"UNDO", pane.buttons.undo}};
        const auto act = [&](const std::string& step) {
            const std::string word = step.substr(0, step.find(' '));
            const std::string rest = step.substr(word.size() + (word.size() < step.size() ? 1 : 0));
            if (word == "row") {
                ClickRow(pane.list, std::stoi(rest));
            } else if (word == "new" || word == "key") {
                Type(pane.key, rest.c_str());
                for (std::size_t i = 0; word == "new" && i < pane.newRow.size(); ++i) {
                    Type(pane.newRow[i].first, pane.newRow[i].second);
                }
            } else {
                Press(buttons.at(word));
            }
        };
        const auto shows = [&](const std::string& after) {
            EXPECT_EQ(ListKeys(pane.list), BackEndKeys(pane.backEndKeys)) << after;
            EXPECT_TRUE(ScreenShowsTheList(pane.list)) << after;
        };

        Press(pane.open);
        shows("opening the pane");
        for (const auto& run : runs) {
            std::string done;
            for (const std::string& step : run) {
                act(step);
                done += (done.empty() ? "" : ", ") + step;
            }
            shows(done);
        }
    }
}

} // namespace
} // namespace drovetta
