#pragma once

#include "foundation/core/Ui.h"
#include "sync/EngineState.h"
#include "sync/backend/BackEnd.h"

#include <string>

namespace drovetta {

// Checks that `salesCode` is registered in usersDevice with `deviceId` and device kind `kind`
// and records the answer in DeviceValid, with the status line telling how it went. For kind
// "PALM" `deviceId` is first replaced by the id registered for the salesman, when there is one.
// `skip` passes the check without asking the back end. A failure shows "<n>: <description>"
// in a box and leaves DeviceValid false.
enum class DeviceCheck {
    Valid,
    NotRegistered, // told on the status line only
    Failed,        // told in a box
};
DeviceCheck ValidateSalesDevice(BackEnd& backEnd, EngineState& state, Ui& ui, const std::string& salesCode,
                                std::string& deviceId, const std::string& kind, bool skip);

} // namespace drovetta
