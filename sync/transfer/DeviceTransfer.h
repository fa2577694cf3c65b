#pragma once

#include "foundation/core/AppPaths.h"
#include "foundation/core/Ui.h"
#include "sync/EngineState.h"
#include "sync/MainForm.h"
#include "sync/transfer/AdbClient.h"
#include "sync/transfer/DeviceDatabaseSwap.h"
#include "sync/transfer/PpcUserValidation.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace drovetta {

// Moves the device database files between the PC and the salesman's Android handheld over
// adb, in the direction EngineState::TransferDirection names: "Upload" pulls the device
// database (with its journal files) and the image folder, "Download" pushes the database,
// the add-on database, the promotion archive and the catalogue. Both device sections of
// Android.cfg ([Device], then [Device11]) are served. Every device command goes to the
// serial shown in fldDeviceName.
class DeviceTransfer {
public:
    DeviceTransfer(EngineState& state, MainForm& form, Ui& ui, AdbClient& adb, PpcUserValidation& validation,
                   AppPaths paths);

    // What a send puts on the handheld: everything the work folder holds for it, or the
    // database alone (the handheld keeps its own add-on, promotions and catalogue).
    enum class SendSet { All, DatabaseAlone };

    // True when the transfer ran to its end. A refused send, a get that brought no database
    // and a send that delivered none return false with the poll timer left off. Before a get
    // or a send does anything else on a device section, it settles what a send cut off there
    // earlier left (DeviceDatabaseSwap).
    bool SynchronizeDatabases(SendSet sending = SendSet::All);

    // Points DeviceCfgPath at Android.cfg in the program folder and loads the device paths.
    void InitAndroidSync();

    // What the operator must know beyond the result line, one line each: what was put back,
    // completed or kept of a send cut off earlier, photos that did not reach the PC. Gathered
    // over every transfer until ForgetNotes, so that an operation's closing box can tell them.
    const std::vector<std::string>& Notes() const { return m_notes; }
    void ForgetNotes() { m_notes.clear(); }

    int TablesGot() const { return m_tablesGot; }
    int TablesSent() const { return m_tablesSent; }

    // The pause that lets the operator read the result line (1000 ms); tests shorten it.
    void SetPause(std::function<void(std::chrono::milliseconds)> pause) { m_pause = std::move(pause); }

private:
    enum class Outcome { Completed, Aborted };

    Outcome GetFromDevice();
    void GetSection(const DevicePathSet& section, bool deciding);
    // Pulls the section's database with its journal files into `staging`: true when the
    // database came and every journal file the handheld has came whole.
    bool PullDatabaseSet(const std::string& devDb, const std::filesystem::path& staging, std::string& failure);
    // Gets the photos of the device folder `devImages` into GetFromDevice/Images beside those
    // got before, and removes from the handheld those that still hold the bytes that are on
    // the PC now. `failure` says why they did not arrive; the closing box's notes say which
    // stayed on the handheld when it says it has them.
    void GetImages(const std::string& devImages, std::string& failure);
    Outcome SendToDevice(DeviceRegistration registration, SendSet sending);
    bool SendSection(const DevicePathSet& section, DeviceDatabaseSwap& swap, SendSet sending);
    // The section's settling and database swap on the handheld.
    DeviceDatabaseSwap Swap(const DevicePathSet& section);
    // Whether a command that decides the send succeeded; the first failure's reason is kept
    // for the pass's error line.
    bool Decides(const ProcessResult& result);
    void StepProgress();

    EngineState& m_state;
    MainForm& m_form;
    Ui& m_ui;
    AdbClient& m_adb;
    PpcUserValidation& m_validation;
    AppPaths m_paths;
    std::function<void(std::chrono::milliseconds)> m_pause;
    int m_tablesGot = 0;
    int m_tablesSent = 0;
    int m_progress = 0;
    std::string m_failure;
    std::vector<std::string> m_notes;
};

} // namespace drovetta
