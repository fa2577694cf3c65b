#include "console/mainwindow/frmMain.h"

#include "console/admin/DevicesPane.h"
#include "console/admin/ProfileTab.h"
#include "console/admin/UsersPane.h"
#include "console/android/AndroidPane.h"
#include "console/server/SettingsPane.h"
#include "console/server/ToolPane.h"
#include "console/skin/SkinLabel.h"
#include "console/skin/SkinnedWindow.h"
#include "console/startup/ProgramAppVersion.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace drovetta {

namespace {

// Title picture of each pane, in the order of frmMain::Pane, under the program folder's images.
constexpr const char* kTitlePictures[] = {"onlineset.bmp", "AndrSync.bmp", "ServerSet.bmp",
                                          "DeviceSet.bmp", "UserSet.bmp",  "toolmenu.bmp"};
// Shown in place of a title picture that cannot be read.
constexpr const char* kPaneCaptions[] = {"PROFILE", "SYNCHRONIZE", "SETTINGS", "DEVICE", "USERS", "TOOL"};

// Room the skin picture keeps for itself: its rounded border and the name strip along the top.
constexpr int kSkinBorder = 28;
constexpr int kSkinHeader = 58;

QLabel* AddLabel(QWidget* parent, const char* name, const char* caption)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

} // namespace

frmMain::frmMain(EngineState& state, Ui& ui, BackEnd& backEnd, AppPaths paths, QWidget* parent)
    : QWidget(parent), m_state(state), m_ui(ui), m_services{state, ui, backEnd, *this, std::move(paths)}
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("==oo0: Drovetta :0oo=="));
    BuildShell();
}

frmMain::~frmMain() = default;

QPushButton* frmMain::AddPaneButton(const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

void frmMain::BuildShell()
{
    // The skin picture lies under every other control and moves the window when pressed.
    m_picMainSkin = new SkinLabel(this);
    m_picMainSkin->lower();

    m_lblUser = AddLabel(this, "lblUser", "User :");
    m_lblLevel = AddLabel(this, "lblLevel", "Level :");
    m_AMClblVer = AddLabel(this, "AMClblVer", "Version");
    auto* lastRevision = AddLabel(this, "AMCLabel1", "App Last Rev : 05.11.2024");
    auto* spVersion = AddLabel(this, "AMCLabel2", "SP Version :");
    auto* minimise = new QToolButton(this);
    minimise->setObjectName(QStringLiteral("Picture2"));
    minimise->setText(QStringLiteral("_"));
    minimise->setAutoRaise(true);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("Picture1"));
    close->setText(QStringLiteral("X"));
    close->setAutoRaise(true);
    connect(minimise, &QToolButton::clicked, this, [this] { Picture2_Click(); });
    connect(close, &QToolButton::clicked, this, [this] { Picture1_Click(); });

    auto* top = new QHBoxLayout;
    top->addWidget(m_lblUser);
    top->addWidget(m_lblLevel);
    top->addStretch();
    top->addWidget(m_AMClblVer);
    top->addWidget(lastRevision);
    top->addWidget(spVersion);
    top->addWidget(minimise);
    top->addWidget(close);

    auto* cmdOnline = AddPaneButton("cmdOnline", "PROFILE");
    auto* cmdAndroid = AddPaneButton("cmdAndroid", "SYNCHRONIZE");
    m_cmdSettings = AddPaneButton("cmdSettings", "SETTINGS");
    m_cmdUser = AddPaneButton("cmdUser", "DEVICE");
    m_cmdUserLev = AddPaneButton("cmdUserLev", "USERS");
    m_cmdTool = AddPaneButton("cmdTool", "TOOL");
    auto* buttons = new QVBoxLayout;
    for (auto* button : {cmdOnline, cmdAndroid, m_cmdSettings, m_cmdUser, m_cmdUserLev, m_cmdTool})
        buttons->addWidget(button);
    buttons->addStretch();

    // The six frames share one cell of the work area; the pane procedures keep one visible.
    auto* online = new QFrame(this);
    online->setObjectName(QStringLiteral("frameOnLine"));
    m_android = new AndroidPane(m_services, this);
    m_settings = new SettingsPane(m_services, this);
    m_devices = new DevicesPane(m_services, this);
    m_users = new UsersPane(m_services, this);
    m_tools = new ToolPane(m_services, this);
    m_frames = {online, m_android, m_settings, m_devices, m_users, m_tools};
    auto* workArea = new QGridLayout;
    for (auto* frame : m_frames)
        workArea->addWidget(frame, 0, 0);

    m_pictitle = AddLabel(this, "pictitle", "");
    auto* right = new QVBoxLayout;
    right->addWidget(m_pictitle);
    right->addLayout(workArea, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(buttons);
    middle->addLayout(right, 1);

    auto* lblDevice = AddLabel(this, "lblDevice", "Device ID :");
    auto* deviceName = new QLineEdit(this);
    deviceName->setObjectName(QStringLiteral("fldDeviceName"));
    deviceName->setReadOnly(true);
    auto* status = new QLineEdit(this);
    status->setObjectName(QStringLiteral("txtStatus"));
    status->setReadOnly(true);
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("Bar"));
    bar->setTextVisible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDevice);
    bottom->addWidget(deviceName);
    bottom->addWidget(status, 1);
    bottom->addWidget(bar);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(middle, 1);
    root->addLayout(bottom);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
    m_timer->setInterval(kPollIntervalMs);
    // Qt never nests a timer's own timeout, so a tick that waits for adb while window messages
    // run is not re-entered by the next one.
    connect(m_timer, &QTimer::timeout, this, [this] { m_android->Timer_Timer(); });

    connect(cmdOnline, &QPushButton::clicked, this, [this] { cmdOnline_Click(); });
    connect(cmdAndroid, &QPushButton::clicked, this, [this] { m_android->cmdAndroid_Click(); });
    connect(m_cmdSettings, &QPushButton::clicked, this, [this] { cmdSettings_Click(); });
    connect(m_cmdUser, &QPushButton::clicked, this, [this] { cmdUser_Click(); });
    connect(m_cmdUserLev, &QPushButton::clicked, this, [this] { cmdUserLev_Click(); });
    connect(m_cmdTool, &QPushButton::clicked, this, [this] { cmdTool_Click(); });
}

