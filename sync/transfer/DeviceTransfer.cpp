#include "sync/transfer/DeviceTransfer.h"

#include "foundation/text/BlankTrim.h"
#include "sync/device/AndroidCfg.h"
#include "sync/transfer/DeviceFileNames.h"
#include "sync/transfer/FileDigest.h"
#include "sync/transfer/FolderMerge.h"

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

// adb's words for a device file that is not there (newer and older adb).
bool NotOnDevice(const ProcessResult& pull)
{
    const std::string& said = pull.errorOutput;
    return said.find("remote object") != std::string::npos &&
           (said.find("No such file or directory") != std::string::npos ||
            said.find("does not exist") != std::string::npos);
}

// A failure line with the reason adb gave, when it gave one.
std::string WithReason(const std::string& line, const std::string& reason)
{
    return reason.empty() ? line : line + ": " + reason;
}

// The closing box's line for photos that did not reach the PC.
std::string PhotosStayed(const std::string& devImages, const std::string& failure)
{
    return "The photos in " + devImages + " did not reach the PC (" + failure +
           "): they stay on the handheld for the next GET";
}

// The closing box's line for photos that reached the PC but stay on the handheld, which holds
// other bytes under their names now.
std::string PhotosChanged(const std::string& devImages, const std::vector<std::string>& names)
{
    constexpr size_t kNamesShown = 5;
    std::string list;
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        list += (i ? ", " : "") + names[i];
    }
    if (names.size() > kNamesShown) {
        list += " and " + std::to_string(names.size() - kNamesShown) + " more";
    }
    return "The photos " + list + " in " + devImages +
           " stay on the handheld: it does not hold the same bytes as the copies that reached the PC (written "
           "again since, or still being written); the next GET gets them";
}

// The closing box's line for photos the handheld could not compare with the copies that reached
// the PC. It is said of the handheld, once an operation, however many sections and photos.
constexpr const char* kPhotosUncompared =
    "The handheld cannot compare its photos with the copies that reached the PC (neither md5sum nor md5 gives "
    "their digest there), so they stay on it: the next GET gets them again";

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

bool DeviceTransfer::SynchronizeDatabases(SendSet sending)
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
            outcome = SendToDevice(registration, sending);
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
    const std::string pcIn = m_state.DevicePaths.PC.PathIn;
    const std::string dbName = BaseNameOf(pcIn, "[PC] PathIn") + ".db";
    const fs::path pcInFolder = FolderOf(pcIn, "[PC] PathIn");
    const std::string devDb = section.PathOut + "databases/" + dbName;
    const std::string devImages = section.PathOut + "images/";
    const std::string gettingStatus = "Getting " + devDb + " from Device to " + pcIn + " on PC";

    // A send cut off here must not leave the get a database that is not the handheld's own
    // (or none while its own waits set aside).
    std::string failure;
    DeviceDatabaseSwap swap = Swap(section);
    const bool settled = section.PathIn.empty() || swap.Settle();
    if (!settled) {
        failure = swap.Failure();
    }
    m_notes.insert(m_notes.end(), swap.Notes().begin(), swap.Notes().end());
    m_ui.SetStatus(gettingStatus);

    // The section's files are pulled beside the target first and replace the earlier set
    // only when the whole set came and this section decides the get.
    fs::path staging = pcInFolder / ".device-pull";
    fs::remove_all(staging);
    fs::create_directories(staging);
    const bool pulled = settled && PullDatabaseSet(devDb, staging, failure);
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
        m_ui.SetStatus(
            WithReason(std::string("Error ") + kErrNo + " getting data file from ANDROID to " + pcIn, failure));
    }
    std::error_code ignored;
    fs::remove_all(staging, ignored);

    m_ui.SetStatus(gettingStatus);
    std::string imagesFailure;
    GetImages(devImages, imagesFailure);
    if (!imagesFailure.empty()) {
        const std::string pcImages = (m_paths.GetFromDevice() / "Images").string() + "/";
        m_ui.SetStatus(WithReason(std::string("Error ") + kErrNo + " getting data file from ANDROID to " + pcImages,
                                  imagesFailure));
    }
}

