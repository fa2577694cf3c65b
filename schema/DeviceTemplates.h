#pragma once

#include "devicedb/CipherSettings.h"
#include "devicedb/DeviceDbStatus.h"
#include "foundation/core/AppPaths.h"
#include "schema/Catalogue.h"

#include <filesystem>

namespace drovetta {

// Empty device database files with every table of the catalogue, ready for the send chain
// (which only deletes and inserts rows) and for tests of the get side:
//  - the main file, keyed with the device key (SQLCipher 4): every Device table and the
//    SYNCSETTING row whose tbtype is 'X';
//  - the add-on file, plain: every AddOn table;
//  - the get-side file: the main layout, keyed, as a device gives it back.
// An existing file (with its journal) is replaced.
class DeviceTemplates {
public:
    static DeviceDbStatus CreateMain(const Catalogue& catalogue, const std::filesystem::path& file,
                                     const CipherSettings& cipher);
    // Makes the main file ready to be opened with `cipher`: kept when that key opens it,
    // re-keyed when the built-in key opens it (a file made before the key was changed), made
    // anew from the default catalogue when it is missing or neither key opens it.
    static DeviceDbStatus ReadyMain(const std::filesystem::path& file, const CipherSettings& cipher);
    static DeviceDbStatus CreateAddOn(const Catalogue& catalogue, const std::filesystem::path& file);
    // Makes the add-on file ready for the send chain: kept when it is there, made anew from
    // the default catalogue when it is missing (a SEND for a salesman who gets no add-on
    // removes it).
    static DeviceDbStatus ReadyAddOn(const std::filesystem::path& file);
    static DeviceDbStatus CreateGetSide(const Catalogue& catalogue, const std::filesystem::path& file,
                                        const CipherSettings& cipher);
    // All three at their places in the work folder: SendToDevice/LumoDROID.DB,
    // SendToDeviceAddOn/Lumodroidaddson.DB, GetFromDevice/LumoDroid.db (folders made).
    static DeviceDbStatus CreateInWorkFolder(const Catalogue& catalogue, const AppPaths& paths,
                                             const CipherSettings& cipher);

    static std::filesystem::path MainFile(const AppPaths& paths);
    static std::filesystem::path AddOnFile(const AppPaths& paths);
    static std::filesystem::path GetSideFile(const AppPaths& paths);
};

} // namespace drovetta
