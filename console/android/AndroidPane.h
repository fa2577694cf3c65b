#pragma once

#include "console/ConsoleServices.h"

#include <QFrame>

#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace drovetta {

class AndroidPaneOperations;

// The Android pane: salesman code, date range, last-sync boxes, get, send and stock buttons.
// The main window reads and writes the controls by their object names; the buttons hand
// their clicks to the engine's pane operations.
class AndroidPane : public QFrame {
    Q_OBJECT
public:
    explicit AndroidPane(ConsoleServices& services, QWidget* parent = nullptr);
    ~AndroidPane() override;

    // The handlers the main window calls: the SYNCHRONIZE button, the device poll timer's
    // tick, and the device session reset of the window's load.
    void cmdAndroid_Click();
    void Timer_Timer();
    void CloseDeviceSession();
    // Whether one of the pane's operations runs; the window refuses its other commands then.
    bool Busy() const;

    // What showing the pane sets: both date pickers to today, both last-sync boxes to
    // "01-Jan-1900 00:00:00". For the main window's ShowAndroidPane.
    void ResetDatesAndLastSync();

    // The format of the date pickers, with English month names whatever the locale.
    static constexpr const char* kDateFormat = "yyyy-MMM-dd";

private:
    QDateEdit* MakeDatePicker(const QString& name);
    // Runs one engine command for a control event. The commands report their own failures;
    // anything that still escapes is shown in a box rather than thrown into the event loop.
    void Run(void (AndroidPaneOperations::*command)());
    // Runs a GET, SEND or stock run with the pane's controls locked: the engine reads the
    // salesman code and the dates from them while the window's events run, so they must
    // stay as they were when the run began.
    void RunLocked(void (AndroidPaneOperations::*command)());

    ConsoleServices& m_services;
    std::unique_ptr<AndroidPaneOperations> m_operations;
    QLineEdit* m_txtSLSANDR;
    QLineEdit* m_txtLastSendDT;
    QLineEdit* m_txtLastGetDT;
    QDateEdit* m_tglANDRMulai;
    QDateEdit* m_tglANDRSampai;
    QCheckBox* m_chkisFileAndr;
    QCheckBox* m_ChkSO;
    QPushButton* m_btnGETANDR;
    QPushButton* m_btnSendANDR;
    QPushButton* m_cmdSLSANDR;
    QPushButton* m_btnUpdateStockANDR;
};

} // namespace drovetta
