#include "sync/transfer/DeviceTransfer.h"

#include "foundation/text/BlankTrim.h"
#include "sync/device/AndroidCfg.h"
#include "sync/transfer/DeviceFileNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace drovetta {

namespace {

// The Android road has no error number of its own; the lines show it as " 0".
constexpr const char* kErrNo = " 0";

// The database file and the companion files SQLite keeps beside it. They travel as one set:
// a journal left from another database would be replayed into this one.
constexpr std::array<const char*, 4> kDatabaseSet{"", "-shm", "-wal", "-journal"};

// A database pushed to the handheld arrives under this suffix first (the databases folder
// as a whole, the add-on as a file) and takes its name only once it is whole, so a failed
// push never replaces what the handheld had.
constexpr const char* kSendingSuffix = ".sending";
// What a send replaces waits under this suffix until everything new is in place.
constexpr const char* kReplacedSuffix = ".replaced";

// A failure line with the reason adb gave, when it gave one.
std::string WithReason(const std::string& line, const std::string& reason)
{
    return reason.empty() ? line : line + ": " + reason;
}

std::string BaseNameOf(const std::string& pcPath, const char* setting)
{
    std::optional<std::string> base = GetFileBaseName(GetFileName(pcPath));
    if (!base) {
        throw std::invalid_argument(std::string("Invalid procedure call or argument: the file name of Android.cfg ") +
                                    setting + " has no extension (\"" + pcPath + "\")");
    }
    return *base;
}

std::string FolderOf(const std::string& pcPath, const char* setting)
{
    std::optional<std::string> folder = GetFolderName(pcPath);
    if (!folder) {
        throw std::invalid_argument(std::string("Invalid procedure call or argument: Android.cfg ") + setting +
                                    " names no folder (\"" + pcPath + "\")");
    }
    return *folder;
}

// The name the pulled database is kept under on the PC: adb keeps the device's name, which
// the Windows file system took for [PC] PathIn whatever its case; here it is given
// PathIn's spelling when the two differ only in case.
std::string LocalDatabaseName(const std::string& pcIn, const std::string& dbName)
{
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    const std::string pcName = GetFileName(pcIn);
    return lower(pcName) == lower(dbName) ? pcName : dbName;
}

} // namespace

DeviceTransfer::DeviceTransfer(EngineState& state, MainForm& form, Ui& ui, AdbClient& adb,
                               PpcUserValidation& validation, AppPaths paths)
    : m_state(state), m_form(form), m_ui(ui), m_adb(adb), m_validation(validation), m_paths(std::move(paths)),
      m_pause([](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); })
{
}

void DeviceTransfer::InitAndroidSync()
{
    m_state.DeviceCfgPath = m_paths.AndroidCfg().string();
    LoadDevicePaths(m_state);
    if (m_state.DevicePathsLoaded) {
        m_ui.SetStatus("Initialize Android Syncronization...");
    }
}

bool DeviceTransfer::SynchronizeDatabases()
{
    m_state.TransferDeviceID = TrimBlanks(m_form.fldDeviceName());
    m_ui.SetStatus("Validating user....");
    DeviceRegistration registration = m_validation.userPPCValidation(m_state.TransferDeviceID);
    // The database files must not be held open while adb replaces them.
    m_state.DeviceDb.reset();
    m_tablesSent = 0;
    m_tablesGot = 0;
    m_ui.SetStatus("");
    m_progress = 0;
    m_ui.SetProgressValue(0);
    m_ui.SetPollTimer(false);

    try {
        Outcome outcome = Outcome::Completed;
        if (m_state.TransferDirection == "Upload") {
            outcome = GetFromDevice();
        } else if (m_state.TransferDirection == "Download") {
            outcome = SendToDevice(registration);
        }
        if (outcome == Outcome::Aborted) {
            return false;
        }
    } catch (const std::exception& error) {
        m_ui.MessageBox(error.what(), MsgExclamation, "at SynchronizeDatabases");
        m_ui.SetProgressValue(0);
        m_ui.SetPollTimer(true);
        return false;
    }
    m_ui.SetProgressValue(0);
    m_ui.SetPollTimer(true);
    return true;
}

