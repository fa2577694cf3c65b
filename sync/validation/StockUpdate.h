#pragma once

#include "foundation/core/StepStatus.h"
#include "sync/MainForm.h"
#include "sync/backend/BackEnd.h"
#include "sync/device/DeviceSendContext.h"

#include <functional>
#include <string>

namespace drovetta {

// Refreshes the stock figures on the salesman's handheld without a full synchronisation: gets
// the device database, has the back end recompute the salesman's stock, writes the stock
// canvas into the database and sends it back. Every failure ends it before anything is sent,
// with one box titled "Failed" that names the reason (the transfer's and the stock canvas
// step's own boxes where they report it); a runtime error also shows "Error <n>: <text>" on
// the status line.
class StockUpdate {
public:
    // `synchronizeDatabases` moves the device files in the direction TransferDirection names
    // and says whether it got through (DeviceTransfer::SynchronizeDatabases in the program).
    StockUpdate(BackEnd& backEnd, DeviceSendContext& context, MainForm& form,
                std::function<bool()> synchronizeDatabases);

    void UpdateStockToDevice();

    // Puts the database pulled from the device where the stock canvas is written and from
    // where it is sent back, with its journal files. Only the Android road exists here.
    StepStatus CopyPulledDatabase(const std::string& kind) const;

private:
    bool Synchronize();
    void Run();
    // The status line and the box tell `reason`.
    void Failed(const std::string& reason);
    // The box tells `reason` (the status line has told it) and that nothing was sent.
    void ShowNotSent(const std::string& reason);

    BackEnd& m_backEnd;
    DeviceSendContext& m_context;
    MainForm& m_form;
    std::function<bool()> m_synchronizeDatabases;
};

} // namespace drovetta