void DeviceTransfer::GetImages(const std::string& devImages, std::string& failure)
{
    // adb pulls a folder into an existing one as a folder of its own name: into an empty
    // folder first, so that these photos land beside those of earlier gets.
    const std::string& serial = m_state.TransferDeviceID;
    const fs::path staging = m_paths.GetFromDevice() / ".images-pull";
    fs::remove_all(staging);
    fs::create_directories(staging);
    const std::string folder = devImages.substr(0, devImages.find_last_not_of('/') + 1);
    const ProcessResult pulled = m_adb.Pull(serial, devImages, staging.string());
    const fs::path arrived = staging / GetFileName(folder);
    if (!pulled.Succeeded() || !fs::is_directory(arrived)) {
        fs::remove_all(staging);
        if (!pulled.Succeeded() && NotOnDevice(pulled)) {
            return;
        }
        failure = pulled.Succeeded() ? devImages + " did not arrive" : pulled.FailureText();
        // Nothing is said of photos the handheld does not say it has (one never reached has
        // said nothing).
        const DevicePathsFound there = m_adb.ShellExisting(serial, {folder});
        if (there.known && there.exists[0]) {
            m_notes.push_back(PhotosStayed(devImages, failure));
        }
        return;
    }
    // What arrived, named as on the handheld: its files with the digests of the bytes that
    // reached the PC, and its folders (each folder's own folders before it, the photo folder
    // last).
    std::vector<DeviceFileDigest> files;
    std::vector<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(arrived)) {
        const std::string onDevice = folder + "/" + fs::relative(entry.path(), arrived).generic_string();
        if (entry.is_regular_file()) {
            // A copy the PC cannot read back is not known to be there: its photo stays.
            if (const std::optional<std::string> md5 = FileMd5Hex(entry.path())) {
                files.push_back({onDevice, *md5});
            }
        } else if (entry.is_directory()) {
            folders.push_back(onDevice);
        }
    }
    std::sort(folders.rbegin(), folders.rend());
    folders.push_back(folder);
    MergeFolderInto(arrived, m_paths.GetFromDevice() / "Images");
    fs::remove_all(staging);
    // A photo leaves the handheld only while it still holds the bytes that are on the PC now: one
    // its app took, wrote again or was still writing since the pull stays, and so does its folder.
    // One it could not compare stays too; it is not named, since nothing says it changed: the
    // closing box says once that the handheld cannot compare.
    if (!files.empty()) {
        const DeviceFilesLeft left = m_adb.ShellRemoveUnchanged(serial, files);
        std::vector<std::string> names;
        bool uncompared = false;
        for (size_t i = 0; left.known && i < files.size(); ++i) {
            if (left.uncompared[i]) {
                uncompared = true;
            } else if (left.exists[i]) {
                names.push_back(files[i].path.substr(folder.size() + 1));
            }
        }
        if (!names.empty()) {
            m_notes.push_back(PhotosChanged(devImages, names));
        }
        if (uncompared && std::find(m_notes.begin(), m_notes.end(), kPhotosUncompared) == m_notes.end()) {
            m_notes.push_back(kPhotosUncompared);
        }
    }
    m_adb.ShellRemoveEmptyFolders(serial, folders);
}

bool DeviceTransfer::PullDatabaseSet(const std::string& devDb, const fs::path& staging, std::string& failure)
{
    const std::string& serial = m_state.TransferDeviceID;
    const std::string dbName = GetFileName(devDb);
    // A journal file holds committed transactions not yet in the database: one the handheld
    // has that does not arrive whole fails the get. Only adb's "no such file" says it has none.
    for (const char* suffix : {"-shm", "-wal", "-journal"}) {
        const ProcessResult pull = m_adb.Pull(serial, devDb + suffix, staging.string());
        if (!pull.Succeeded() && !NotOnDevice(pull) && failure.empty()) {
            failure = pull.FailureText();
        } else if (pull.Succeeded() && !fs::is_regular_file(staging / (dbName + suffix)) && failure.empty()) {
            failure = devDb + suffix + " did not arrive";
        }
    }
    const ProcessResult pull = m_adb.Pull(serial, devDb, staging.string());
    if (!pull.Succeeded() || !fs::is_regular_file(staging / dbName)) {
        failure = pull.FailureText();
        return false;
    }
    return failure.empty();
}