void DeviceTransfer::StepProgress()
{
    m_ui.SetProgressValue(++m_progress);
}

DeviceTransfer::Outcome DeviceTransfer::GetFromDevice()
{
    if (m_state.DeviceFileCount1 < 1) {
        return Outcome::Completed;
    }
    m_ui.SetProgressMaximum(m_state.DeviceFileCount1);
    const std::string kind = m_form.DeviceKind();
    if (kind == "PPC") {
        throw std::runtime_error("Pocket PC devices cannot be reached on this system");
    }
    if (kind == "ANDROID") {
        StepProgress();
        // Nothing of an earlier get may be taken for this one's if the pulls fail.
        const std::string& pcIn = m_state.DevicePaths.PC.PathIn;
        const fs::path pcInFolder = FolderOf(pcIn, "[PC] PathIn");
        const std::string dbName = BaseNameOf(pcIn, "[PC] PathIn") + ".db";
        fs::remove(pcIn);
        for (const char* suffix : kDatabaseSet) {
            fs::remove(pcInFolder / (dbName + suffix));
            fs::remove(pcInFolder / (LocalDatabaseName(pcIn, dbName) + suffix));
        }
        // A section that Android.cfg does not fill names no place on the device. The last
        // section it fills ([Device11] whenever set) decides the get: when its pull fails, a
        // database the older section gave is never taken in its place.
        const DevicePathSet* deciding = nullptr;
        for (const DevicePathSet* section : {&m_state.DevicePaths.Device, &m_state.DevicePaths.Device11}) {
            if (!section->PathOut.empty()) {
                deciding = section;
            }
        }
        for (const DevicePathSet* section : {&m_state.DevicePaths.Device, &m_state.DevicePaths.Device11}) {
            if (!section->PathOut.empty()) {
                GetSection(*section, section == deciding);
            }
        }
    }
    if (m_tablesGot == 0) {
        m_ui.SetStatus("No table(s) copied from Device, Transfer data aborted...");
        return Outcome::Aborted;
    }
    m_ui.SetStatus("Get " + std::to_string(m_tablesGot) + " table(s) from Device...");
    m_pause(std::chrono::milliseconds(1000));
    return Outcome::Completed;
}

void DeviceTransfer::GetSection(const DevicePathSet& section, bool deciding)
{
    const std::string& serial = m_state.TransferDeviceID;
    const std::string pcIn = m_state.DevicePaths.PC.PathIn;
    const std::string dbName = BaseNameOf(pcIn, "[PC] PathIn") + ".db";
    const fs::path pcInFolder = FolderOf(pcIn, "[PC] PathIn");
    const std::string devDb = section.PathOut + "databases/" + dbName;
    const std::string devImages = section.PathOut + "images/";
    const std::string gettingStatus = "Getting " + devDb + " from Device to " + pcIn + " on PC";

    m_ui.SetStatus(gettingStatus);

    // The section's files are pulled beside the target first and replace the earlier set
    // only when the database itself came and this section decides the get.
    fs::path staging = pcInFolder / ".device-pull";
    fs::remove_all(staging);
    fs::create_directories(staging);
    for (const char* suffix : {"-shm", "-wal", "-journal"}) {
        m_adb.Pull(serial, devDb + suffix, staging.string());
    }
    const ProcessResult pull = m_adb.Pull(serial, devDb, staging.string());
    const bool pulled = pull.Succeeded() && fs::is_regular_file(staging / dbName);
    if (pulled && deciding) {
        const std::string localName = LocalDatabaseName(pcIn, dbName);
        for (const char* suffix : kDatabaseSet) {
            fs::path pulled = staging / (dbName + suffix);
            fs::remove(pcInFolder / (localName + suffix));
            if (fs::exists(pulled)) {
                fs::rename(pulled, pcInFolder / (localName + suffix));
            }
        }
        m_tablesGot = 1;
    } else if (!pulled) {
        m_ui.SetStatus(WithReason(std::string("Error ") + kErrNo + " getting data file from ANDROID to " + pcIn,
                                  pull.FailureText()));
    }
    std::error_code ignored;
    fs::remove_all(staging, ignored);

    m_ui.SetStatus(gettingStatus);
    const std::string pcImages = (m_paths.GetFromDevice() / "Images").string() + "/";
    fs::create_directories(m_paths.GetFromDevice());
    const ProcessResult images = m_adb.Pull(serial, devImages, pcImages);
    if (images.Succeeded()) {
        // Only images that arrived on the PC are removed from the device.
        m_adb.ShellRemove(serial, devImages);
    } else {
        m_ui.SetStatus(WithReason(std::string("Error ") + kErrNo + " getting data file from ANDROID to " + pcImages,
                                  images.FailureText()));
    }
}

