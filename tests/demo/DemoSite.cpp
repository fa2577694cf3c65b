#include "tests/demo/DemoSite.h"

#include "console/startup/ProgramAppVersion.h"
#include "devicedb/DeviceDatabase.h"
#include "foundation/core/AppPaths.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/StoredPassword.h"
#include "schema/Catalogue.h"
#include "schema/DemoOutput.h"
#include "schema/DeviceTemplates.h"
#include "sync/device/DeviceCipherSettings.h"
#include "tests/fixtures/fake_adb/FakeAdbHome.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace drovetta::test {

namespace fs = std::filesystem;

namespace {

const Catalogue& DemoCatalogue()
{
    static const Catalogue catalogue = [] {
        std::string error;
        auto loaded = Catalogue::LoadDefault(error);
        if (!loaded) {
            throw std::runtime_error(error);
        }
        return std::move(*loaded);
    }();
    return catalogue;
}

void Check(const DeviceDbStatus& status, const std::string& what)
{
    if (!status) {
        throw std::runtime_error(what + ": " + status.Text());
    }
}

void Write(const fs::path& file, const std::string& section, const std::string& key, const std::string& value)
{
    if (!IniFile::Write(file, section, key, value)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void WriteSettingIni(const fs::path& ini, const DemoSite::Options& options)
{
    // It holds the back-end login: only its owner reads it.
    fs::remove(ini);
    std::ofstream(ini).close();
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    const auto& login = options.login;
    Write(ini, "DestDriver", "driver", login.driver);
    Write(ini, "DestSvrPath", "spath", login.server);
    Write(ini, "DestDbName", "db", login.database);
    Write(ini, "DestUserID", "id", login.user);
    Write(ini, "DestPasswd", "pass", StoredPassword(login.password, ini));
    // Not the first run: the demo's console user logs in.
    for (const char* key : {"ss", "clumo", "senc", "genc"}) {
        Write(ini, "StatSec", key, "1");
    }
    Write(ini, "Drovetta", "AdbProgram", options.adbProgram.string());
    Write(ini, "Drovetta", "AdbTimeoutSeconds", "30");
}

void WriteAndroidCfg(const fs::path& cfg, const fs::path& work)
{
    fs::remove(cfg);
    for (const auto& [section, root] : {std::pair<std::string, std::string>{"Device", DemoSite::kDeviceRoot},
                                        std::pair<std::string, std::string>{"Device11", DemoSite::kDeviceRoot11}}) {
        Write(cfg, section, "PathOut", root);
        Write(cfg, section, "PathIn", root);
        Write(cfg, section, "PathCatalogOut", root + "catalog/");
        Write(cfg, section, "PathPromoOut", root + "promo/");
        Write(cfg, section, "PathAddonOut", root + "addon/");
    }
    Write(cfg, "PC", "PathOut", (work / "SendToDevice" / "LumoDROID.DB").string());
    Write(cfg, "PC", "PathIn", (work / "GetFromDevice" / "LumoDroid.db").string());
    Write(cfg, "PC", "PathCatalogOut", (work / "SendToDevice" / "Catalog.zip").string());
    Write(cfg, "PC", "PathPromoOut", (work / "SendToDevice" / "Promo.zip").string());
    Write(cfg, "PC", "PathAddonOut", (work / "SendToDeviceAddOn" / "Lumodroidaddson.DB").string());
}

void WriteServiceTables(const DemoDataset& data, const fs::path& folder)
{
    fs::remove_all(folder);
    for (const auto& salesman : data.Salesmen()) {
        const fs::path own = folder / salesman.code;
        fs::create_directories(own);
        for (const auto& [table, json] : DemoOutput::ServiceAnswers(data, salesman.code)) {
            std::ofstream(own / (table + ".json"), std::ios::binary) << json;
        }
    }
}

// One attached handheld per salesman, its serial the salesman's registered device, holding
// the salesman's database where a get pulls it from.
void MakeHandhelds(const DemoDataset& data, const fs::path& home, const CipherSettings& cipher)
{
    FakeAdbHome adb(home);
    for (const auto& salesman : data.Salesmen()) {
        const fs::path storage = adb.AddDevice(salesman.deviceId);
        const fs::path file =
            adb.DeviceFile(salesman.deviceId, std::string(DemoSite::kDeviceRoot11) + "databases/LumoDroid.db");
        fs::create_directories(file.parent_path());
        Check(DeviceTemplates::CreateGetSide(DemoCatalogue(), file, cipher), "handheld of " + salesman.code);
        DeviceDatabase db;
        Check(db.OpenCipher(file, cipher), "handheld of " + salesman.code);
        Check(DemoOutput::FillDevice(data, db, TablePlace::Device, salesman.code), "handheld of " + salesman.code);
    }
}

} // namespace

DemoSite::DemoSite(fs::path folder) : m_folder(std::move(folder)) {}

DemoDataset DemoSite::Data(const DemoDay& day)
{
    DemoSize size;
    size.today = day;
    return DemoData::Generate(DemoCatalogue(), size, DemoLocation{}, VersionNumber());
}

int DemoSite::VersionNumber()
{
    return ProgramAppVersion().Number().value_or(100);
}

void DemoSite::Make(const Options& options, std::ostream& out)
{
    const DemoSite site(options.folder);
    fs::create_directories(options.folder);
    fs::permissions(options.folder, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(site.ProgramFolder());
    fs::create_directories(site.WorkFolder());

    const AppPaths paths(site.ProgramFolder(), site.WorkFolder(), options.folder / "lumo" / "Config.ini");
    WriteSettingIni(paths.SettingIni(), options);
    WriteAndroidCfg(paths.AndroidCfg(), site.WorkFolder());
    if (!options.images.empty()) {
        fs::remove_all(paths.ImagesFolder());
        fs::copy(options.images, paths.ImagesFolder(), fs::copy_options::recursive);
    }
    const CipherSettings cipher = LoadCipherSettings(paths.SettingIni());
    Check(DeviceTemplates::CreateInWorkFolder(DemoCatalogue(), paths, cipher), "device templates");

    const DemoDataset data = Data(options.day);
    WriteServiceTables(data, site.ServiceTables());
    MakeHandhelds(data, site.AdbHome(), cipher);

    out << "console login:  user " << kConsoleUser << ", password " << kConsolePassword << "\n"
        << "program folder: " << site.ProgramFolder().string() << "\n"
        << "work folder:    " << site.WorkFolder().string() << "\n";
    // adb lists the handhelds by serial; the console's poll takes the last one listed.
    std::string shown;
    for (const auto& salesman : data.Salesmen()) {
        shown = std::max(shown, salesman.deviceId);
    }
    for (const auto& salesman : data.Salesmen()) {
        out << "salesman " << salesman.code << " (type " << salesman.type << "): handheld " << salesman.deviceId
            << (salesman.deviceId == shown ? "  <- the handheld the console shows" : "") << "\n";
    }
}

} // namespace drovetta::test
