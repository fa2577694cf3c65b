#include "RunSQL.h"

#include "BatchCutter.h"
#include "LegacyDecoder.h"
#include "ScriptCipher.h"
#include "ServerLink.h"
#include "VersionRule.h"

#include "foundation/core/AnsiCodec.h"
#include "foundation/settings/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace kestrune {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kIniBufferSize = 32400;
constexpr int kOkOnly = 0;
constexpr int kCritical = 16;
constexpr int kExclamation = 48;
constexpr int kInformation = 64;

// `text` less its last `count` characters (UTF-8 sequences, not bytes); false when it is shorter.
bool DropLastCharacters(const std::string& text, std::size_t count, std::string& out)
{
    std::size_t end = text.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (end == 0) {
            return false;
        }
        --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
    }
    out = text.substr(0, end);
    return true;
}

bool FileExists(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && fs::is_regular_file(fs::path(name), ec);
}

void DeleteFile(const std::string& name)
{
    std::error_code ec;
    if (FileExists(name)) {
        fs::remove(fs::path(name), ec);
    }
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(fs::path(a), fs::path(b), ec);
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The number error text of a failure: its description directly followed by its number, with
// one blank before a number that is not negative.
std::string DescriptionAndNumber(const ServerError& error)
{
    return error.description + (error.number >= 0 ? " " : "") + std::to_string(error.number);
}

} // namespace

RunSQL::RunSQL(fs::path configFile) : m_configFile(std::move(configFile)), m_conn(std::make_unique<ServerLink>()) {}

RunSQL::~RunSQL()
{
    // Released before a batch ran: the deciphered script must not outlive the object.
    try {
        DropPlainFile();
    } catch (...) {
        // Nothing may leave a destructor; the file system has had its say already.
    }
}

void RunSQL::SetMessageHandler(MessageHandler handler)
{
    m_messageHandler = std::move(handler);
}

void RunSQL::Message(const std::string& text, int style, const std::string& title)
{
    if (m_messageHandler) {
        m_messageHandler(text, style, title);
    } else {
        std::cerr << text << std::endl;
    }
}

bool RunSQL::SetgByteNumber(const std::string& value)
{
    // Takes what a conversion to a 32-bit integer takes: blanks around, a sign, a fraction
    // rounded half to even.
    const std::string text = VersionRule::Trim(value);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    std::size_t digits = i - digitsStart;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        digits += i - fractionStart;
    }
    if (digits == 0 || i != text.size() || text.size() - digitsStart > 40) {
        return false;
    }
    const long double number = std::nearbyint(std::stold(text.substr(digitsStart))) * (negative ? -1 : 1);
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    m_gByteNumber = static_cast<std::int32_t>(number);
    return true;
}

std::string RunSQL::GetIniString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                 const fs::path& file) const
{
    return drovetta::IniFile::Read(file, section, key, defaultValue, kIniBufferSize);
}

void RunSQL::DropPlainFile()
{
    // Only the plain file that ReadSQLFile wrote goes; never a file the client named otherwise
    // (the enciphered script before it was read, or any other).
    DeleteFile(std::exchange(m_plainFile, std::string()));
}

void RunSQL::DeleteScriptFiles()
{
    DeleteFile(std::exchange(m_plainFile, std::string()));
    DeleteFile(std::exchange(m_cipheredFile, std::string()));
}

KestruneSettings RunSQL::Settings() const
{
    return KestruneSettings::Read([this](const std::string& section, const std::string& key, const std::string& def) {
        return GetIniString(section, key, def, m_configFile);
    });
}

std::string RunSQL::Find_field_value(const std::string& sql, int index)
{
    std::optional<std::string> value;
    ServerError error;
    if (!m_conn->FirstRowField(sql, index, value, error)) {
        Message(DescriptionAndNumber(error), kExclamation, "At Find_field_value");
        return std::string(VersionRule::kNoRow);
    }
    return value ? *value : std::string(VersionRule::kNoRow);
}

