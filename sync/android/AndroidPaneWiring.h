#pragma once

#include "foundation/core/AnsiCodec.h"
#include "foundation/core/AppPaths.h"
#include "foundation/net/RestClient.h"
#include "schema/Catalogue.h"
#include "sync/EngineState.h"
#include "sync/MainForm.h"
#include "sync/android/AndroidPaneOperations.h"
#include "sync/android/ClosingNotesUi.h"
#include "sync/android/OperationGate.h"
#include "sync/backend/BackEnd.h"
#include "sync/transfer/AdbClient.h"
#include "sync/transfer/DeviceConnectionPoll.h"
#include "sync/transfer/DeviceTransfer.h"
#include "sync/transfer/PpcUserValidation.h"

#include <functional>
#include <optional>
#include <string>

namespace drovetta {

// What the pane's commands share: the window, the engine and the device and web-service
// clients, built once from Setting.ini.
struct AndroidPaneOperations::Wiring {
    Wiring(EngineState& state, Ui& ui, MainForm& form, BackEnd& backEnd, AppPaths paths);

    // The table catalogue the get needs; loaded on first use. Null after a failed load, with
    // the reason in `catalogueError`.
    const Catalogue* LoadCatalogue();
    // The status line's report of a step that failed on its own: "Error <n>: <text>".
    void ReportError(const std::string& text);
    // Refreshes the last-sync boxes; a failure goes to the status line.
    void RefreshLastSyncDates();
    // Runs one command of the window, unless another one runs (then nothing happens). Its
    // boxes carry only its own transfer notes. The steps report their own failures; anything
    // that still escapes (a setting that cannot be used, a back-end fault in a step that traps
    // nothing) is shown in a box instead of reaching the window's event loop.
    void Guard(const std::function<void()>& command);

    EngineState& state;
    // The window; the boxes that end a command carry the transfer's notes.
    ClosingNotesUi closingUi;
    Ui& ui;
    MainForm& form;
    BackEnd& backEnd;
    AppPaths paths;
    AdbClient adb;
    PpcUserValidation validation;
    DeviceTransfer transfer;
    DeviceConnectionPoll poll;
    RestClient rest;
    OperationGate gate;
    std::optional<Catalogue> catalogue;
    std::string catalogueError;
};

} // namespace drovetta
