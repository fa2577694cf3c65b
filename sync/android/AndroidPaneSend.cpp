#include "sync/android/AndroidPaneOperations.h"

#include "sync/android/AndroidPaneChecks.h"
#include "sync/android/AndroidPaneWiring.h"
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
        if (!PendingGetUpload::AskBeforeSend(p.backEnd, p.ui, typedCode)) {
            return;
        }
        p.state.TransferDirection = "Download";
        p.state.DeviceValid = true;
        if (auto failed = CheckSendInputs(p.form)) {
            p.backEnd.SetStatus(*failed);
            return;
        }

        const std::string salesCode = TrimmedUpper(typedCode);
        std::string deviceId = TrimmedUpper(p.form.fldDeviceName());
        ValidateSalesDevice(p.backEnd, p.state, p.ui, salesCode, deviceId, kDeviceKindAndroid, false);
        if (!p.state.DeviceValid) {
            return;
        }
        BackEndSync sync(p.state, p.ui, p.backEnd, p.form, p.paths);
        sync.Run(salesCode, *p.form.tglANDRMulai(), *p.form.tglANDRSampai(), p.form.ChkSO(), kDeviceKindAndroid);
        if (!p.state.DataReady) {
            p.backEnd.SetStatus("Data not Ready For sending To Device..");
            return;
        }

        // The salesman code is the operator's text: it travels as a bound value.
        const std::string now = p.backEnd.Dialect().CurrentDateTime();
        p.backEnd.ExecBackEndSql("update UsersDevice set LastSyncSendDT=" + now + " where UsersDevice.slscd=?",
                                 {typedCode});
        p.backEnd.ExecBackEndSql("update UsersDevice set LastOPENDT=A.OPENDT from SETTINGS A where UsersDevice.slscd=? "
                                 "and UsersDevice.STYPE='3'",
                                 {typedCode});
        p.RefreshLastSyncDates();
        p.ui.ProcessEvents();

        p.backEnd.SetStatus("Data Ready For sending To Device..");
        if (p.transfer.SynchronizeDatabases()) {
            p.backEnd.SetStatus("Finished...");
            p.ui.MessageBox("***************** Process finish.. *****************", MsgInformation, "Information");
        } else {
            p.ui.MessageBox("*** Synchronizing process failed. Please try again.. ***", MsgCritical, "Failed");
        }
    });
}

} // namespace drovetta
