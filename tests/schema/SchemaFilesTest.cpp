/*
 * Checks the schema files compiled into the programs: each must equal its source-tree file byte
 * for byte, and they serve the catalogue and both back-end scripts when DROVETTA_SCHEMA_DIR is
 * unset. When a folder is named there, it replaces them entirely, and a file missing from it is an
 * error rather than a fallback. SchemaDirVariable sets or clears the variable for one test and
 * restores it when it goes out of scope.
 */
#include "schema/BuiltInSchemaFiles.h"
#include "schema/Catalogue.h"
#include "schema/PostgresBackEnd.h"
#include "schema/SqlServerBackEnd.h"
#include "tests/fixtures/support/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace drovetta {
namespace {

namespace fs = std::filesystem;

// DROVETTA_SOURCE_DIR is supplied by the build.
const fs::path kSourceSchema = fs::path(DROVETTA_SOURCE_DIR) / "schema";

// Sets DROVETTA_SCHEMA_DIR (or unsets it) for one test and puts the old value back.
class SchemaDirVariable {
public:
    explicit SchemaDirVariable(const std::optional<fs::path>& folder)
    {
        if (const char* old = std::getenv("DROVETTA_SCHEMA_DIR")) {
            m_old = old;
        }
        if (folder) {
            setenv("DROVETTA_SCHEMA_DIR", folder->c_str(), 1);
        } else {
            unsetenv("DROVETTA_SCHEMA_DIR");
        }
    }
    ~SchemaDirVariable()
    {
        if (m_old) {
            setenv("DROVETTA_SCHEMA_DIR", m_old->c_str(), 1);
        } else {
            unsetenv("DROVETTA_SCHEMA_DIR");
        }
    }
    // A copy would restore the old value twice.
    SchemaDirVariable(const SchemaDirVariable&) = delete;
    SchemaDirVariable& operator=(const SchemaDirVariable&) = delete;

private:
    // Empty when the variable was unset, so the destructor unsets it rather than setting it to an
    // empty string.
    std::optional<std::string> m_old;
};

// What the programs carry is what the schema folder holds, to the byte (quotes, backslashes
// and line ends of the scripts included): a build never runs on stale files.
TEST(BuiltInSchemaFiles, AreTheSchemaFolderFilesByteForByte)
{
    for (const char* name :
         {"catalogue.txt", PostgresBackEnd::ProceduresFileName(), SqlServerBackEnd::ProceduresFileName()}) {
        const auto built = BuiltInSchemaFiles::Find(name);
        ASSERT_TRUE(built) << name;
        const std::string source = test::ReadBytes(kSourceSchema / name);
        ASSERT_FALSE(source.empty()) << name;
        EXPECT_EQ(std::string(*built), source) << name;
    }
    // A file in the schema folder but not built in, and an empty name, both find nothing.
    EXPECT_FALSE(BuiltInSchemaFiles::Find("README.md"));
    EXPECT_FALSE(BuiltInSchemaFiles::Find(""));
}

TEST(BuiltInSchemaFiles, ServeWhenNoFolderIsNamed)
{
    const SchemaDirVariable unset(std::nullopt);
    EXPECT_FALSE(Catalogue::SchemaFolder());
    std::string error;
    const auto catalogue = Catalogue::LoadDefault(error);
    ASSERT_TRUE(catalogue) << error;
    const auto fromSource = Catalogue::Load(kSourceSchema / "catalogue.txt", error);
    ASSERT_TRUE(fromSource) << error;
    ASSERT_EQ(catalogue->Tables().size(), fromSource->Tables().size());
    EXPECT_NE(catalogue->FindTable("usersDevice"), nullptr);

    const auto pg = PostgresBackEnd::Script(*catalogue, error);
    ASSERT_TRUE(pg) << error;
    // Each back-end script ends with its procedures file verbatim.
    EXPECT_TRUE(pg->ends_with(test::ReadBytes(kSourceSchema / PostgresBackEnd::ProceduresFileName())));
    const auto mssql = SqlServerBackEnd::Script(*catalogue, error);
    ASSERT_TRUE(mssql) << error;
    EXPECT_TRUE(mssql->ends_with(test::ReadBytes(kSourceSchema / SqlServerBackEnd::ProceduresFileName())));
}

// DROVETTA_SCHEMA_DIR names the folder every schema file comes from; one missing there is an
// error naming it, never quietly taken from the program.
TEST(BuiltInSchemaFiles, AFolderNamedInTheEnvironmentServesInstead)
{
    const fs::path folder = test::FreshFolder();
    test::WriteBytes(folder / "catalogue.txt", "# a site's own\ntable Only back\n    CODE text(10)\n");
    test::WriteBytes(folder / PostgresBackEnd::ProceduresFileName(), "-- the site's own procedures\n");
    const SchemaDirVariable named(folder);
    ASSERT_TRUE(Catalogue::SchemaFolder());
    EXPECT_EQ(*Catalogue::SchemaFolder(), folder);

    std::string error;
    const auto catalogue = Catalogue::LoadDefault(error);
    ASSERT_TRUE(catalogue) << error;
    ASSERT_EQ(catalogue->Tables().size(), 1u);
    EXPECT_EQ(catalogue->Tables()[0].name, "Only");
    const auto pg = PostgresBackEnd::Script(*catalogue, error);
    ASSERT_TRUE(pg) << error;
    EXPECT_TRUE(pg->ends_with("-- the site's own procedures\n"));

    // The named folder has no SQL Server procedures file, so the script fails and the error names
    // the missing path.
    EXPECT_FALSE(SqlServerBackEnd::Script(*catalogue, error));
    EXPECT_NE(error.find((folder / SqlServerBackEnd::ProceduresFileName()).string()), std::string::npos) << error;

    fs::remove(folder / "catalogue.txt");
    // With the catalogue gone from the folder, loading fails instead of taking the built-in one.
    EXPECT_FALSE(Catalogue::LoadDefault(error));
    EXPECT_NE(error.find((folder / "catalogue.txt").string()), std::string::npos) << error;
}

} // namespace
} // namespace drovetta
