#pragma once

#include "foundation/core/AppPaths.h"
#include "foundation/settings/IniFile.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace drovetta::test {

// A loopback port nothing listens on (0 when none could be found).
inline int ClosedPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (probe >= 0) {
        close(probe);
    }
    return bound ? ntohs(address.sin_port) : 0;
}

// A program folder `name` beside `site`'s, with its settings but the back end on a closed
// port: the driver refuses the connection with a message laid out for a terminal.
inline AppPaths RefusingHome(const AppPaths& site, const std::string& name)
{
    const auto home = site.ProgramFolder().parent_path() / name;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(site.SettingIni(), home / "Setting.ini");
    const int port = ClosedPort();
    EXPECT_NE(port, 0);
    IniFile::Write(home / "Setting.ini", "DestSvrPath", "spath", "127.0.0.1:" + std::to_string(port));
    return AppPaths(home, home, home / "Config.ini");
}

// The box text holds the driver's words with one blank or one line break between them and
// none at its ends.
inline void ExpectPlainRefusal(const std::string& text)
{
    EXPECT_NE(text.find("Connection refused"), std::string::npos) << text;
    EXPECT_NE(text.find("Is the server running"), std::string::npos) << text;
    EXPECT_EQ(text.find_first_of("\t\r\v\f"), std::string::npos) << text;
    for (const char* run : {"  ", " \n", "\n ", "\n\n"}) {
        EXPECT_EQ(text.find(run), std::string::npos) << text;
    }
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), '\n');
}

} // namespace drovetta::test
