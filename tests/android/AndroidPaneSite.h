#pragma once

#include "foundation/settings/IniFile.h"
#include "sync/EngineState.h"
#include "sync/PlainMainForm.h"
#include "sync/android/AndroidPaneOperations.h"
#include "sync/backend/BackEnd.h"
#include "tests/adb/PumpingUi.h"
#include "tests/fixtures/backend/BackEndSite.h"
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
    static constexpr const char* kDeviceRoot = "/sdcard/Lumo/";
    static constexpr const char* kDeviceRoot11 = "/sdcard/Android/data/com.lumo.droid/files/";

    AndroidPaneSite()
        : site(SiteName()), fake(site.Paths().WorkFolder().parent_path() / "fakeadb"), backEnd(state, ui, site.Paths())
    {
        const auto ini = site.Paths().SettingIni();
        IniFile::Write(ini, "Drovetta", "AdbProgram", FakeAdbHome::Program().string());
        IniFile::Write(ini, "Drovetta", "AdbTimeoutSeconds", "20");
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

    void WriteAndroidCfg() const
    {
        const auto cfg = site.Paths().AndroidCfg();
        const auto work = site.Paths().WorkFolder();
        for (const auto& [section, root] : {std::pair<std::string, std::string>{"Device", kDeviceRoot},
                                            std::pair<std::string, std::string>{"Device11", kDeviceRoot11}}) {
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
