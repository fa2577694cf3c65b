#pragma once

#include "foundation/core/AppPaths.h"

#include <filesystem>
#include <string>
#include <utility>

namespace drovetta {

// The device kinds the engine knows; only "ANDROID" is served on this platform.
inline constexpr const char* kDeviceKindAndroid = "ANDROID";
inline constexpr const char* kDeviceKindPpc = "PPC";
inline constexpr const char* kDeviceKindPalm = "PALM";

// The device database files under the work folder. One spelling each on disk.
class DeviceFiles {
public:
    explicit DeviceFiles(AppPaths paths) : m_paths(std::move(paths)) {}

    const AppPaths& Paths() const { return m_paths; }

    // Android send side: the keyed database built here and pushed to the device.
    std::filesystem::path AndroidSend() const { return m_paths.SendToDevice() / "LumoDROID.DB"; }
    // Android send side, the plain add-on database (salesmen whose STYPE is not "3").
    std::filesystem::path AndroidSendAddOn() const { return m_paths.SendToDeviceAddOn() / "Lumodroidaddson.DB"; }
    // Android get side: the keyed database pulled from the device.
    std::filesystem::path AndroidGet() const { return m_paths.GetFromDevice() / "LumoDroid.db"; }
    std::filesystem::path PpcSend() const { return m_paths.SendToDevice() / "LumoMobile.SDF"; }
    std::filesystem::path PpcGet() const { return m_paths.GetFromDevice() / "LumoMobile.SDF"; }
    // Palm stock canvas file (its table is "SFTable").
    std::filesystem::path PalmStock() const { return m_paths.SendToDevice() / "Produk.mdb"; }
    // Palm get side: one file a table ("Orders" -> Orders.MDB).
    std::filesystem::path PalmGet(const std::string& tableFile) const
    {
        return m_paths.GetFromDevice() / (tableFile + ".MDB");
    }

    // The send-side file of a device kind, empty for a kind with none.
    std::filesystem::path SendFile(const std::string& kind) const;

private:
    AppPaths m_paths;
};

} // namespace drovetta
