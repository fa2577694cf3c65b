#pragma once

#include "foundation/core/AppPaths.h"

#include <filesystem>

namespace drovetta {

// Setting.ini [Drovetta] PromoImageFolder: the one folder promo pictures are packed from.
inline constexpr const char* kPromoImageFolderSetting = "PromoImageFolder";

// The promo picture folder: the setting's value (a relative one under the work folder), or
// "Promo" under the work folder when it is not set.
std::filesystem::path PromoImageFolder(const AppPaths& paths);

} // namespace drovetta
