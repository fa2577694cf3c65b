#pragma once

#include "foundation/core/StepStatus.h"
#include "sync/server/DestServerFields.h"

#include <filesystem>

namespace drovetta {

// Which save writes: the settings dialog also puts the next login back into its first-run
// mode; the settings pane writes the four back-end keys only.
enum class DestSaveScope { Dialog, Pane };

// Writes the back-end settings into Setting.ini, the password trimmed and enciphered with the
// settings cipher key (the code page and key come from the same file).
class DestServerConfig {
public:
    static constexpr const char* kSavedMessage = "Destination Server Configuration Updated Successfully ...";
    static constexpr const char* kFirstRunSection = "StatSec";

    // Writes, in order: DestSvrPath/spath, DestDbName/db, DestUserID/id, DestPasswd/pass and,
    // the chosen DestDriver/driver (when one is), for the dialog, StatSec ss=0, clumo=1, senc=1, genc=1, all in one
    // replacement of the file: every value is checked first (a password that could not be stored exactly, a value the
    // file cannot hold), and a refusal or a failed write leaves the file as it was. The message says why; it never
    // holds the password.
    static StepStatus Save(const std::filesystem::path& settingIni, const DestServerFields& fields,
                           DestSaveScope scope);

    // The password as it is stored: trimmed of blanks, then enciphered.
    static std::string StoredPassword(const std::filesystem::path& settingIni, const std::string& typed);
};

} // namespace drovetta
