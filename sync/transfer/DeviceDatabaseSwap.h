#pragma once

#include "foundation/core/Ui.h"
#include "sync/EngineState.h"
#include "sync/transfer/AdbClient.h"

#include <optional>
#include <string>
#include <vector>

namespace drovetta {

// Puts a new database, and the add-on database with it, in the place of a device section's
// own on the handheld, so that a cut at any moment (the cable pulled, adb failing, the
// console killed) leaves the section either its own database and add-on or the new pair,
// never a mix and never neither; and settles what such a cut left before anything else is
// done on the section. On the device, beside the section's databases folder:
//
//   databases.sending/         the new folder being filled (the new database; the add-on
//                              too when its folder is, or lies inside, databases/)
//   databases.replaced/        the section's own folder, set aside while the new one moves in
//   <add-on>.sending           the new add-on, when its folder lies outside databases/
//   <add-on>-wal.replaced ...  the own add-on's journal files, set aside meanwhile
//
// A send pushes into databases.sending/ (and <add-on>.sending), sets databases/ aside, sets
// the add-on's journal files aside, moves the new folder in and, last, the new add-on: from
// that move on the new pair stands. Only then what was set aside goes. What a cut left is
// read from the device: with databases.replaced/ there, the new pair stands when databases/
// is there again and neither databases.sending/ nor <add-on>.sending waits; then what was set aside goes. Otherwise the
// new files go and what was set aside goes back. Every step that decides this is judged by
// what the device says it did, never by adb's exit status alone (older handhelds report none).
class DeviceDatabaseSwap {
public:
    // `addOnName` is the add-on's file name ("" when Android.cfg names none).
    DeviceDatabaseSwap(AdbClient& adb, Ui& ui, std::string serial, const DevicePathSet& section,
                       const std::string& addOnName);

    // Settles what a send cut off earlier left in the section; the status line says what was
    // put back. True when nothing of a send is left set aside or half-moved.
    bool Settle();
    // Puts `pcDatabase` in the section's databases folder as `deviceName`, alone, and the PC
    // file `pcAddOn` (none when empty) in the add-on's place. Without a new add-on the
    // section's own stays, also inside databases/. True when the new database (and add-on)
    // stand on the handheld; otherwise the section keeps its own.
    bool Send(const std::string& pcDatabase, const std::string& deviceName, const std::string& pcAddOn);

    // Why the last Settle or Send did not get through, on one line.
    const std::string& Failure() const { return m_failure; }

private:
    // What the device holds of the paths below (State::Paths).
    struct State {
        bool replaced = false;
        bool folder = false;
        bool arriving = false;
        bool addOnArriving = false;
        std::vector<bool> addOnSetAside; // a journal file of the own add-on, set aside
        std::vector<bool> addOnJournal;  // a journal file of the add-on outside databases/
        std::vector<bool> addOnInFolder; // the add-on (then its journal files) in databases/
    };
    struct Settled {
        bool done = false;       // nothing is left set aside or half-moved
        bool newInPlace = false; // the new pair stands
    };

    bool HasAddOn() const { return !m_addOnName.empty(); }
    bool AddOnInside() const { return HasAddOn() && m_addOnInside.has_value(); }
    bool AddOnOutside() const { return HasAddOn() && !m_addOnInside.has_value(); }
    std::string AddOnPath() const { return m_addOnFolder + m_addOnName; }
    std::vector<std::string> Paths() const;
    std::optional<State> Read();
    // Settles from `state`; `cutOff` says the send that left it has ended (the status line
    // then tells of a new pair kept as well as of one put back).
    Settled SettleFrom(const State& state, bool cutOff);
    // Settles after a step of this send did not go through.
    bool Abandon(const std::string& failure);
    bool Step(const std::vector<std::string>& command);
    void Fail(const std::string& failure);

    AdbClient& m_adb;
    Ui& m_ui;
    std::string m_serial;
    std::string m_folder;
    std::string m_arriving;
    std::string m_replaced;
    std::string m_addOnName;
    // The add-on's device folder, ending with "/".
    std::string m_addOnFolder;
    // Where the add-on's folder lies inside databases/: "" for databases/ itself, "sub/"...
    std::optional<std::string> m_addOnInside;
    std::string m_failure;
};

} // namespace drovetta
