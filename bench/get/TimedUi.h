#pragma once

#include "bench/support/BenchFigures.h"
#include "tests/fixtures/ui/RecordingUi.h"

#include <string>
#include <vector>

namespace drovetta::bench {

// A recording Ui that also notes when each status line was shown, to tell the steps of an
// operation apart.
class TimedUi : public test::RecordingUi {
public:
    struct Shown {
        std::string text;
        Clock::time_point at;
    };

    void SetStatus(const std::string& text) override
    {
        m_shown.push_back({text, Clock::now()});
        RecordingUi::SetStatus(text);
    }
    const std::vector<Shown>& Timeline() const { return m_shown; }

private:
    std::vector<Shown> m_shown;
};

} // namespace drovetta::bench
