#pragma once

#include "tests/android/AndroidRunSite.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace drovetta::test {

inline constexpr const char* kFinish = "***************** Process finish.. *****************";
inline constexpr const char* kSyncFailed = "*** Synchronizing process failed. Please try again.. ***";

// The SEND of the Android pane, answered Yes unless told otherwise.
class AndroidSendSite : public AndroidRunSite {
protected:
    void Send(MsgAnswer answer = MsgAnswer::Yes)
    {
        ui.AnswerNext(answer);
        ops->btnSendANDR_Click();
    }
    std::filesystem::path PushedDatabase() const
    {
        return fake.DeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDROID.db");
    }
    // Nothing reached the web service, the device or the stamps.
    void ExpectNothingDone()
    {
        EXPECT_TRUE(sim.Requests().empty());
        EXPECT_TRUE(DeviceCommands().empty());
        EXPECT_EQ(Stamp("LastSyncSendDT"), "");
        EXPECT_FALSE(std::filesystem::exists(PushedDatabase()));
    }
};

} // namespace drovetta::test
