#include "sync/transfer/DeviceDatabaseSwap.h"

#include "sync/transfer/DeviceShellQuote.h"

#include <algorithm>
#include <array>
#include <utility>

namespace drovetta {

namespace {

// The journal files SQLite keeps beside a database; they belong to that database alone.
constexpr std::array<const char*, 3> kJournals{"-wal", "-shm", "-journal"};
// A database with its journal files.
constexpr std::array<const char*, 4> kDatabaseSet{"", "-wal", "-shm", "-journal"};

constexpr const char* kSendingSuffix = ".sending";
constexpr const char* kReplacedSuffix = ".replaced";
constexpr const char* kKeptSuffix = ".kept-";
constexpr int kKeptNames = 9;
// The mark a send puts in its new folder once the folder is whole: only a folder that bears
// it is the send's, whatever else stands in databases/ after a cut.
constexpr const char* kMark = ".drovetta-send";
// Inside the mark: the send brought an add-on outside databases/.
constexpr const char* kMarkAddOn = "/with-add-on";

std::string Q(const std::string& path)
{
    return DeviceShellQuote(path);
}

// Appends `command` to `line`, joined with "&&".
void Then(std::vector<std::string>& line, std::vector<std::string> command)
{
    if (!line.empty()) {
        line.push_back("&&");
    }
    line.insert(line.end(), std::make_move_iterator(command.begin()), std::make_move_iterator(command.end()));
}

// Appends "rm FLAGS" of the quoted `paths` to `line`, when there are any.
void ThenRemove(std::vector<std::string>& line, const char* flags, const std::vector<std::string>& paths)
{
    if (paths.empty()) {
        return;
    }
    std::vector<std::string> remove{"rm", flags};
    for (const std::string& path : paths) {
        remove.push_back(Q(path));
    }
    Then(line, std::move(remove));
}

} // namespace

DeviceDatabaseSwap::DeviceDatabaseSwap(AdbClient& adb, Ui& ui, std::string serial, const DevicePathSet& section,
                                       const std::string& addOnName)
    : m_adb(adb), m_ui(ui), m_serial(std::move(serial)), m_folder(section.PathIn + "databases"),
      m_arriving(m_folder + kSendingSuffix), m_replaced(m_folder + kReplacedSuffix)
{
    if (addOnName.empty() || section.PathAddonOut.empty()) {
        return;
    }
    m_addOnName = addOnName;
    m_addOnSpelt = section.PathAddonOut + (section.PathAddonOut.back() == '/' ? "" : "/");
    m_addOnFolder = m_addOnSpelt;
}

std::string DeviceDatabaseSwap::Marker() const
{
    return m_folder + "/" + kMark;
}

bool DeviceDatabaseSwap::Locate()
{
    if (!HasAddOn() || m_located) {
        return true;
    }
    // The send's own folders beside databases/.
    const std::string name = m_folder.substr(m_folder.rfind('/') + 1);
    std::vector<std::string> working{name + kSendingSuffix, name + kReplacedSuffix};
    for (int n = 1; n <= kKeptNames; ++n) {
        working.push_back(name + kKeptSuffix + std::to_string(n));
    }
    const AddOnFolderPlan plan = PlanAddOnFolder(m_adb, m_serial, m_addOnSpelt, m_folder, working, kMark);
    if (!plan.known) {
        Fail("where " + m_addOnSpelt + " lies on the handheld is not known: " + plan.failure);
        return false;
    }
    if (plan.unmakeable) {
        Fail("the add-on's folder " + m_addOnSpelt + " cannot be made on the handheld: " + plan.failure);
        return false;
    }
    m_addOnFolder = plan.physical + (plan.physical == "/" ? "" : "/");
    m_addOnInside = plan.inside;
    m_addOnPlan = plan;
    m_located = true;
    return true;
}

bool DeviceDatabaseSwap::Prepare()
{
    m_failure.clear();
    return LocateForSend() && Read().has_value();
}

bool DeviceDatabaseSwap::LocateForSend()
{
    if (!Locate()) {
        return false;
    }
    if (m_addOnPlan.refused) {
        Fail("a send cannot keep the add-on's folder " + m_addOnSpelt +
             " where the app opens it: " + m_addOnPlan.failure + "; nothing was moved");
        return false;
    }
    return true;
}

std::vector<std::string> DeviceDatabaseSwap::Paths() const
{
    std::vector<std::string> paths{m_replaced, m_folder, m_arriving, Marker(), Marker() + kMarkAddOn};
    if (HasAddOn()) {
        paths.push_back(AddOnPath() + kSendingSuffix);
        paths.push_back(AddOnPath());
        for (const char* journal : kJournals) {
            paths.push_back(AddOnPath() + journal + kReplacedSuffix);
        }
        for (const char* journal : kJournals) {
            paths.push_back(AddOnPath() + journal);
        }
    }
    if (AddOnInside()) {
        for (const char* suffix : kDatabaseSet) {
            paths.push_back(m_folder + "/" + *m_addOnInside + m_addOnName + suffix);
        }
    }
    return paths;
}

std::optional<DeviceDatabaseSwap::State> DeviceDatabaseSwap::Read()
{
    const DevicePathsFound found = m_adb.ShellExisting(m_serial, Paths());
    if (!found.known) {
        Fail("what " + m_folder + " holds on the handheld is not known: " + found.failure);
        return std::nullopt;
    }
    State state;
    auto at = found.exists.begin();
    state.replaced = *at++;
    state.folder = *at++;
    state.arriving = *at++;
    state.marked = *at++;
    state.markedAddOn = *at++;
    if (HasAddOn()) {
        state.addOnArriving = *at++;
        state.addOnInPlace = *at++;
        state.addOnSetAside.assign(at, at + kJournals.size());
        at += kJournals.size();
        state.addOnJournal.assign(at, at + kJournals.size());
        at += kJournals.size();
    }
    if (AddOnInside()) {
        state.addOnInFolder.assign(at, at + kDatabaseSet.size());
    }
    return state;
}

bool DeviceDatabaseSwap::Settle()
{
    m_failure.clear();
    // Where the add-on's folder lies matters only to what a send left: a section without a
    // trace of one is settled without that question, which an odd shell may not answer.
    const DevicePathsFound traces = m_adb.ShellExisting(m_serial, {m_replaced, m_arriving, Marker()});
    if (!traces.known) {
        Fail("what " + m_folder + " holds on the handheld is not known: " + traces.failure);
        return false;
    }
    if (std::none_of(traces.exists.begin(), traces.exists.end(), [](bool exists) { return exists; })) {
        return true;
    }
    if (!Locate()) {
        return false;
    }
    const std::optional<State> state = Read();
    return state && SettleFrom(*state, Mode::CutOff).done;
}

DeviceDatabaseSwap::Settled DeviceDatabaseSwap::SettleFrom(const State& state, Mode mode)
{
    // A send that fails itself takes its new folder out again while its add-on still waits:
    // nobody has used that folder. After a cut, the handheld's app may have.
    const bool newStands = state.folder && state.marked;
    const bool undo = mode == Mode::Abandoning && state.replaced && (state.addOnArriving || m_misplaced);
    if (newStands && !undo) {
        return Complete(state, mode);
    }
    if (state.replaced) {
        return PutBack(state, mode);
    }
    // Nothing was set aside: the section holds its own pair, and what a send pushed before it
    // was cut off goes.
    Settled settled;
    std::vector<std::string> leftOver;
    if (state.arriving) {
        leftOver.push_back(m_arriving);
    }
    if (state.addOnArriving) {
        leftOver.push_back(AddOnPath() + kSendingSuffix);
    }
    if (leftOver.empty()) {
        settled.done = true;
        return settled;
    }
    std::vector<std::string> line;
    ThenRemove(line, "-rf", leftOver);
    settled.done = Step(line);
    if (!settled.done) {
        Fail("what a send left in " + m_arriving + " could not be removed: " + m_failure);
    }
    return settled;
}

DeviceDatabaseSwap::Settled DeviceDatabaseSwap::Complete(const State& state, Mode mode)
{
    Settled settled;
    if (state.markedAddOn && !state.addOnArriving && !state.addOnInPlace) {
        Fail("the add-on a send brought is neither waiting nor in place in " + m_addOnFolder +
             " on the handheld, beside that send's new " + m_folder);
        return settled;
    }
    std::vector<std::string> line;
    if (state.addOnArriving) {
        // Journal files beside the add-on are the old add-on's (the app may have opened it
        // since): replayed into the new one they would spoil it.
        std::vector<std::string> journals;
        for (size_t i = 0; i < state.addOnJournal.size(); ++i) {
            if (state.addOnJournal[i]) {
                journals.push_back(AddOnPath() + kJournals[i]);
            }
        }
        ThenRemove(line, "-f", journals);
        Then(line, {"mv", "-f", Q(AddOnPath() + kSendingSuffix), Q(AddOnPath())});
    }
    std::vector<std::string> setAside;
    for (size_t i = 0; i < state.addOnSetAside.size(); ++i) {
        if (state.addOnSetAside[i]) {
            setAside.push_back(AddOnPath() + kJournals[i] + kReplacedSuffix);
        }
    }
    ThenRemove(line, "-f", setAside);
    std::vector<std::string> folders;
    if (state.replaced) {
        folders.push_back(m_replaced);
    }
    if (state.arriving) {
        folders.push_back(m_arriving);
    }
    ThenRemove(line, "-rf", folders);
    // The mark goes last: until then, what is left is known to be this send's.
    ThenRemove(line, "-rf", {Marker()});
    settled.done = Step(line);
    settled.newInPlace = settled.done || !state.addOnArriving;
    if (!settled.done) {
        Fail(state.addOnArriving
                 ? "the add-on a send brought could not be moved into place in " + m_addOnFolder + ": " + m_failure
                 : "the handheld's earlier " + m_replaced + " could not be removed: " + m_failure);
    } else if (mode == Mode::CutOff && state.replaced) {
        Note("A send to the handheld that did not finish had put its new database in place in " + m_folder +
             ": the send was completed" + (state.addOnArriving ? ", its add-on moved in," : "") +
             " and the handheld's earlier " + m_replaced + " removed");
    }
    return settled;
}

DeviceDatabaseSwap::Settled DeviceDatabaseSwap::PutBack(const State& state, Mode mode)
{
    Settled settled;
    std::vector<std::string> line;
    std::string kept;
    if (state.folder && state.marked) {
        // This send's own new folder, whose add-on never moved in; the device removes it only
        // while it bears the mark.
        Then(line, {"test", "-e", Q(Marker()), "&&", "rm", "-rf", Q(m_folder)});
    } else if (state.folder) {
        // Not the console's: the handheld's app makes itself a databases folder when it starts
        // while its own is set aside, and may have written to it.
        kept = KeptName();
        if (kept.empty()) {
            return settled;
        }
        Then(line, {"test", "!", "-e", Q(kept), "&&", "mv", Q(m_folder), Q(kept)});
    }
    bool journals = false;
    for (size_t i = 0; i < state.addOnSetAside.size(); ++i) {
        if (state.addOnSetAside[i]) {
            journals = true;
            const std::string journal = AddOnPath() + kJournals[i];
            Then(line, {"mv", "-f", Q(journal + kReplacedSuffix), Q(journal)});
        }
    }
    // The own folder goes back only where nothing is in its way, so that it never lands
    // inside a folder of that name.
    Then(line, {"test", "!", "-e", Q(m_folder)});
    Then(line, {"mv", Q(m_replaced), Q(m_folder)});
    std::vector<std::string> leftOver;
    if (state.arriving) {
        leftOver.push_back(m_arriving);
    }
    if (state.addOnArriving) {
        leftOver.push_back(AddOnPath() + kSendingSuffix);
    }
    ThenRemove(line, "-rf", leftOver);
    settled.done = Step(line);
    if (!settled.done) {
        Fail("the handheld's own " + m_folder + " could not be put back from " + m_replaced + ": " + m_failure);
        return settled;
    }
    if (!kept.empty()) {
        Note("A databases folder that the console did not put there stood in " + m_folder +
             " while the handheld's own was set aside by a send that did not finish: it is kept as " + kept);
    }
    const std::string putBack = "The handheld's own " + m_folder +
                                std::string(journals ? " and its add-on's journal files" : "") +
                                " put back in place: a send to the handheld that did not finish had set " +
                                (journals ? "them" : "it") + " aside";
    if (mode == Mode::CutOff) {
        Note(putBack);
    } else {
        m_ui.SetStatus(putBack);
    }
    return settled;
}

std::string DeviceDatabaseSwap::KeptName()
{
    std::vector<std::string> names;
    for (int n = 1; n <= kKeptNames; ++n) {
        names.push_back(m_folder + kKeptSuffix + std::to_string(n));
    }
    const DevicePathsFound found = m_adb.ShellExisting(m_serial, names);
    if (!found.known) {
        Fail("what " + m_folder + " holds on the handheld is not known: " + found.failure);
        return {};
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (!found.exists[i]) {
            return names[i];
        }
    }
    Fail("a databases folder the console did not make stands in " + m_folder + ", and " + names.front() + " to " +
         names.back() + " are all taken: nothing was moved");
    return {};
}

bool DeviceDatabaseSwap::Send(const std::string& pcDatabase, const std::string& deviceName, const std::string& pcAddOn)
{
    m_failure.clear();
    m_misplaced = false;
    m_madeHere.clear();
    if (!LocateForSend()) {
        return false;
    }
    std::optional<State> state = Read();
    if (!state) {
        return false;
    }
    bool reread = false;
    if (state->replaced || state->arriving || state->addOnArriving || state->marked) {
        if (!SettleFrom(*state, Mode::CutOff).done) {
            return false;
        }
        reread = true;
    }
    ProcessResult pushed = m_adb.Push(m_serial, pcDatabase, m_arriving + "/" + deviceName);
    if (!pushed.Succeeded()) {
        return Abandon(pushed.FailureText());
    }
    // A handheld without a databases folder gets an empty one to set aside (the folder may
    // exist already; that mkdir fails harmlessly): what is set aside marks a send under way.
    // Where the add-on's folder lies in it was told before, as it will be once made.
    if (!state->folder) {
        m_madeHere.push_back(m_folder);
    }
    m_adb.ShellMkdir(m_serial, m_folder);
    if (reread && !(state = Read())) {
        return Abandon(m_failure);
    }
    const bool addOnGoes = HasAddOn() && !pcAddOn.empty();
    // The app opens the add-on's folder as Android.cfg spells it, which reaches it only through
    // every folder on the way: those that lie in databases/ stand in the new folder (made
    // there, empty), and those not made yet beside it are made where they lie.
    std::vector<std::string> made;
    if (addOnGoes) {
        made = m_addOnPlan.madeOutside;
        m_madeHere.insert(m_madeHere.end(), made.begin(), made.end());
    }
    for (const std::string& folder : HasAddOn() ? m_addOnPlan.wayInside : std::vector<std::string>{}) {
        made.push_back(m_arriving + "/" + folder);
    }
    if (!made.empty()) {
        std::vector<std::string> line{"mkdir", "-p"};
        for (const std::string& folder : made) {
            line.push_back(Q(folder));
        }
        if (!Step(line)) {
            return Abandon(m_failure);
        }
    }
    if (addOnGoes && AddOnInside()) {
        pushed = m_adb.Push(m_serial, pcAddOn, m_arriving + "/" + *m_addOnInside + m_addOnName);
    } else if (addOnGoes) {
        if (m_addOnPlan.madeOutside.empty()) {
            m_adb.ShellMkdir(m_serial, m_addOnFolder);
        }
        pushed = m_adb.Push(m_serial, pcAddOn, AddOnPath() + kSendingSuffix);
    }
    if (!pushed.Succeeded()) {
        return Abandon(pushed.FailureText());
    }
    if (!addOnGoes && AddOnInside()) {
        // The section keeps its own add-on: a copy of it travels in the new folder (whose
        // folders on the way were made above), while the own folder stays whole until the new
        // one has moved in.
        std::vector<std::string> line;
        for (size_t i = 0; i < kDatabaseSet.size(); ++i) {
            if (state->addOnInFolder[i]) {
                const std::string name = *m_addOnInside + m_addOnName + kDatabaseSet[i];
                Then(line, {"cp", Q(m_folder + "/" + name), Q(m_arriving + "/" + name)});
            }
        }
        if (!line.empty() && !Step(line)) {
            return Abandon(m_failure);
        }
    }

    // The new folder is whole: marked, it is told from any other folder after a cut.
    const std::string arrivingMark = m_arriving + "/" + kMark;
    std::vector<std::string> mark{"mkdir", Q(arrivingMark)};
    if (addOnGoes && AddOnOutside()) {
        Then(mark, {"mkdir", Q(arrivingMark + kMarkAddOn)});
    }
    if (!Step(mark)) {
        return Abandon(m_failure);
    }
    if (!Step({"test", "!", "-e", Q(m_replaced), "&&", "mv", Q(m_folder), Q(m_replaced)})) {
        return Abandon(m_failure);
    }
    if (addOnGoes && AddOnOutside()) {
        // The own add-on's journal files would be replayed into the new add-on.
        std::vector<std::string> line;
        for (size_t i = 0; i < kJournals.size(); ++i) {
            if (state->addOnJournal[i]) {
                const std::string journal = AddOnPath() + kJournals[i];
                Then(line, {"mv", "-f", Q(journal), Q(journal + kReplacedSuffix)});
            }
        }
        if (!line.empty() && !Step(line)) {
            return Abandon(m_failure);
        }
    }
    if (!Step({"test", "!", "-e", Q(m_folder), "&&", "mv", Q(m_arriving), Q(m_folder)})) {
        return Abandon(m_failure);
    }
    // The kept add-on matters only where there is one.
    const bool kept = AddOnInside() ? state->addOnInFolder[0] : HasAddOn() && state->addOnInPlace;
    if (m_addOnPlan.checkAfterMove && (addOnGoes || kept) && !AddOnReached()) {
        m_misplaced = true;
        return Abandon(m_failure);
    }
    if (addOnGoes && AddOnOutside() && !Step({"mv", "-f", Q(AddOnPath() + kSendingSuffix), Q(AddOnPath())})) {
        return Abandon(m_failure);
    }
    // What was set aside goes now.
    const std::optional<State> done = Read();
    return done && SettleFrom(*done, Mode::Finishing).newInPlace;
}

bool DeviceDatabaseSwap::AddOnReached()
{
    const auto withoutSlash = [](const std::string& folder) {
        const std::string trimmed = folder.substr(0, folder.find_last_not_of('/') + 1);
        return trimmed.empty() ? std::string("/") : trimmed;
    };
    const std::string placed = withoutSlash(AddOnInside() ? m_folder + "/" + *m_addOnInside : m_addOnFolder);
    const DevicePathsFound same = m_adb.ShellSameFile(m_serial, withoutSlash(m_addOnSpelt), placed);
    if (!same.known) {
        Fail("whether the add-on's folder " + m_addOnSpelt + " leads to " + placed +
             " once the new databases folder stands is not known: " + same.failure);
        return false;
    }
    if (!same.exists[0]) {
        Fail("the add-on's folder " + m_addOnSpelt + " does not lead to " + placed +
             " once the new databases folder stands (a link on its way leads elsewhere then)");
        return false;
    }
    return true;
}

bool DeviceDatabaseSwap::Abandon(const std::string& failure)
{
    const std::string reason = failure;
    const std::optional<State> state = Read();
    Settled settled;
    if (state) {
        settled = SettleFrom(*state, Mode::Abandoning);
    }
    const bool newInPlace = settled.newInPlace;
    if (settled.done && !newInPlace && !m_madeHere.empty()) {
        // The section is as it was: the folders this send made go again, each while it is
        // still empty (the handheld's app may have written to one since), the deepest first.
        m_adb.ShellRemoveEmptyFolders(m_serial, {m_madeHere.rbegin(), m_madeHere.rend()});
    }
    // The first failure is the one the operator needs.
    m_failure = reason;
    return newInPlace;
}

bool DeviceDatabaseSwap::Step(const std::vector<std::string>& command)
{
    const ConfirmedStep step = m_adb.ShellConfirmed(m_serial, command);
    if (!step.done) {
        m_failure = step.failure;
    }
    return step.done;
}

void DeviceDatabaseSwap::Fail(const std::string& failure)
{
    m_failure = failure;
}

void DeviceDatabaseSwap::Note(const std::string& line)
{
    m_ui.SetStatus(line);
    m_notes.push_back(line);
}

} // namespace drovetta
