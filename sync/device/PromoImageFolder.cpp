#include "sync/device/PromoImageFolder.h"

#include "foundation/settings/DrovettaSetting.h"

namespace drovetta {

std::filesystem::path PromoImageFolder(const AppPaths& paths)
{
    const std::string value = DrovettaSetting(paths.SettingIni(), kPromoImageFolderSetting, "");
    if (value.empty()) {
        return paths.WorkFolder() / "Promo";
    }
    // Never the current folder: a relative value means the same place whoever starts the program.
    return paths.WorkFolder() / std::filesystem::path(value);
}

} // namespace drovetta