DeviceTransfer::Outcome DeviceTransfer::SendToDevice(DeviceRegistration registration)
{
    const std::string& deviceId = m_state.TransferDeviceID;
    if (!m_state.PPCUserValid) {
        if (registration == DeviceRegistration::NotListed || m_state.SalesCode.empty()) {
            m_ui.SetStatus("Device " + deviceId + " not listed in user database, Data Transfer Aborted...");
        } else {
            m_ui.SetStatus("Device " + deviceId + " not valid for sales code: " + TrimBlanks(m_form.txtSLSANDR()) +
                           " this device belong to sales code: " + m_state.SalesCode + ", Data Transfer Aborted...");
            m_state.SalesCode.clear();
        }
        return Outcome::Aborted;
    }
    m_ui.SetStatus("Device " + deviceId + " valid for sales code " + m_state.SalesCode + ", " +
                   "Drovetta Progress Completed...");

    if (m_state.DeviceFileCount2 < 1) {
        return Outcome::Completed;
    }
    m_ui.SetProgressMaximum(m_state.DeviceFileCount2);
    for (int pass = 1; pass <= m_state.DeviceFileCount2; ++pass) {
        StepProgress();
        if (m_form.DeviceKind() == "PPC") {
            throw std::runtime_error("Pocket PC devices cannot be reached on this system");
        }
        // Every section Android.cfg fills must receive its files: a handheld reading the
        // section that failed would go on with an old or no database.
        int served = 0;
        bool allSent = true;
        m_failure.clear();
        for (const DevicePathSet* section : {&m_state.DevicePaths.Device, &m_state.DevicePaths.Device11}) {
            if (!section->PathIn.empty()) {
                ++served;
                allSent = SendSection(*section) && allSent;
            }
        }
        if (served > 0 && allSent) {
            ++m_tablesSent;
        } else {
            m_ui.SetStatus(
                WithReason(std::string("Error ") + kErrNo + " sending database from " + "" + " to PDA", m_failure));
        }
    }
    if (m_tablesSent == 0) {
        m_ui.SetStatus("No table(s) sent to Device, Transfer data aborted...");
        return Outcome::Aborted;
    }
    m_ui.SetStatus("Send " + std::to_string(m_tablesSent) + " table(s) to Device...");
    m_pause(std::chrono::milliseconds(1000));
    return Outcome::Completed;
}

bool DeviceTransfer::SendSection(const DevicePathSet& section)
{
    const std::string& serial = m_state.TransferDeviceID;
    const DevicePathSet& pc = m_state.DevicePaths.PC;
    const std::string devDb = section.PathIn + "databases/" + BaseNameOf(pc.PathOut, "[PC] PathOut") + ".db";

    m_ui.SetStatus("Sending " + pc.PathOut + " from PC to " + devDb + " on Android ...");
    bool sent = SendDatabases(section);
    if (fs::is_regular_file(pc.PathPromoOut)) {
        m_ui.SetStatus("Sending " + pc.PathPromoOut + " from PC to " + section.PathPromoOut + " on Android ...");
        m_adb.ShellRemove(serial, section.PathPromoOut);
        sent = Decides(m_adb.Push(serial, pc.PathPromoOut, section.PathPromoOut)) && sent;
    }
    m_adb.ShellRemove(serial, section.PathIn + "images/");
    if (fs::is_regular_file(pc.PathCatalogOut)) {
        m_ui.SetStatus("Sending " + pc.PathCatalogOut + " from PC to " + section.PathCatalogOut + " on Android ...");
        m_adb.ShellRemove(serial, section.PathCatalogOut);
        sent = Decides(m_adb.Push(serial, pc.PathCatalogOut, section.PathCatalogOut)) && sent;
    }
    return sent;
}

