#pragma once

#include "foundation/settings/IniFile.h"
#include "sync/EngineState.h"
#include "sync/PlainMainForm.h"
#include "sync/android/AndroidPaneOperations.h"
#include "sync/backend/BackEnd.h"
#include "tests/adb/PumpingUi.h"
#include "tests/fixtures/backend/BackEndSite.h"
#include "tests/fixtures/fake_adb/AndroidSiteFiles.h"
#include "tests/fixtures/fake_adb/FakeAdbHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace drovetta::test {

// A sales point for the Android pane: its back end, the fake adb named in Setting.ini with
// one attached handheld, Android.cfg with the device and PC paths, and the pane's window.
class AndroidPaneSite : public ::testing::Test {
protected:
    static constexpr const char* kSerial = "R58M123ABC";
    static constexpr const char* kDeviceRoot = kAndroidDeviceRoot;
    static constexpr const char* kDeviceRoot11 = kAndroidDeviceRoot11;

    AndroidPaneSite()
        : site(SiteName()), fake(site.Paths().WorkFolder().parent_path() / "fakeadb"), backEnd(state, ui, site.Paths())
    {
        WriteFakeAdbSetting(site.Paths());
        WriteAndroidCfg();
        fake.AddDevice(kSerial);
        EXPECT_TRUE(backEnd.ConnectBackEnd());
        ops = std::make_unique<AndroidPaneOperations>(state, ui, form, backEnd, site.Paths());
        ops->SetTransferPause([](std::chrono::milliseconds) {});
        form.txtCompanyCD("C1");
        form.txtPlantCD("P1");
        form.txtBACD("B1");
        form.txtSalespointCD("S1");
        form.txtServiceURL("http://127.0.0.1:9/");
        ui.Clear();
    }

    static std::string SiteName()
    {
        return "and_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 24);
    }

    void WriteAndroidCfg() const { WriteAndroidDeviceCfg(site.Paths()); }

    bool Shown(const std::string& status) const { return ui.HasStatus(status); }

    BackEndSite site;
    FakeAdbHome fake;
    EngineState state;
    // Its pump runs a test's hook, as the window's events would while the engine waits.
    PumpingUi ui;
    BackEnd backEnd;
    PlainMainForm form;
    std::unique_ptr<AndroidPaneOperations> ops;
};

} // namespace drovetta::test
