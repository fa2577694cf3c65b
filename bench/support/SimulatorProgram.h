#pragma once

#include "tests/fixtures/websim/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace drovetta::bench {

// The web-service simulator as a program of its own, so that its memory and work are not
// counted in the bench's process; ended when the object goes. Its output goes to
// websim.out and websim.err in `folder`; the first line of the output is the service URL.
class SimulatorProgram {
public:
    // `arguments` follow the program name. Throws std::runtime_error when it does not start.
    SimulatorProgram(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

    const std::string& Url() const { return m_url; }

private:
    test::ChildProcess m_process;
    std::string m_url;
};

} // namespace drovetta::bench
