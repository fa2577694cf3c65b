#pragma once

#include "tests/fixtures/ui/RecordingUi.h"

#include <functional>
#include <string>

namespace drovetta::test {

// A Ui whose message pump can run a hook, as a window's timer would while adb runs, and that
// can run a hook after each status line, to act at a chosen step of an operation.
class PumpingUi : public RecordingUi {
public:
    void ProcessEvents() override
    {
        RecordingUi::ProcessEvents();
        if (OnPump) {
            OnPump();
        }
    }
    void SetStatus(const std::string& text) override
    {
        RecordingUi::SetStatus(text);
        if (OnStatus) {
            OnStatus(text);
        }
    }
    std::function<void()> OnPump;
    std::function<void(const std::string&)> OnStatus;
};

} // namespace drovetta::test
