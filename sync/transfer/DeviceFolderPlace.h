#pragma once

#include "sync/transfer/AdbClient.h"

#include <optional>
#include <string>
#include <vector>

namespace drovetta {

// A folder that "mkdir -p" of a device folder makes on its way (DeviceFolderPlace::made).
struct MadeDeviceFolder {
    // Where it lies, as DeviceFolderPlace::physical.
    std::string physical;
    // Where it lies in the other folder, as DeviceFolderPlace::inside.
    std::optional<std::string> inside;
};

// One step of a folder's way as the storage takes it (DeviceFolderPlace::steps): a name looked up
// in the folder reached so far, or "..".
struct DeviceFolderStep {
    enum class Kind {
        Name, // a folder of that name
        Made, // a name not there yet, made by "mkdir -p"
        Link, // a link, followed to where it leads
        Up,   // ".."
    };
    Kind kind = Kind::Name;
    // The name as written ("" for "..").
    std::string name;
    // The folder reached, as DeviceFolderPlace::physical.
    std::string physical;
    // Where it lies in the other folder, as DeviceFolderPlace::inside.
    std::optional<std::string> inside;
    // Where it lies in the folder that holds the other one (its parent as the storage takes it):
    // "" for that folder itself, "name/" ... below it; none outside it.
    std::optional<std::string> besideInside;
};

// Where a folder lies on the handheld once "mkdir -p" made it as written (LocateDeviceFolder).
struct DeviceFolderPlace {
    // The handheld answered every question the place needs.
    bool known = false;
    // Why it did not, or why the folder cannot be made, on one line.
    std::string failure;
    // "mkdir -p" of the folder as written would make it: no name on its way is a file, or a
    // link that leads to no folder (there mkdir -p fails).
    bool placeable = false;
    // The folder with its links followed and "//", "." and ".." taken as the device takes them,
    // without a closing "/": where the storage resolves the folder as written once the names
    // that do not exist yet were made in turn.
    std::string physical;
    // The other folder exists now.
    bool withinExists = false;
    // Where it lies in the other folder (as that folder will be once made): "" for that folder
    // itself, "sub/" for a folder below it; none when it lies outside.
    std::optional<std::string> inside;
    // The folders "mkdir -p" of the folder as written makes, in the order it makes them; a
    // folder the app opens as written is reached only through each of them.
    std::vector<MadeDeviceFolder> made;
    // Every step of the folder's way, in order ("." left out).
    std::vector<DeviceFolderStep> steps;
    // The other folder as the storage resolves it, as `physical`.
    std::string withinPhysical;
    // The other folder's last name is a link: the folder it leads to lies elsewhere.
    bool withinIsLink = false;
    // The folder that holds the other one, as the storage resolves it, and the deepest folder
    // of it that exists now (the one whose rule on letter case a folder made in it keeps).
    std::string withinParent;
    std::string withinParentFound;
};

// Asks the handheld where the device folder `folder` lies, made as "mkdir -p" makes it, and
// whether it is, or lies in, the device folder `within` (made the same way). Two spellings
// name one folder where the handheld says so: a link (/storage/emulated/0 for /sdcard), "//",
// "/./", ".." and, on a storage that ignores letter case, another case; the text alone never
// decides. Nothing is made on the handheld.
DeviceFolderPlace LocateDeviceFolder(AdbClient& adb, const std::string& serial, const std::string& folder,
                                     const std::string& within);

} // namespace drovetta