bool RunSQL::OpenServerConnection(int /*mode*/, const std::string& /*xDatabase*/)
{
    std::error_code ec;
    if (!fs::is_regular_file(drovetta::IniFile::Resolve(m_configFile), ec)) {
        Message(m_configFile.filename().string() + " is not found at folder " + m_configFile.parent_path().string() +
                    " ",
                kCritical, "Setup");
        return false;
    }
    const KestruneSettings settings = Settings();
    m_conn = std::make_unique<ServerLink>();
    ServerError error;
    return m_conn->Open(settings, error);
}

bool RunSQL::ConnectSQL(const std::string& xDatabase)
{
    bool connected = OpenServerConnection(1, xDatabase);
    if (!connected) {
        connected = OpenServerConnection(2, xDatabase);
        if (!connected) {
            Message("Login failed..", kExclamation, "Error");
        }
    }
    return connected;
}

bool RunSQL::DecryptScriptFile(const std::string& key, const std::string& source, const std::string& target)
{
    if (VersionRule::Trim(target).empty()) {
        return false;
    }
    std::string error;
    return ScriptCipher::ApplyToFile(key, fs::path(source), fs::path(target), error);
}

bool RunSQL::ReadSQLFile(const std::string& mPassword)
{
    // The plain file of the read before goes first.
    DropPlainFile();
    if (!FileExists(m_fileNM)) {
        Message("Script file not found..", kCritical, "Setup");
        return false;
    }
    try {
        std::string stem;
        if (!DropLastCharacters(m_fileNM, 4, stem)) {
            throw std::runtime_error("Invalid script file name: " + m_fileNM);
        }
        // The deciphered script never takes the enciphered one's name, even where the script is
        // named ".SQL" itself: a run cut off before its batches (killed, a power cut) must leave
        // the script as it was sent, for the next run to install. That run replaces and removes
        // the plain file left behind.
        std::string target = stem + ".SQL";
        if (SameFile(m_fileNM, target)) {
            target = stem + ".plain.SQL";
        }
        const drovetta::AnsiCodec codec(Settings().codePage);
        if (!DecryptScriptFile(codec.ToAnsi(mPassword), m_fileNM, target)) {
            Message("Decryption failed", kExclamation, "Error");
            return false;
        }
        // The enciphered file stays until every batch has committed: a wrong password, or a
        // script that stops half way, must not cost the operator his script.
        m_cipheredFile = m_fileNM;
        m_fileNM = target;
        m_plainFile = target;
        // The batches in memory are those of the files above from here on.
        m_batches.clear();
        m_committed.clear();
        std::ifstream in(fs::path(target), std::ios::binary);
        if (!in) {
            throw std::runtime_error("Cannot read " + target);
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::vector<std::string> batches = BatchCutter::Cut(codec.ToUtf8(bytes.str()));
        m_gByteTotal += static_cast<std::int32_t>(batches.size());
        for (const std::string& batch : batches) {
            m_committed.push_back(IsBlank(batch));
        }
        m_batches = std::move(batches);
        return true;
    } catch (const std::exception& e) {
        Message(e.what(), kOkOnly);
        return false;
    }
}

bool RunSQL::CheckVersion(bool server, const std::string& newVersion)
{
    const char* column = server ? "spversion" : "spPDAversion";
    const std::string nullToZero = m_conn->IsPostgreSql() ? "coalesce" : "isnull";
    const std::string current =
        VersionRule::Trim(Find_field_value("select " + nullToZero + "(" + column + ",'0') from SY100000", 0));
    const VersionDecision decision =
        VersionRule::Decide(server ? VersionRule::Kind::Server : VersionRule::Kind::Handheld, current, newVersion);
    if (decision.record) {
        ServerError error;
        const std::string update = server ? "update SY100000 set spversion=?" : "update SY100000 set sppdaversion=?";
        if (!m_conn->Execute(update, {newVersion}, error)) {
            Message(error.description, kExclamation, server ? "On CheckSPVersion" : "On CheckSPPDAVersion");
            return false;
        }
    }
    if (!decision.message.empty()) {
        Message(decision.message, kInformation, std::string(VersionRule::kTitle));
    }
    return decision.accepted;
}

bool RunSQL::CheckSPVersion(const std::string& newVersion)
{
    return CheckVersion(true, newVersion);
}

bool RunSQL::CheckSPPDAVersion(const std::string& newVersion)
{
    return CheckVersion(false, newVersion);
}

bool RunSQL::ExecuteSQL()
{
    if (m_keyCode != Settings().accessCode) {
        // A refused client leaves no plain script behind.
        DropPlainFile();
        return false;
    }
    std::string text;
    ServerError error;
    const auto fail = [&]() {
        DropPlainFile();
        Message(text, kOkOnly);
        Message(error.description, kExclamation, "Error");
        m_conn->Rollback();
        return false;
    };
    std::size_t handled = m_batches.size(); // the batch of this call, when there is one
    try {
        if (!m_conn->Begin(error)) {
            return fail();
        }
        for (std::size_t i = 0; i < m_batches.size(); ++i) {
            if (static_cast<std::int64_t>(i) + 1 != m_gByteNumber) {
                continue;
            }
            handled = i;
            text = m_batches[i];
            if (text.find(VersionRule::kServerMarker) != std::string::npos) {
                if (!CheckSPVersion(VersionRule::Marker(text))) {
                    m_conn->Rollback();
                    DropPlainFile();
                    return false;
                }
                text = VersionRule::AfterMarker(text);
            }
            if (text.find(VersionRule::kHandheldMarker) != std::string::npos) {
                if (!CheckSPPDAVersion(VersionRule::Marker(text))) {
                    m_conn->Rollback();
                    DropPlainFile();
                    return false;
                }
                text = VersionRule::AfterMarker(text);
            }
            // A batch of blanks and line breaks does nothing on the server; it is not sent.
            if (!IsBlank(text)) {
                if (!m_conn->ExecuteBatch(text, error)) {
                    return fail();
                }
            }
        }
        // A batch that does not commit has not run.
        if (!m_conn->Commit(error)) {
            return fail();
        }
        // The script has installed whole when this batch was the last one with statements
        // still to commit; a script of blanks alone never is.
        if (handled < m_committed.size() && !m_committed[handled]) {
            m_committed[handled] = true;
            if (std::all_of(m_committed.begin(), m_committed.end(), [](bool committed) { return committed; })) {
                DeleteScriptFiles();
                return true;
            }
        }
        DropPlainFile();
        return true;
    } catch (const std::exception& e) {
        error = {e.what(), 0};
        return fail();
    }
}

bool RunSQL::DecryptDigits(int mode, const std::string& text, std::string& result)
{
    try {
        const drovetta::AnsiCodec codec(Settings().codePage);
        std::string bytes;
        if (!LegacyDecoder::DecryptDigits(mode, codec.ToAnsi(text), codec.ToAnsi(Settings().accessCode), bytes)) {
            Message("Error on Decrypt", kExclamation, "Error ...");
            result.clear();
            return false;
        }
        result = codec.ToUtf8(bytes);
        return true;
    } catch (const std::exception&) {
        Message("Error on Decrypt", kExclamation, "Error ...");
        result.clear();
        return false;
    }
}

std::string RunSQL::DecodeShifted(const std::string& text)
{
    const drovetta::AnsiCodec codec(Settings().codePage);
    return codec.ToUtf8(LegacyDecoder::DecodeShifted(codec.ToAnsi(text), codec.ToAnsi(Settings().accessCode)));
}

std::int32_t RunSQL::HashKey(const std::string& s) const
{
    return LegacyDecoder::HashKey(s);
}

} // namespace kestrune
