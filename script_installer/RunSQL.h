#pragma once

#include "KestruneSettings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrune {

class ServerLink;

// Receives a message box: text, style code (as the platform sums them) and title.
using MessageHandler = std::function<void(const std::string& text, int style, const std::string& title)>;

// Installs one enciphered SQL script into the back end: connects from the configuration file,
// deciphers the script and cuts it into batches, then runs the batch the client names, each
// call in a transaction of its own, with the script version checks against SY100000. Every
// failure is reported through the message handler and a False result.
class RunSQL {
public:
    static constexpr const char* kDefaultTitle = "Kestrune";

    // `configFile` is the configuration file (the installer's Config.ini).
    explicit RunSQL(std::filesystem::path configFile);
    ~RunSQL();
    RunSQL(const RunSQL&) = delete;
    RunSQL& operator=(const RunSQL&) = delete;

    void SetMessageHandler(MessageHandler handler);

    const std::string& FileNM() const { return m_fileNM; }
    void SetFileNM(std::string value) { m_fileNM = std::move(value); }
    void SetKeyCode(std::string value) { m_keyCode = std::move(value); }
    std::string gByteNumber() const { return std::to_string(m_gByteNumber); }
    // False (the number unchanged) for a text that is not a 32-bit number.
    bool SetgByteNumber(const std::string& value);
    std::string gByteTotal() const { return std::to_string(m_gByteTotal); }

    bool ConnectSQL(const std::string& xDatabase = {});
    bool ReadSQLFile(const std::string& mPassword);
    bool ExecuteSQL();

private:
    std::string GetIniString(const std::string& section, const std::string& key, const std::string& defaultValue,
                             const std::filesystem::path& file) const;
    std::string Find_field_value(const std::string& sql, int index);
    bool OpenServerConnection(int mode, const std::string& xDatabase);
    bool DecryptScriptFile(const std::string& key, const std::string& source, const std::string& target);
    bool CheckSPVersion(const std::string& newVersion);
    bool CheckSPPDAVersion(const std::string& newVersion);
    bool CheckVersion(bool server, const std::string& newVersion);

    // Kept from the older digit cipher; nothing calls them.
    bool DecryptDigits(int mode, const std::string& text, std::string& result);
    std::string DecodeShifted(const std::string& text);
    std::int32_t HashKey(const std::string& s) const;

    // Every removal of the plain file before the script has installed whole (after a batch, a
    // failed or refused batch, a refused client, the next read, the object released): it goes,
    // and the enciphered script, which it never replaced, can be read and run again.
    void DropPlainFile();
    // Once every batch of the script has committed: neither the plain nor the enciphered script
    // is kept.
    void DeleteScriptFiles();
    void Message(const std::string& text, int style, const std::string& title = kDefaultTitle);
    KestruneSettings Settings() const;

    std::filesystem::path m_configFile;
    MessageHandler m_messageHandler;
    std::unique_ptr<ServerLink> m_conn;
    std::string m_fileNM;
    std::string m_keyCode;
    std::string m_plainFile;    // the deciphered script that ReadSQLFile wrote, until removed
    std::string m_cipheredFile; // the script as sent, kept until every batch of it has committed
    std::int32_t m_gByteNumber = 0;
    std::int32_t m_gByteTotal = 0;
    std::vector<std::string> m_batches;
    std::vector<bool> m_committed; // per batch: committed, or nothing to run
};

} // namespace kestrune
