#pragma once

#include "sync/transfer/AdbClient.h"

#include <optional>
#include <string>
#include <vector>

namespace drovetta {

// Where a send puts a section's add-on, and what it makes on the way, so that the handheld's
// app opening the add-on's folder as Android.cfg spells it finds the add-on once the send's new
// databases folder stands in place of the old one (PlanAddOnFolder). The new folder holds
// nothing of the old one: a folder on the way that lies in it is made there, empty; a link on
// the way that lies in it would be gone, and so would a way through the folder the old one, a
// link, leads to.
struct AddOnFolderPlan {
    // The handheld answered every question.
    bool known = false;
    // Why it did not, or why the send cannot place the add-on so, on one line.
    std::string failure;
    // "mkdir -p" of the folder as written fails on the handheld now (a file or a link that
    // leads nowhere in the way).
    bool unmakeable = false;
    // The send cannot keep the folder reachable as written (failure says why).
    bool refused = false;
    // The folder as the storage resolves it now (DeviceFolderPlace::physical), without a
    // closing "/": where the add-on goes when it lies outside the databases folder.
    std::string physical;
    // Where the folder lies in the new databases folder: "" that folder itself, "sub/" below
    // it; none outside it. Where the send is refused, where it lies in the old one.
    std::optional<std::string> inside;
    // The folders "mkdir -p" of the folder as written makes outside the databases folder, in
    // the order it makes them.
    std::vector<std::string> madeOutside;
    // The folders of the way that lie in the databases folder ("app", "x/y"), each of which
    // must stand in the new one.
    std::vector<std::string> wayInside;
    // The way follows a link outside the databases folder: where its target leads once the new
    // folder stands is not told by the handheld, so the send checks the folder as written then.
    bool checkAfterMove = false;
};

// Asks the handheld where the add-on's device folder `addOnFolder` lies once made as written,
// with the section's device folder `databasesFolder` replaced by a new folder; `workingNames`
// are the names of the send's own folders beside it ("databases.sending" ...), which the way
// may not pass through; `markName` is the name of the send's mark inside the new folder.
// Nothing is made on the handheld.
AddOnFolderPlan PlanAddOnFolder(AdbClient& adb, const std::string& serial, const std::string& addOnFolder,
                                const std::string& databasesFolder, const std::vector<std::string>& workingNames,
                                const std::string& markName);

} // namespace drovetta
