#pragma once

#include "tests/fixtures/pg/TestDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kestrune::test {

struct Box {
    std::string text;
    int style = 0;
    std::string title;
    bool operator==(const Box&) const = default;
};

inline void PrintTo(const Box& box, std::ostream* out)
{
    *out << "{\"" << box.text << "\", " << box.style << ", \"" << box.title << "\"}";
}

// Collects message boxes in order; handed to the library as the callback context.
struct BoxRecorder {
    std::vector<Box> boxes;
    static void Record(void* context, const char* text, int style, const char* title)
    {
        static_cast<BoxRecorder*>(context)->boxes.push_back({text, style, title});
    }
};

inline std::filesystem::path ScratchFolder(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(std::getenv("DROVETTA_TEST_SCRATCH")) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::filesystem::path ConfigFile()
{
    return std::getenv("KESTRUNE_CONFIG");
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The script cipher written out independently of the library: byte p (from 1) XOR key byte
// (p mod L) + 1.
inline std::string Encipher(std::string bytes, const std::string& key)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ key[(i + 1) % key.size()]);
    }
    return bytes;
}

// A configuration file that points the installer at `db` (PostgreSQL) with the given login.
inline void WriteConfig(const drovetta::test::TestDatabase& db, const std::string& password,
                        const std::string& extra = {})
{
    using drovetta::test::TestDatabase;
    WriteBytes(ConfigFile(), "[Connection]\r\nServer=" + TestDatabase::Host() + ":" + TestDatabase::Port() +
                                 "\r\nDatabase=" + db.Name() + "\r\nUserID=" + TestDatabase::User() + "\r\nPassword=" +
                                 password + "\r\nDriver=" + TestDatabase::OdbcDriver() + "\r\n" + extra);
}

// The version table with one row.
inline void ResetVersionTable(const drovetta::test::TestDatabase& db, const std::string& server,
                              const std::string& handheld)
{
    db.Exec("drop table if exists SY100000; create table SY100000 (spversion varchar(10), spPDAversion varchar(10));"
            "insert into SY100000 values (" +
            server + ", " + handheld + ")");
}

constexpr const char* kAccessCode = "KTV-PW-3154";

} // namespace kestrune::test
