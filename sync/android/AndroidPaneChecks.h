#pragma once

#include "sync/EngineState.h"
#include "sync/MainForm.h"

#include <filesystem>

#include <optional>
#include <string>

namespace drovetta {

// The input checks the GET and SEND commands make before they touch anything. Each returns
// the status text of the first check that fails, or nothing when every input is there.
// "Empty" means empty after trimming blanks.

// The four location codes, the service address and, when the proxy is switched on, its
// address. `proxyMessage` differs between the two commands.
std::optional<std::string> CheckProfileInputs(const MainForm& form, const std::string& proxyMessage);

// SEND: the salesman code first, then the profile, then the date range (both dates there,
// the end not before the begin, at most 2 whole weeks between them).
std::optional<std::string> CheckSendInputs(const MainForm& form);

// Reads the device path settings of `androidCfg` into `state` (as entering Android mode
// does), then names what a send cannot go without: the file itself, the [PC] PathOut
// database file and a device section's PathIn. Nothing when all are there.
std::optional<std::string> LoadSendDevicePaths(EngineState& state, const std::filesystem::path& androidCfg);

// The trimmed, upper-cased text: how salesman codes and device serials are compared.
std::string TrimmedUpper(const std::string& text);

} // namespace drovetta
