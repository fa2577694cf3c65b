#pragma once

#include "foundation/core/Ui.h"
#include "sync/EngineState.h"
#include "sync/transfer/AdbClient.h"
#include "sync/transfer/AddOnFolderPlan.h"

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
//                              too when its folder is, or lies inside, databases/), marked
//                              with .drovetta-send/ once it is whole
//   databases.replaced/        the section's own folder, set aside while the new one moves in
//   databases.kept-N/          a databases folder the console did not make (the handheld's
//                              app made it while the own one was set aside), kept
//   <add-on>.sending           the new add-on, when its folder lies outside databases/
//   <add-on>-wal.replaced ...  the own add-on's journal files, set aside meanwhile
//
// Whether the add-on's folder is, or lies in, databases/ is asked of the handheld (its links,
// "//", "." and letter case), never read from the text of Android.cfg. The app opens the
// add-on's folder as Android.cfg spells it: every folder on that way that lies in databases/
// is made in the new folder, and a way the new folder cannot keep (a link in databases/, a
// way through the folder a databases link leads to, through the send's own folders) is
// refused before anything moves. Where the way follows a link whose target the handheld does
// not tell, the spelling is checked once the new folder stands, and the own one put back if
// it leads elsewhere.
//
// A send pushes into databases.sending/ (and <add-on>.sending), marks the new folder, sets
// databases/ aside, sets the add-on's journal files aside, moves the new folder in and,
// last, the new add-on; only then what was set aside goes, the mark last. Every step that
// decides this is judged by what the device says it did, never by adb's exit status alone
// (older handhelds report none). A step of a send that fails puts the section's own folder
// back. What a cut left is read from the device: once the marked new folder stands in
// databases/, the handheld's app may have written to it, so the send is completed (the
// waiting add-on moves in, what was set aside goes); before that, the new files go and what
// was set aside goes back.
class DeviceDatabaseSwap {
public:
    // `addOnName` is the add-on's file name ("" when Android.cfg names none).
    DeviceDatabaseSwap(AdbClient& adb, Ui& ui, std::string serial, const DevicePathSet& section,
                       const std::string& addOnName);

    // Settles what a send cut off earlier left in the section; the status line and Notes say
    // what was put back, completed or kept. True when nothing of a send is left set aside or
    // half-moved. Asks where the add-on's folder lies only when a send left something.
    bool Settle();
    // Puts `pcDatabase` in the section's databases folder as `deviceName`, alone, and the PC
    // file `pcAddOn` (none when empty) in the add-on's place. Without a new add-on the
    // section's own stays, also inside databases/. True when the new database (and add-on)
    // stand on the handheld; otherwise the section keeps its own.
    bool Send(const std::string& pcDatabase, const std::string& deviceName, const std::string& pcAddOn);

    // Asks the handheld where the add-on's folder lies once made as Android.cfg spells it
    // (Send asks it itself when it was not asked yet); false, with Failure saying why, when
    // the handheld did not answer or the folder cannot be made there.
    bool Locate();
    // Asks every question a send of the section needs before anything moves (where the
    // add-on's folder lies, what the section holds); false, with Failure saying why, when
    // the handheld did not answer one.
    bool Prepare();

    // Why the last Settle, Send or Locate did not get through, on one line.
    const std::string& Failure() const { return m_failure; }
    // What this section's settling did with what a cut-off send left, one line each, for the
    // operation's closing box.
    const std::vector<std::string>& Notes() const { return m_notes; }

private:
    // What the device holds of the paths below (State::Paths).
    struct State {
        bool replaced = false;
        bool folder = false;
        bool arriving = false;
        bool marked = false;      // databases/ is a new folder a send made whole
        bool markedAddOn = false; // ... whose send brought an add-on outside databases/
        bool addOnArriving = false;
        bool addOnInPlace = false;
        std::vector<bool> addOnSetAside; // a journal file of the own add-on, set aside
        std::vector<bool> addOnJournal;  // a journal file of the add-on outside databases/
        std::vector<bool> addOnInFolder; // the add-on (then its journal files) in databases/
    };
    struct Settled {
        bool done = false;       // nothing is left set aside or half-moved
        bool newInPlace = false; // the new pair stands
    };
    // Who settles: an operation before it starts, a send after its last move, a send whose
    // step failed.
    enum class Mode { CutOff, Finishing, Abandoning };

    bool HasAddOn() const { return !m_addOnName.empty(); }
    bool AddOnInside() const { return HasAddOn() && m_addOnInside.has_value(); }
    bool AddOnOutside() const { return HasAddOn() && !m_addOnInside.has_value(); }
    std::string AddOnPath() const { return m_addOnFolder + m_addOnName; }
    std::string Marker() const;
    std::vector<std::string> Paths() const;
    std::optional<State> Read();
    Settled SettleFrom(const State& state, Mode mode);
    // The marked new folder stands in databases/: the waiting add-on moves in, what was set
    // aside goes.
    Settled Complete(const State& state, Mode mode);
    // The section's own folder goes back in place; a databases/ folder there is removed when
    // it is this send's new one, else kept beside it.
    Settled PutBack(const State& state, Mode mode);
    // A free name for a databases folder the console did not make ("" when none is free).
    std::string KeptName();
    // Settles after a step of this send did not go through.
    bool Abandon(const std::string& failure);
    // Once the new folder stands: whether the add-on's folder as spelt leads where this send
    // puts the add-on (or where the kept one lies).
    bool AddOnReached();
    // Locate, and false, with Failure saying why, where a send cannot keep the add-on's
    // folder reachable as spelt.
    bool LocateForSend();
    bool Step(const std::vector<std::string>& command);
    void Fail(const std::string& failure);
    void Note(const std::string& line);

    AdbClient& m_adb;
    Ui& m_ui;
    std::string m_serial;
    std::string m_folder;
    std::string m_arriving;
    std::string m_replaced;
    std::string m_addOnName;
    // The add-on's device folder as Android.cfg spells it, ending with "/".
    std::string m_addOnSpelt;
    // The add-on's device folder, ending with "/": as Android.cfg writes it until Locate, then
    // as the handheld resolves it.
    std::string m_addOnFolder;
    // Where the add-on's folder lies inside databases/: "" for databases/ itself, "sub/"...
    std::optional<std::string> m_addOnInside;
    // What a send makes on the add-on's way, where it checks it, and why it cannot keep it
    // (AddOnFolderPlan).
    AddOnFolderPlan m_addOnPlan;
    // The handheld said where the add-on's folder lies.
    bool m_located = false;
    // The add-on's folder as spelt did not lead where this send put the add-on: its own folder
    // goes back even once the new one stands.
    bool m_misplaced = false;
    // Folders this send made that were not there (databases/, those on the add-on's way
    // outside it): taken away again, when empty, where the send is undone.
    std::vector<std::string> m_madeHere;
    std::string m_failure;
    std::vector<std::string> m_notes;
};

} // namespace drovetta