bool DeviceTransfer::SendDatabases(const DevicePathSet& section)
{
    const std::string& serial = m_state.TransferDeviceID;
    const DevicePathSet& pc = m_state.DevicePaths.PC;
    const std::string dbName = BaseNameOf(pc.PathOut, "[PC] PathOut") + ".db";
    // The new databases folder is made beside the handheld's own and takes its place whole,
    // so the handheld keeps nothing of the old one: a database a GET would fetch again (under
    // another spelling of the name, on a storage that keeps case), journal files that would
    // be replayed into the new database. The old folder stays beside until the add-on is in
    // place too, so the handheld keeps a matching pair whatever fails.
    const std::string folder = section.PathIn + "databases";
    const std::string arriving = folder + kSendingSuffix;
    const std::string replaced = folder + kReplacedSuffix;
    std::vector<std::string> leftOver{arriving};
    const auto failed = [&](const ProcessResult& result) {
        Decides(result);
        m_adb.ShellRemoveFiles(serial, leftOver, true);
        return false;
    };

    // What a send cut off earlier may have left.
    m_adb.ShellRemoveFiles(serial, {arriving, replaced}, true);
    ProcessResult step = m_adb.Push(serial, pc.PathOut, arriving + "/" + dbName);
    if (!step.Succeeded()) {
        return failed(step);
    }
    // The add-on database exists only for the salesmen who get one; adb puts it into the
    // folder under its PC name, first under a temporary name beside the handheld's own.
    std::string addOn;
    if (!pc.PathAddonOut.empty() && !section.PathAddonOut.empty() && fs::exists(pc.PathAddonOut)) {
        m_adb.ShellMkdir(serial, section.PathAddonOut);
        addOn = section.PathAddonOut + (section.PathAddonOut.back() == '/' ? "" : "/") + GetFileName(pc.PathAddonOut);
        leftOver.push_back(addOn + kSendingSuffix);
        step = m_adb.Push(serial, pc.PathAddonOut, addOn + kSendingSuffix);
        if (!step.Succeeded()) {
            return failed(step);
        }
    }

    // Every new file arrived whole. A handheld without a databases folder gets an empty one
    // to set aside (the folder may exist already; that mkdir fails harmlessly).
    m_adb.ShellMkdir(serial, folder);
    step = m_adb.ShellMove(serial, folder, replaced);
    if (!step.Succeeded()) {
        return failed(step);
    }
    step = m_adb.ShellMove(serial, arriving, folder);
    if (!step.Succeeded()) {
        m_adb.ShellMove(serial, replaced, folder);
        return failed(step);
    }
    if (!addOn.empty()) {
        step = m_adb.ShellMove(serial, addOn + kSendingSuffix, addOn);
        if (!step.Succeeded()) {
            // The new main database must not stay with the old add-on: the old folder goes back.
            m_adb.ShellMove(serial, folder, arriving);
            m_adb.ShellMove(serial, replaced, folder);
            return failed(step);
        }
        // The journal files belong to the add-on just replaced: replayed into the new one they
        // would damage it.
        std::vector<std::string> companions;
        for (const char* suffix : kDatabaseSet) {
            if (*suffix != '\0') {
                companions.push_back(addOn + suffix);
            }
        }
        step = m_adb.ShellRemoveFiles(serial, companions);
    }
    m_adb.ShellRemoveFiles(serial, {replaced}, true);
    return Decides(step);
}

bool DeviceTransfer::Decides(const ProcessResult& result)
{
    if (!result.Succeeded() && m_failure.empty()) {
        m_failure = result.FailureText();
    }
    return result.Succeeded();
}

} // namespace drovetta
