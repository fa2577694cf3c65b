/*
 * Sets up the demo sales point the GET benchmark runs on and writes its handheld databases. The
 * constructor generates the demo data, picks a salesman and loads the cipher settings. It then
 * fills the back end, writes the fake adb and Android configuration, makes the device templates,
 * and registers the device and credentials with the fakes. MakeHandheld and DeviceHandheld then
 * supply the keyed files each run reads.
 */
#include "bench/get/DemoGetSite.h"

#include "devicedb/DeviceDatabase.h"
#include "schema/DemoOutput.h"
#include "schema/DeviceTemplates.h"
#include "sync/device/DeviceCipherSettings.h"
#include "tests/fixtures/fake_adb/AndroidSiteFiles.h"

#include <algorithm>
#include <stdexcept>

namespace drovetta::bench {

namespace fs = std::filesystem;

namespace {

DemoSalesman FirstSalesman(const DemoDataset& data)
{
    // Takes the first salesman in dataset order whose type is "3"; if there is none it throws, so
    // the constructor stops before touching the database.
    const auto found = std::find_if(data.Salesmen().begin(), data.Salesmen().end(),
                                    [](const DemoSalesman& s) { return s.type == "3"; });
    if (found == data.Salesmen().end()) {
        throw std::runtime_error("the demo has no salesman");
    }
    return *found;
}

} // namespace

// m_salesman is built from m_data in the initializer list, which needs m_data to be declared
// before it, as it is.
DemoGetSite::DemoGetSite(test::BackEndSite& site)
    : m_site(site), m_data(DemoData::Generate(site.Tables(), DemoSize{})), m_salesman(FirstSalesman(m_data)),
      m_cipher(LoadCipherSettings(site.Paths().SettingIni())),
      m_fake(site.Paths().WorkFolder().parent_path() / "fakeadb")
{
    m_site.Db().Exec(DemoOutput::PostgresInserts(m_data));
    test::WriteFakeAdbSetting(m_site.Paths());
    test::WriteAndroidDeviceCfg(m_site.Paths());
    const DeviceDbStatus made = DeviceTemplates::CreateInWorkFolder(m_site.Tables(), m_site.Paths(), m_cipher);
    if (!made) {
        throw std::runtime_error("cannot make the device templates: " + made.Text());
    }
    m_fake.AddDevice(m_salesman.deviceId);
    m_sim.ExpectCredentials(m_salesman.userId, m_salesman.password);
    m_sim.AddOperator(kOperator, kOperatorPassword);
    m_sim.SetServerTime("2026-03-05T10:00:00");
}

void DemoGetSite::MakeHandheld(const fs::path& file) const
{
    fs::create_directories(file.parent_path());
    // Any earlier file is removed so the get-side template is created from nothing; each later
    // step runs only if the one before succeeded, and the first failure's text is thrown.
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
    return m_fake.DeviceFile(m_salesman.deviceId, std::string(test::kAndroidDeviceRoot11) + "databases/LumoDroid.db");
}

} // namespace drovetta::bench