DeviceDatabaseSwap DeviceTransfer::Swap(const DevicePathSet& section)
{
    const std::string& addOn = m_state.DevicePaths.PC.PathAddonOut;
    return DeviceDatabaseSwap(m_adb, m_ui, m_state.TransferDeviceID, section,
                              addOn.empty() ? std::string() : GetFileName(addOn));
}

DeviceTransfer::Outcome DeviceTransfer::SendToDevice(DeviceRegistration registration, SendSet sending)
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
        std::vector<const DevicePathSet*> sections;
        std::vector<DeviceDatabaseSwap> swaps;
        for (const DevicePathSet* section : {&m_state.DevicePaths.Device, &m_state.DevicePaths.Device11}) {
            if (!section->PathIn.empty()) {
                sections.push_back(section);
                swaps.push_back(Swap(*section));
            }
        }
        m_failure.clear();
        // Every question of the send is asked of each section before anything moves (where
        // its add-on lies once made, what it holds): a handheld that cannot answer one for
        // one section keeps every section as it is.
        bool located = true;
        for (DeviceDatabaseSwap& swap : swaps) {
            if (located && !swap.Prepare()) {
                m_failure = swap.Failure();
                located = false;
            }
        }
        bool allSent = located;
        for (size_t i = 0; located && i < sections.size(); ++i) {
            allSent = SendSection(*sections[i], swaps[i], sending) && allSent;
        }
        if (!sections.empty() && allSent) {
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

bool DeviceTransfer::SendSection(const DevicePathSet& section, DeviceDatabaseSwap& swap, SendSet sending)
{
    const std::string& serial = m_state.TransferDeviceID;
    const DevicePathSet& pc = m_state.DevicePaths.PC;
    const std::string dbName = BaseNameOf(pc.PathOut, "[PC] PathOut") + ".db";
    const std::string devDb = section.PathIn + "databases/" + dbName;

    m_ui.SetStatus("Sending " + pc.PathOut + " from PC to " + devDb + " on Android ...");
    // The add-on database exists only for the salesmen who get one.
    const bool addOn = sending == SendSet::All && !pc.PathAddonOut.empty() && fs::exists(pc.PathAddonOut);
    bool sent = swap.Send(pc.PathOut, dbName, addOn ? pc.PathAddonOut : std::string());
    if (!sent && m_failure.empty()) {
        m_failure = swap.Failure();
    }
    m_notes.insert(m_notes.end(), swap.Notes().begin(), swap.Notes().end());
    const bool databaseSent = sent;
    if (sending == SendSet::DatabaseAlone) {
        return sent;
    }
    if (fs::is_regular_file(pc.PathPromoOut)) {
        m_ui.SetStatus("Sending " + pc.PathPromoOut + " from PC to " + section.PathPromoOut + " on Android ...");
        m_adb.ShellRemove(serial, section.PathPromoOut);
        sent = Decides(m_adb.Push(serial, pc.PathPromoOut, section.PathPromoOut)) && sent;
    }
    // With the new database the handheld's photos are cleared, but only those the PC holds.
    const std::string devImages = section.PathIn + "images/";
    std::string imagesFailure;
    if (databaseSent) {
        GetImages(devImages, imagesFailure);
    }
    if (!imagesFailure.empty()) {
        m_ui.SetStatus("The photos in " + devImages + " could not be got to the PC: " + imagesFailure);
    }
    if (fs::is_regular_file(pc.PathCatalogOut)) {
        m_ui.SetStatus("Sending " + pc.PathCatalogOut + " from PC to " + section.PathCatalogOut + " on Android ...");
        m_adb.ShellRemove(serial, section.PathCatalogOut);
        sent = Decides(m_adb.Push(serial, pc.PathCatalogOut, section.PathCatalogOut)) && sent;
    }
    return sent;
}

bool DeviceTransfer::Decides(const ProcessResult& result)
{
    if (!result.Succeeded() && m_failure.empty()) {
        m_failure = result.FailureText();
    }
    return result.Succeeded();
}

} // namespace drovetta
