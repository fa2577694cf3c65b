#include "sync/validation/StockUpdate.h"

#include "foundation/text/AsciiCase.h"
#include "foundation/text/BlankTrim.h"
#include "sync/device/DeviceDbOps.h"
#include "sync/device/SendToDeviceChain.h"
#include "sync/validation/ValidateSalesDevice.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

namespace drovetta {

namespace fs = std::filesystem;

namespace {

constexpr long kFileNotFound = 53;
constexpr long kRuntimeError = 0;

} // namespace

StockUpdate::StockUpdate(BackEnd& backEnd, DeviceSendContext& context, MainForm& form,
                         std::function<bool()> synchronizeDatabases)
    : m_backEnd(backEnd), m_context(context), m_form(form), m_synchronizeDatabases(std::move(synchronizeDatabases))
{
}

void StockUpdate::UpdateStockToDevice()
{
    try {
        Run();
    } catch (const OdbcError& e) {
        Failed("Error " + std::to_string(BackEnd::ErrorNumber(e)) + ": " + e.what());
    } catch (const std::exception& e) {
        Failed("Error " + std::to_string(kRuntimeError) + ": " + e.what());
    }
}

void StockUpdate::Run()
{
    EngineState& state = m_context.state;
    Ui& ui = m_context.ui;
    ui.SetProgressValue(0);
    m_backEnd.SetStatus("Send Data To PPC Device...");
    const std::string code = TrimBlanks(m_form.txtSLSANDR());
    std::string notSent; // why nothing goes to the device, when no step has shown it in a box
    if (code.empty()) {
        notSent = "Sales Code Could not be blank...!!";
        m_backEnd.SetStatus(notSent);
        // Nothing was made for anyone in this run: a database an earlier run left in the
        // work folder is not sent to whatever device is attached.
        state.DataReady = false;
    } else {
        state.TransferDirection = "Upload";
        const std::string kind = m_form.DeviceKind();
        std::string deviceId = AsciiUpper(TrimBlanks(m_form.fldDeviceName()));
        const DeviceCheck check = ValidateSalesDevice(m_backEnd, state, ui, AsciiUpper(code), deviceId, kind, false);
        if (!state.DeviceValid) {
            // A check that failed on the back end has shown its box already.
            if (check == DeviceCheck::NotRegistered) {
                ShowNotSent("Transfer Data aborted, device " + (deviceId.empty() ? std::string("(none)") : deviceId) +
                            " is not registered to salesman " + AsciiUpper(code) + "..");
            }
            return;
        }
        if (!Synchronize()) {
            return;
        }
        state.DeviceDb.reset();
        const StepStatus copied = CopyPulledDatabase(kind);
        if (!copied) {
            Failed("Error " + copied.Text());
            return;
        }
        // Without the recomputed stock there is nothing new to send: no finish message over
        // stale figures or an emptied product list.
        if (const StepStatus computed = m_backEnd.UploadStock(code); !computed) {
            ShowNotSent("Error " + computed.Text());
            return;
        }
        // The stock canvas is written through DeviceDb; it is released again so the file is
        // complete on disk before it is sent.
        OpenSQLiteDB(state, ui, m_context.cipher, m_context.files.SendFile(kind), "Cipher");
        const BackEndSettingsData& s = state.BackEndSettings;
        execUPDStock(m_context, s.Server, s.Database, s.UserID, s.Password, kind);
        state.DeviceDb.reset();
        m_backEnd.SetStatus("Copy Table Stock Canvas To Device in Progress ..");
        ui.SetProgressValue(100);
    }
    if (!state.DataReady) {
        m_backEnd.SetStatus("Data not Ready For sending To Device..");
        if (!notSent.empty()) {
            ShowNotSent(notSent); // a failed stock canvas has shown its own box
        }
        return;
    }
    state.TransferDirection = "Download";
    m_backEnd.SetStatus("Data Ready For sending To Device..");
    if (!Synchronize()) {
        return;
    }
    m_backEnd.SetStatus("Finished...");
    ui.MessageBox("***************** Process finish.. *****************", MsgInformation, "Information");
    ui.SetProgressValue(0);
}

void StockUpdate::Failed(const std::string& reason)
{
    m_backEnd.SetStatus(reason);
    ShowNotSent(reason);
}

void StockUpdate::ShowNotSent(const std::string& reason)
{
    m_context.state.DataReady = false;
    m_context.ui.MessageBox(reason + "\nNothing was sent to the device..", MsgExclamation, "Failed");
}

bool StockUpdate::Synchronize()
{
    if (m_synchronizeDatabases()) {
        return true;
    }
    m_context.ui.MessageBox("*** Synchronizing process failed. Please try again.. ***", MsgCritical, "Failed");
    return false;
}

StepStatus StockUpdate::CopyPulledDatabase(const std::string& kind) const
{
    if (kind != kDeviceKindAndroid) {
        return StepStatus::Failure(kDeviceKindNotAvailable,
                                   "The " + kind + " stock update is not available on this platform");
    }
    const fs::path source = m_context.files.AndroidGet();
    const fs::path target = m_context.files.SendFile(kind);
    if (!fs::is_regular_file(source)) {
        return StepStatus::Failure(kFileNotFound, "File not found: " + source.string());
    }
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = source.string() + suffix;
        const fs::path targetCompanion = target.string() + suffix;
        if (fs::is_regular_file(companion)) {
            fs::copy_file(companion, targetCompanion, fs::copy_options::overwrite_existing);
        } else {
            fs::remove(targetCompanion);
        }
    }
    return StepStatus::Success();
}

} // namespace drovetta
