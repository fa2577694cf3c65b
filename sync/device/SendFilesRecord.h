#pragma once

#include "foundation/core/AppPaths.h"

#include <filesystem>
#include <string>

namespace drovetta {

// Whom the files a SEND leaves in the work folder beside the device database were made for:
// the add-on database and the promotion archive stay there after the SEND, and only that
// salesman's UPDATE STOCK may push them again. A small text file in the work folder's
// SendToDevice folder holding the salesman code; the SEND forgets it before it builds the
// files and writes it once they are complete, so it never names a salesman for files that
// are not (all) his.
class SendFilesRecord {
public:
    static std::filesystem::path File(const AppPaths& paths);
    static void Forget(const AppPaths& paths);
    static void Write(const AppPaths& paths, const std::string& salesCode);
    // Whether the files were made for `salesCode` (blanks and letter case aside).
    static bool MadeFor(const AppPaths& paths, const std::string& salesCode);
};

} // namespace drovetta
