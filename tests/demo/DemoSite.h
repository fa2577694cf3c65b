#pragma once

#include "schema/DemoData.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace drovetta::test {

// The demo sales point, made from the demo data and the test doubles: under one folder the
// program folder (Setting.ini, Android.cfg, Images/), the work folder with the device
// database templates, the web service's table answers per salesman (for drovetta_websim
// --tables) and the fake adb's world with one attached handheld per salesman, each holding
// that salesman's database. Making it again replaces every file it makes.
class DemoSite {
public:
    struct BackEndLogin {
        std::string driver; // unixODBC driver name
        std::string server; // host:port
        std::string database;
        std::string user;
        std::string password; // plain; Setting.ini gets it enciphered
    };

    struct Options {
        std::filesystem::path folder;
        std::filesystem::path images; // the console's artwork, copied into the program folder
        std::filesystem::path adbProgram;
        BackEndLogin login;
        DemoDay day;
    };

    explicit DemoSite(std::filesystem::path folder);

    std::filesystem::path ProgramFolder() const { return m_folder / "program"; }
    std::filesystem::path WorkFolder() const { return m_folder / "work"; }
    std::filesystem::path ServiceTables() const { return m_folder / "service"; }
    std::filesystem::path AdbHome() const { return m_folder / "adb"; }

    // The console user of the demo data.
    static constexpr const char* kConsoleUser = "admin";
    static constexpr const char* kConsolePassword = "admin0001";

    // The device paths of Android.cfg: where a handheld keeps its files.
    static constexpr const char* kDeviceRoot = "/sdcard/Lumo/";
    static constexpr const char* kDeviceRoot11 = "/sdcard/Android/data/com.lumo.droid/files/";

    // The demo data of that day, as the back end, the service and the handhelds get it.
    static DemoDataset Data(const DemoDay& day);
    // The console's version number as the Version row keeps it (1.0.0 is 100).
    static int VersionNumber();

    // Writes every file; throws std::runtime_error with the reason on failure. Describes what
    // it made (salesmen, their handhelds and logins) on `out`.
    static void Make(const Options& options, std::ostream& out);

private:
    std::filesystem::path m_folder;
};

} // namespace drovetta::test
