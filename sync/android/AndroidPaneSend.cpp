#include "sync/android/AndroidPaneOperations.h"

#include "sync/android/AndroidPaneChecks.h"
#include "sync/android/AndroidPaneWiring.h"
#include "sync/android/RegisteredSalesCode.h"
#include "sync/backendsync/BackEndSync.h"
#include "sync/device/DeviceFiles.h"
#include "sync/get/PendingGetUpload.h"
#include "sync/validation/ValidateSalesDevice.h"

namespace drovetta {

void AndroidPaneOperations::btnSendANDR_Click()
{
    Wiring& p = *m_wiring;
    p.Guard([&p] {
        const std::string typedCode = p.form.txtSLSANDR();
        p.state.SalesCode = typedCode;
        if (p.ui.MessageBox("Do you want to send data to device?", MsgYesNo + MsgQuestion + MsgDefaultButton2,
                            "Confirmation") != MsgAnswer::Yes) {
            return;
        }
        p.state.TransferDirection = "Download";
        p.state.DeviceValid = true;
        if (auto failed = CheckSendInputs(p.form)) {
            p.backEnd.SetStatus(*failed);
            return;
        }
        // The push needs these paths: a run that cannot deliver must not download, build or stamp.
        if (auto missing = LoadSendDevicePaths(p.state, p.paths.AndroidCfg())) {
            p.backEnd.SetStatus(*missing);
            return;
        }

        std::string deviceId = TrimmedUpper(p.form.fldDeviceName());
        ValidateSalesDevice(p.backEnd, p.state, p.ui, TrimmedUpper(typedCode), deviceId, kDeviceKindAndroid, false);
        if (!p.state.DeviceValid) {
            return;
        }
        // From here on the run has one salesman code, the registered one; the box shows it,
        // and every step that reads the box reads it.
        const std::optional<std::string> registered =
            RegisteredSalesCode(p.backEnd, TrimmedUpper(typedCode), deviceId, kDeviceKindAndroid);
        if (!registered) {
            p.state.DeviceValid = false;
            p.backEnd.SetStatus("Transfer Data aborted, Device ID not found in Device database..");
            return;
        }
        const std::string salesCode = *registered;
        p.state.SalesCode = salesCode;
        p.form.txtSLSANDR(salesCode);
        // Asked only now, for the salesman the run is for and once nothing can stop it before
        // the download.
        if (!PendingGetUpload::AskBeforeSend(p.backEnd, p.ui, salesCode)) {
            return;
        }

        BackEndSync sync(p.state, p.ui, p.backEnd, p.form, p.paths);
        sync.Run(salesCode, *p.form.tglANDRMulai(), *p.form.tglANDRSampai(), p.form.ChkSO(), kDeviceKindAndroid);
        if (!p.state.DataReady) {
            p.backEnd.SetStatus("Data not Ready For sending To Device..");
            return;
        }

        p.backEnd.SetStatus("Data Ready For sending To Device..");
        if (!p.transfer.SynchronizeDatabases()) {
            p.ui.MessageBox("*** Synchronizing process failed. Please try again.. ***", MsgCritical, "Failed");
            return;
        }

        // The send is recorded only once the handheld holds the new database; both stamps or neither.
        const std::string now = p.backEnd.Dialect().CurrentDateTime();
        const StepStatus stamped = p.backEnd.RunBackEndSql(
            {{"update UsersDevice set LastSyncSendDT=" + now + " where UsersDevice.slscd=?", {salesCode}},
             {"update UsersDevice set LastOPENDT=A.OPENDT from SETTINGS A where UsersDevice.slscd=? "
              "and UsersDevice.STYPE='3'",
              {salesCode}}});
        p.RefreshLastSyncDates();
        p.ui.ProcessEvents();
        if (!stamped) {
            p.ui.MessageBox("The new database reached the handheld of salesman " + salesCode +
                                ", but the back end could not record the send: the send date (LastSyncSendDT) "
                                "and the open date (LastOPENDT) were not written: " +
                                stamped.Text() + ".",
                            MsgExclamation, "Failed");
            return;
        }
        p.backEnd.SetStatus("Finished...");
        p.ui.MessageBox("***************** Process finish.. *****************", MsgInformation, "Information");
    });
}

} // namespace drovetta
