#pragma once

#include "devicedb/CipherSettings.h"
#include "schema/DemoData.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/fake_adb/FakeAdbHome.h"
#include "tests/fixtures/websim/WebServiceSimulator.h"

#include <filesystem>
#include <string>

namespace drovetta::bench {

// The default demo sales point ready for a GET: the demo rows in the back end, Setting.ini
// naming the fake adb, Android.cfg with the device and PC paths, the device templates in the
// work folder, and the first salesman of type 3 with his handheld attached to the fake adb
// and his online user and an operator known to the web-service simulator.
class DemoGetSite {
public:
    static constexpr const char* kOperator = "op1";
    static constexpr const char* kOperatorPassword = "op-pass";

    // Throws std::runtime_error when the site cannot be made.
    explicit DemoGetSite(test::BackEndSite& site);

    // A new handheld database of the salesman's rows at `file`: a new salt, whose key no get
    // has derived yet.
    void MakeHandheld(const std::filesystem::path& file) const;
    // The handheld's database where the pane pulls it from.
    std::filesystem::path DeviceHandheld() const;

    test::BackEndSite& Site() const { return m_site; }
    const DemoSalesman& Salesman() const { return m_salesman; }
    const CipherSettings& Cipher() const { return m_cipher; }
    test::WebServiceSimulator& Simulator() { return m_sim; }

private:
    test::BackEndSite& m_site;
    DemoDataset m_data;
    DemoSalesman m_salesman;
    CipherSettings m_cipher;
    test::FakeAdbHome m_fake;
    test::WebServiceSimulator m_sim;
};

} // namespace drovetta::bench
