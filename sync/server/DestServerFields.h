#pragma once

#include <string>

namespace drovetta {

// The four back-end boxes of the server settings dialog and of the settings pane, as typed.
struct DestServerFields {
    std::string server;
    std::string database;
    std::string userId;
    std::string password;    // plain text
    std::string driver = {}; // the unixODBC driver chosen ([DestDriver] driver); empty keeps the file's
};

} // namespace drovetta
