#pragma once

#include "foundation/core/AppPaths.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace drovetta {

class BackEnd;
class EngineState;
class MainForm;
class Ui;

// The Android pane's commands: entering Android mode, picking the salesman, file mode, the
// device poll, the stock button, and the GET and SEND runs that tie the engine's steps
// together. The window calls one method per control event; everything the operator sees goes
// through the Ui port and the MainForm fields. The adb client, the device transfer, the poll
// and the web-service client are owned here, built from Setting.ini of `paths`.
class AndroidPaneOperations {
public:
    AndroidPaneOperations(EngineState& state, Ui& ui, MainForm& form, BackEnd& backEnd, AppPaths paths);
    ~AndroidPaneOperations();
    AndroidPaneOperations(const AndroidPaneOperations&) = delete;
    AndroidPaneOperations& operator=(const AndroidPaneOperations&) = delete;

    // Every command below runs only when no other one runs: a click while one runs (the
    // window stays live while the engine waits) is refused without effect.
    bool Busy() const;

    // GET: the salesman's data from the device (or, in file mode, from his package file) into
    // the back end, then up to the web service.
    void btnGETANDR_Click();
    // SEND: the salesman's data from the web service into the back end, then down to the device.
    void btnSendANDR_Click();
    // Enters Android mode: adb server, the pane, the device paths and the device poll.
    void cmdAndroid_Click();
    // Lets the operator pick the salesman from the salesman picker.
    void cmdSLSANDR_Click();
    // File mode on stops the device poll; off starts it again.
    void chkisFileAndr_Click();
    // Asks, then refreshes the stock figures on the device.
    void btnUpdateStockANDR_Click();
    // Forgets the device path settings and the device file lists.
    void CloseDeviceSession();
    // One tick of the window's one-second poll timer.
    void Timer_Timer();

    // Device roads of earlier handhelds that do not exist on this platform: each says so on
    // the status line and does nothing else.
    void SendTableToPPC(const std::string& path, const std::string& table);
    void UpdateStockPalm();
    void DownloadFilesFromWebService();

    // The pause after a transfer's result line (1000 ms); tests shorten it.
    void SetTransferPause(std::function<void(std::chrono::milliseconds)> pause);

private:
    struct Wiring;
    std::unique_ptr<Wiring> m_wiring;
};

} // namespace drovetta
