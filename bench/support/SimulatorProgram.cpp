#include "bench/support/SimulatorProgram.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace drovetta::bench {

SimulatorProgram::SimulatorProgram(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    const std::string out = (folder / "websim.out").string();
    // A URL left by an earlier run must not pass for this one's.
    std::filesystem::remove(out);
    std::vector<std::string> argv{DROVETTA_WEBSIM_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    m_process.Start(argv, {"", out, (folder / "websim.err").string()});
    // A large table takes it a while to load before it serves.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_url.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::getline(in, m_url);
    }
    if (m_url.empty()) {
        throw std::runtime_error("the simulator did not start");
    }
}

} // namespace drovetta::bench
