#include "sync/transfer/AdbClient.h"

#include "sync/transfer/DeviceShellQuote.h"

namespace drovetta {

AdbClient::AdbClient(AdbSettings settings, Ui& ui) : m_settings(std::move(settings)), m_ui(ui) {}

ProcessResult AdbClient::StartServer()
{
    return Run({"start-server"});
}

ProcessResult AdbClient::ListDevices(const std::filesystem::path& listFile)
{
    ProcessOptions options;
    options.stdoutFile = listFile;
    return Run({"devices"}, options);
}

ProcessResult AdbClient::Pull(const std::string& serial, const std::string& devicePath, const std::string& pcPath)
{
    return RunOnDevice(serial, {"pull", devicePath, pcPath});
}

ProcessResult AdbClient::Push(const std::string& serial, const std::string& pcPath, const std::string& devicePath)
{
    return RunOnDevice(serial, {"push", pcPath, devicePath});
}

ProcessResult AdbClient::ShellMkdir(const std::string& serial, const std::string& devicePath)
{
    return RunOnDevice(serial, {"shell", "mkdir", DeviceShellQuote(devicePath)});
}

ProcessResult AdbClient::ShellRemove(const std::string& serial, const std::string& devicePath, bool contentsOnly)
{
    // The "*" stays outside the quotes so that the device's shell expands it.
    return RunOnDevice(serial, {"shell", "rm", "-r", DeviceShellQuote(devicePath) + (contentsOnly ? "*" : "")});
}

ProcessResult AdbClient::ShellRemoveFiles(const std::string& serial, const std::vector<std::string>& devicePaths,
                                          bool folders)
{
    std::vector<std::string> arguments{"shell", "rm", folders ? "-rf" : "-f"};
    for (const std::string& path : devicePaths) {
        arguments.push_back(DeviceShellQuote(path));
    }
    return RunOnDevice(serial, arguments);
}

ProcessResult AdbClient::ShellMove(const std::string& serial, const std::string& from, const std::string& to)
{
    return RunOnDevice(serial, {"shell", "mv", "-f", DeviceShellQuote(from), DeviceShellQuote(to)});
}

ProcessResult AdbClient::Run(const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    std::vector<std::string> argv{m_settings.Program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunAndWait(
        argv, m_settings.TimeoutSeconds, [this] { m_ui.ProcessEvents(); }, options);
}

ProcessResult AdbClient::RunOnDevice(const std::string& serial, const std::vector<std::string>& arguments)
{
    if (serial.empty()) {
        ProcessResult refused;
        refused.error = "no device serial to address the command to";
        return refused;
    }
    std::vector<std::string> withSerial{"-s", serial};
    withSerial.insert(withSerial.end(), arguments.begin(), arguments.end());
    return Run(withSerial);
}

} // namespace drovetta
