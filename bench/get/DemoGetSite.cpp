#include "bench/get/DemoGetSite.h"

#include "devicedb/DeviceDatabase.h"
#include "foundation/settings/IniFile.h"
#include "schema/DemoOutput.h"
#include "schema/DeviceTemplates.h"
#include "sync/device/DeviceCipherSettings.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace drovetta::bench {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDeviceRoot = "/sdcard/Lumo/";
constexpr const char* kDeviceRoot11 = "/sdcard/Android/data/com.lumo.droid/files/";

DemoSalesman FirstSalesman(const DemoDataset& data)
{
    const auto found = std::find_if(data.Salesmen().begin(), data.Salesmen().end(),
                                    [](const DemoSalesman& s) { return s.type == "3"; });
    if (found == data.Salesmen().end()) {
        throw std::runtime_error("the demo has no salesman");
    }
    return *found;
}

} // namespace

DemoGetSite::DemoGetSite(test::BackEndSite& site)
    : m_site(site), m_data(DemoData::Generate(site.Tables(), DemoSize{})), m_salesman(FirstSalesman(m_data)),
      m_cipher(LoadCipherSettings(site.Paths().SettingIni())),
      m_fake(site.Paths().WorkFolder().parent_path() / "fakeadb")
{
    m_site.Db().Exec(DemoOutput::PostgresInserts(m_data));
    WriteSettings();
    const DeviceDbStatus made = DeviceTemplates::CreateInWorkFolder(m_site.Tables(), m_site.Paths(), m_cipher);
    if (!made) {
        throw std::runtime_error("cannot make the device templates: " + made.Text());
    }
    m_fake.AddDevice(m_salesman.deviceId);
    m_sim.ExpectCredentials(m_salesman.userId, m_salesman.password);
    m_sim.AddOperator(kOperator, kOperatorPassword);
    m_sim.SetServerTime("2026-03-05T10:00:00");
}

void DemoGetSite::WriteSettings() const
{
    const auto ini = m_site.Paths().SettingIni();
    IniFile::Write(ini, "Drovetta", "AdbProgram", test::FakeAdbHome::Program().string());
    IniFile::Write(ini, "Drovetta", "AdbTimeoutSeconds", "20");
    const auto cfg = m_site.Paths().AndroidCfg();
    const auto work = m_site.Paths().WorkFolder();
    for (const auto& [section, root] :
         {std::pair<std::string, std::string>{"Device", kDeviceRoot}, {"Device11", kDeviceRoot11}}) {
        IniFile::Write(cfg, section, "PathOut", root);
        IniFile::Write(cfg, section, "PathIn", root);
        IniFile::Write(cfg, section, "PathCatalogOut", root + "catalog/");
        IniFile::Write(cfg, section, "PathPromoOut", root + "promo/");
        IniFile::Write(cfg, section, "PathAddonOut", root + "addon/");
    }
    IniFile::Write(cfg, "PC", "PathOut", (work / "SendToDevice" / "LumoDROID.DB").string());
    IniFile::Write(cfg, "PC", "PathIn", (work / "GetFromDevice" / "LumoDroid.db").string());
    IniFile::Write(cfg, "PC", "PathCatalogOut", (work / "SendToDevice" / "Catalog.zip").string());
    IniFile::Write(cfg, "PC", "PathPromoOut", (work / "SendToDevice" / "Promo.zip").string());
    IniFile::Write(cfg, "PC", "PathAddonOut", (work / "SendToDeviceAddOn" / "Lumodroidaddson.DB").string());
}

void DemoGetSite::MakeHandheld(const fs::path& file) const
{
    fs::create_directories(file.parent_path());
    fs::remove(file);
    DeviceDbStatus status = DeviceTemplates::CreateGetSide(m_site.Tables(), file, m_cipher);
    DeviceDatabase db;
    if (status) {
        status = db.OpenCipher(file, m_cipher);
    }
    if (status) {
        status = DemoOutput::FillDevice(m_data, db, TablePlace::Device, m_salesman.code);
    }
    if (!status) {
        throw std::runtime_error("cannot make the demo handheld: " + status.Text());
    }
}

fs::path DemoGetSite::DeviceHandheld() const
{
    return m_fake.DeviceFile(m_salesman.deviceId, std::string(kDeviceRoot11) + "databases/LumoDroid.db");
}

} // namespace drovetta::bench
