#pragma once

#include "bench/get/DemoGetSite.h"

#include <string>
#include <utility>
#include <vector>

namespace drovetta::bench {

// The figures of one whole GET through the Android pane: confirmation, device check, adb
// pull, import chain, upload of every table to the web service, stamps.
struct PaneGet {
    // A step of the GET: from the first status line that begins with `firstStatus` to the
    // next step's.
    struct Step {
        const char* name;
        const char* firstStatus;
    };
    static const std::vector<Step>& Steps();

    // One GET of the site's handheld on a pane made afresh, as after the console has started:
    // back end connected, Android mode entered, the device found by the poll, the salesman and
    // the service typed in. Throws std::runtime_error when the GET does not finish.
    static PaneGet Measure(DemoGetSite& demo);

    double seconds = 0; // as the operator waits for it
    double paused = 0;  // of which the pane's pause after the pull
    double deriving = 0;
    long long derived = 0;
    std::vector<double> steps;                         // per Steps(), the pause left out
    std::vector<std::pair<double, std::string>> lines; // time after each status line, slowest first
    size_t uploads = 0;                                // tables sent to the web service
    long long requests = 0;                            // to the web service
    long long connections = 0;                         // back-end sessions opened

    double Work() const { return seconds - paused; }
};

} // namespace drovetta::bench
