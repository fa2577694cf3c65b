#pragma once

#include "sync/transfer/AdbClient.h"

#include <optional>
#include <string>

namespace drovetta {

// Where a folder lies on the handheld, as the handheld resolves it (LocateDeviceFolder).
struct DeviceFolderPlace {
    // The handheld answered.
    bool known = false;
    // Why it did not, on one line.
    std::string failure;
    // The folder with its links followed and "//", "." and ".." taken as the device takes them,
    // without a closing "/"; a part that does not exist yet is taken as written.
    std::string physical;
    // The other folder exists.
    bool withinExists = false;
    // Where it lies in the other folder: "" for that folder itself, "sub/" for a folder below
    // it; none when it lies outside, or when that folder does not exist.
    std::optional<std::string> inside;
};

// Asks the handheld where the device folder `folder` lies, and whether it is, or lies in, the
// device folder `within`. Two spellings name one folder where the handheld says so: a link
// (/storage/emulated/0 for /sdcard), "//", "/./", ".." and, on a storage that ignores letter
// case, another case; the text alone never decides.
DeviceFolderPlace LocateDeviceFolder(AdbClient& adb, const std::string& serial, const std::string& folder,
                                     const std::string& within);

} // namespace drovetta