void frmMain::setVisible(bool visible)
{
    // Loaded before it first shows, so the skin's frameless flag needs no second show.
    if (visible && !m_loaded)
        Form_Load();
    QWidget::setVisible(visible);
}

void frmMain::ApplySkin()
{
    const auto folder = AppPaths::FindCaseInsensitive(m_services.paths.ProgramFolder(), "Images");
    const auto picture = AppPaths::FindCaseInsensitive(folder, "main.gif");
    // Without its picture the window keeps its frame and size and stays usable.
    if (SkinnedWindow::Apply(*this, *m_picMainSkin, QString::fromStdString(picture.string()),
                             SkinnedWindow::Sizing::FitPicture)) {
        // Keep the controls off the picture's rounded border and its name strip at the top.
        layout()->setContentsMargins(kSkinBorder, kSkinHeader, kSkinBorder, kSkinBorder);
        // The shell's own captions lie on the dark picture.
        for (const char* name :
             {"lblUser", "lblLevel", "AMClblVer", "AMCLabel1", "AMCLabel2", "lblDevice", "pictitle"}) {
            if (auto* label = findChild<QLabel*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly)) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, Qt::white);
                label->setPalette(palette);
            }
        }
        // So do the panes' captions (labels, check boxes, group titles): light text there too.
        // Tab pages draw their own light face: their captions keep the dark text.
        for (QWidget* frame : m_frames) {
            QPalette palette = frame->palette();
            palette.setColor(QPalette::WindowText, Qt::white);
            frame->setPalette(palette);
            for (auto* tabs : frame->findChildren<QTabWidget*>()) {
                QPalette light = tabs->palette();
                light.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
                tabs->setPalette(light);
            }
        }
        for (auto* control : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            QPalette palette = control->palette();
            palette.setColor(QPalette::ButtonText, Qt::white);
            control->setPalette(palette);
        }
    }
}

void frmMain::Form_Load()
{
    m_loaded = true;
    ApplySkin();
    ShowUserRights();
    m_AMClblVer->setText(QString::fromStdString("Version " + ProgramAppVersion().Text()));
    setDates();
    m_android->CloseDeviceSession();
    DeviceKind("");
    // A list left by an earlier run's device poll; the poll writes a fresh one.
    const std::filesystem::path listFile = m_services.paths.DeviceListFile();
    std::error_code error;
    if (std::filesystem::is_regular_file(listFile, error))
        std::filesystem::remove(listFile, error);
    cmdOnline_Click();
    m_ui.SetStatus("Idle. . . .");
}

