#pragma once

#include <functional>

namespace drovetta {

// One console operation at a time. The engine lets window events run while it waits (the
// download, every adb command), so without this a second click would start its operation
// inside the first and change the state the first one goes on with.
class OperationGate {
public:
    bool Busy() const { return m_busy; }

    // Runs `command` when no operation runs and returns true; while one runs, runs nothing
    // and returns false.
    bool Run(const std::function<void()>& command);

private:
    bool m_busy = false;
};

} // namespace drovetta
