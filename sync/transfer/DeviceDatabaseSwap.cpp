#include "sync/transfer/DeviceDatabaseSwap.h"

#include "foundation/text/AsciiCase.h"
#include "sync/transfer/DeviceShellQuote.h"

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
    m_addOnFolder = section.PathAddonOut + (section.PathAddonOut.back() == '/' ? "" : "/");
    // The handheld's shared storage ignores letter case, so a folder spelt otherwise is still
    // the databases folder: an add-on taken for one outside it would be set aside with it.
    const std::string inside = m_folder + "/";
    if (AsciiLower(m_addOnFolder.substr(0, inside.size())) == AsciiLower(inside)) {
        m_addOnInside = m_addOnFolder.substr(inside.size());
    }
}

std::vector<std::string> DeviceDatabaseSwap::Paths() const
{
    std::vector<std::string> paths{m_replaced, m_folder, m_arriving};
    if (AddOnOutside()) {
        paths.push_back(AddOnPath() + kSendingSuffix);
        for (const char* journal : kJournals) {
            paths.push_back(AddOnPath() + journal + kReplacedSuffix);
        }
        for (const char* journal : kJournals) {
            paths.push_back(AddOnPath() + journal);
        }
    } else if (AddOnInside()) {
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
    if (AddOnOutside()) {
        state.addOnArriving = *at++;
        state.addOnSetAside.assign(at, at + kJournals.size());
        at += kJournals.size();
        state.addOnJournal.assign(at, at + kJournals.size());
    } else if (AddOnInside()) {
        state.addOnInFolder.assign(at, at + kDatabaseSet.size());
    }
    return state;
}

bool DeviceDatabaseSwap::Settle()
{
    m_failure.clear();
    const std::optional<State> state = Read();
    return state && SettleFrom(*state, true).done;
}

DeviceDatabaseSwap::Settled DeviceDatabaseSwap::SettleFrom(const State& state, bool cutOff)
{
    Settled settled;
    std::vector<std::string> leftOver;
    if (state.arriving) {
        leftOver.push_back(Q(m_arriving));
    }
    if (state.addOnArriving) {
        leftOver.push_back(Q(AddOnPath() + kSendingSuffix));
    }
    if (!state.replaced) {
        // Nothing was set aside: the section holds its own pair, and what a send pushed
        // before it was cut off goes.
        if (leftOver.empty()) {
            settled.done = true;
            return settled;
        }
        std::vector<std::string> remove{"rm", "-rf"};
        remove.insert(remove.end(), leftOver.begin(), leftOver.end());
        settled.done = Step(remove);
        if (!settled.done) {
            Fail("what a send left in " + m_arriving + " could not be removed: " + m_failure);
        }
        return settled;
    }

    std::vector<std::string> line;
    if (state.folder && !state.arriving && !state.addOnArriving) {
        // The new folder moved in (none waits any more), and the new add-on too (or none came):
        // the new pair stands. A databases folder beside a waiting new one is not the new one
        // (the handheld's app may have made itself an empty one meanwhile).
        std::vector<std::string> setAside;
        for (size_t i = 0; i < state.addOnSetAside.size(); ++i) {
            if (state.addOnSetAside[i]) {
                setAside.push_back(Q(AddOnPath() + kJournals[i] + kReplacedSuffix));
            }
        }
        if (!setAside.empty()) {
            setAside.insert(setAside.begin(), {"rm", "-f"});
            Then(line, setAside);
        }
        std::vector<std::string> remove{"rm", "-rf", Q(m_replaced)};
        remove.insert(remove.end(), leftOver.begin(), leftOver.end());
        Then(line, remove);
        settled.newInPlace = true;
        settled.done = Step(line);
        if (!settled.done) {
            Fail("the handheld's earlier " + m_replaced + " could not be removed: " + m_failure);
        } else if (cutOff) {
            m_ui.SetStatus("A send to the handheld that did not finish had put its database and add-on in place in " +
                           m_folder + ": kept; the handheld's earlier " + m_replaced + " removed");
        }
        return settled;
    }

    // The new pair is not whole: its files go, and the handheld's own come back. The own
    // folder goes back only where nothing is in its way, so that it never lands inside a
    // folder of that name.
    if (state.folder) {
        Then(line, {"rm", "-rf", Q(m_folder)});
    }
    bool journals = false;
    for (size_t i = 0; i < state.addOnSetAside.size(); ++i) {
        if (state.addOnSetAside[i]) {
            journals = true;
            const std::string journal = AddOnPath() + kJournals[i];
            Then(line, {"mv", "-f", Q(journal + kReplacedSuffix), Q(journal)});
        }
    }
    Then(line, {"test", "!", "-e", Q(m_folder)});
    Then(line, {"mv", Q(m_replaced), Q(m_folder)});
    if (!leftOver.empty()) {
        std::vector<std::string> remove{"rm", "-rf"};
        remove.insert(remove.end(), leftOver.begin(), leftOver.end());
        Then(line, remove);
    }
    settled.done = Step(line);
    if (settled.done) {
        m_ui.SetStatus("The handheld's own " + m_folder +
                       std::string(journals ? " and its add-on's journal files" : "") +
                       " put back in place: a send to the handheld that did not finish had set " +
                       (journals ? "them" : "it") + " aside");
    } else {
        Fail("the handheld's own " + m_folder + " could not be put back from " + m_replaced + ": " + m_failure);
    }
    return settled;
}

bool DeviceDatabaseSwap::Send(const std::string& pcDatabase, const std::string& deviceName, const std::string& pcAddOn)
{
    m_failure.clear();
    std::optional<State> state = Read();
    if (!state) {
        return false;
    }
    if (state->replaced || state->arriving || state->addOnArriving) {
        if (!SettleFrom(*state, true).done) {
            return false;
        }
        state = Read();
        if (!state) {
            return false;
        }
    }

    ProcessResult pushed = m_adb.Push(m_serial, pcDatabase, m_arriving + "/" + deviceName);
    if (!pushed.Succeeded()) {
        return Abandon(pushed.FailureText());
    }
    const bool addOnGoes = HasAddOn() && !pcAddOn.empty();
    if (addOnGoes && AddOnInside()) {
        pushed = m_adb.Push(m_serial, pcAddOn, m_arriving + "/" + *m_addOnInside + m_addOnName);
    } else if (addOnGoes) {
        m_adb.ShellMkdir(m_serial, m_addOnFolder);
        pushed = m_adb.Push(m_serial, pcAddOn, AddOnPath() + kSendingSuffix);
    }
    if (!pushed.Succeeded()) {
        return Abandon(pushed.FailureText());
    }
    if (!addOnGoes && AddOnInside()) {
        // The section keeps its own add-on: a copy of it travels in the new folder, while the
        // own folder stays whole until the new one has moved in.
        std::vector<std::string> line;
        for (size_t i = 0; i < kDatabaseSet.size(); ++i) {
            if (state->addOnInFolder[i]) {
                const std::string name = *m_addOnInside + m_addOnName + kDatabaseSet[i];
                Then(line, {"cp", Q(m_folder + "/" + name), Q(m_arriving + "/" + name)});
            }
        }
        // The add-on's folders inside the new one first ("sub/" of "sub/Addon.db").
        std::vector<std::string> folders;
        std::string made = m_arriving;
        for (size_t from = 0, slash; !line.empty() && (slash = m_addOnInside->find('/', from)) != std::string::npos;
             from = slash + 1) {
            made += "/" + m_addOnInside->substr(from, slash - from);
            Then(folders, {"mkdir", Q(made)});
        }
        if (!folders.empty()) {
            folders.push_back("&&");
            line.insert(line.begin(), folders.begin(), folders.end());
        }
        if (!line.empty() && !Step(line)) {
            return Abandon(m_failure);
        }
    }

    // A handheld without a databases folder gets an empty one to set aside (the folder may
    // exist already; that mkdir fails harmlessly): what is set aside marks a send under way.
    m_adb.ShellMkdir(m_serial, m_folder);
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
    if (addOnGoes && AddOnOutside() && !Step({"mv", "-f", Q(AddOnPath() + kSendingSuffix), Q(AddOnPath())})) {
        return Abandon(m_failure);
    }
    // What was set aside goes now.
    const std::optional<State> done = Read();
    return done && SettleFrom(*done, false).newInPlace;
}

bool DeviceDatabaseSwap::Abandon(const std::string& failure)
{
    const std::string reason = failure;
    const std::optional<State> state = Read();
    const bool newInPlace = state && SettleFrom(*state, false).newInPlace;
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

} // namespace drovetta