void frmMain::ShowUserRights()
{
    const OperatorLoginData& login = m_state.OperatorLogin;
    m_lblUser->setText(QString::fromStdString("User : " + login.UserName));
    m_lblLevel->setText(QString::fromStdString("Level : " + login.UsrLevel));
    if (login.UsrLevel == "User") {
        for (auto* button : {m_cmdSettings, m_cmdUser, m_cmdUserLev, m_cmdTool})
            button->setVisible(false);
    }
}

void frmMain::Picture1_Click()
{
    // Leaves the event loop; main() returns and every window is destroyed in order.
    QCoreApplication::quit();
}

void frmMain::Picture2_Click()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void frmMain::SwitchFrames(Pane pane, bool show)
{
    for (int i = 0; i < PaneCount; ++i)
        m_frames[static_cast<std::size_t>(i)]->setVisible(i == pane ? show : !show);
    LoadTitlePicture(pane);
}

void frmMain::LoadTitlePicture(Pane pane)
{
    const auto index = static_cast<std::size_t>(pane);
    const auto folder = AppPaths::FindCaseInsensitive(m_services.paths.ProgramFolder(), "images");
    const auto file = AppPaths::FindCaseInsensitive(folder, kTitlePictures[index]);
    QPixmap picture;
    if (picture.load(QString::fromStdString(file.string()))) {
        m_pictitle->setPixmap(picture);
        return;
    }
    // No picture to show: the pane still switches, named in plain text.
    m_pictitle->setPixmap(QPixmap());
    m_pictitle->setText(QString::fromUtf8(kPaneCaptions[index]));
}

void frmMain::LoadCompanyProfile()
{
    m_settings->Profile().LoadCompanyProfile();
}

void frmMain::HideDeviceName()
{
    SetControlVisible("fldDeviceName", false);
    SetControlVisible("lblDevice", false);
}

void frmMain::ShowOnlinePane(bool show)
{
    SwitchFrames(PaneOnline, show);
    LoadCompanyProfile();
}

void frmMain::ShowAndroidPane(bool show)
{
    SwitchFrames(PaneAndroid, show);
    DateTime today = Now();
    today.hour = today.minute = today.second = 0;
    tglANDRMulai(today);
    tglANDRSampai(today);
    LoadCompanyProfile();
    txtLastSendDT("01-Jan-1900 00:00:00");
    txtLastGetDT("01-Jan-1900 00:00:00");
}

void frmMain::ShowServerSettingsPane(bool show)
{
    SwitchFrames(PaneSettings, show);
    LoadCompanyProfile();
    m_settings->FillBackEndBoxes();
}

void frmMain::ShowDevicesPane(bool show)
{
    SwitchFrames(PaneDevices, show);
    LoadCompanyProfile();
}

void frmMain::ShowUsersPane(bool show)
{
    SwitchFrames(PaneUsers, show);
    LoadCompanyProfile();
}

void frmMain::ShowToolsPane(bool show)
{
    SwitchFrames(PaneTools, show);
    LoadCompanyProfile();
}

void frmMain::cmdOnline_Click()
{
    if (m_android->Busy()) {
        return; // a sync runs: the window waits for it
    }
    m_ui.SetPollTimer(false);
    ShowOnlinePane(true);
}

void frmMain::cmdSettings_Click()
{
    if (m_android->Busy()) {
        return; // a sync runs: the window waits for it
    }
    m_ui.SetPollTimer(false);
    HideDeviceName();
    ShowServerSettingsPane(true);
    m_ui.SetStatus("Configuring Server Setting...");
}

void frmMain::cmdTool_Click()
{
    if (m_android->Busy()) {
        return; // a sync runs: the window waits for it
    }
    m_ui.SetPollTimer(false);
    HideDeviceName();
    ShowToolsPane(true);
    m_ui.SetStatus("Database Tool...");
}

void frmMain::cmdUser_Click()
{
    if (m_android->Busy()) {
        return; // a sync runs: the window waits for it
    }
    m_ui.SetPollTimer(false);
    ShowDevicesPane(true);
    m_devices->LockDeviceFields(true);
    m_devices->SetDeviceButtonsBrowse(true);
    m_ui.SetStatus("User Devices Configurations...");
    m_devices->LoadDevicesList();
    HideDeviceName();
}

void frmMain::cmdUserLev_Click()
{
    if (m_android->Busy()) {
        return; // a sync runs: the window waits for it
    }
    m_ui.SetPollTimer(false);
    ShowUsersPane(true);
    m_users->LockUserFields(true);
    m_users->SetUserButtonsBrowse(true);
    m_ui.SetStatus("Users Level Configurations...");
    m_users->LoadUsersList();
    HideDeviceName();
}

} // namespace drovetta
