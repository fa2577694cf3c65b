/*
 * Checks that RawDeviceKey turns passphrase cipher settings into a raw key that fits one
 * particular keyed file. Each case first has the sqlcipher shell key a scratch file with a
 * passphrase. It then derives the raw key with ForFile, reads and writes the file through
 * DeviceDatabase with that key, and finally reads the file back through the shell with the
 * passphrase. The raw key depends on the file's own salt, so a key derived for one file must not
 * open another. When no salt can be read, or the compatibility level is not one ForFile knows, the
 * raw key stays empty.
 */
#include "devicedb/RawDeviceKey.h"
#include "devicedb/DeviceDatabase.h"

#include "tests/fixtures/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using namespace drovetta;

namespace {

// A keyed file made by the sqlcipher shell with a passphrase and its defaults.
fs::path ShellKeyedFile(const std::string& folder, const std::string& passphrase, const std::string& compatibility)
{
    // Each case passes its own folder name, so every file can keep the same name without clashing.
    const fs::path file = test::ScratchFolder(folder) / "LumoDroid.db";
    test::RunSqlShell("sqlcipher", file,
                      "PRAGMA key = '" + passphrase + "';\n" + compatibility +
                          "create table ORDERS(ORDERNO text); insert into ORDERS values ('O1'), ('O2');\n");
    return file;
}

} // namespace

TEST(RawDeviceKey, RawKeyedOpenReadsTheFileTheShellKeyedWithThePassphrase)
{
    struct Case {
        std::string passphrase;
        int compatibility;
        std::string shellPragma;
    } cases[] = {
        {CipherSettings::kDefaultDeviceKey, 4, ""},
        {"another key", 4, ""},
        {CipherSettings::kDefaultDeviceKey, 3, "PRAGMA cipher_compatibility = 3;\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path file = ShellKeyedFile("rawkey" + std::to_string(n++), c.passphrase, c.shellPragma);
        const CipherSettings passphrase(c.passphrase, c.compatibility);
        const CipherSettings raw = RawDeviceKey::ForFile(passphrase, file);
        // The raw key is a quoted hex literal: the two characters x', then 96 hex digits (48
        // bytes), then the closing quote, 99 characters in all.
        ASSERT_EQ(raw.RawKey().size(), 2 + 96 + 1u) << c.passphrase;
        EXPECT_EQ(raw.RawKey().rfind("x'", 0), 0u);

        DeviceDatabase db;
        ASSERT_TRUE(db.OpenCipher(file, raw).ok) << c.passphrase << " / " << c.compatibility;
        DeviceRecordset rs;
        ASSERT_TRUE(db.Query("select group_concat(ORDERNO) from ORDERS", rs).ok);
        EXPECT_EQ(rs.Field(0).AsText(), "O1,O2");
        // Adding a third row shows that the raw-keyed connection can change the file, not only
        // read it; the shell check below then expects a count of 3.
        ASSERT_TRUE(db.Execute("insert into ORDERS values ('O3');").ok);
        db.Close();

        // What the raw key wrote, the shell reads with the passphrase.
        EXPECT_EQ(test::RunSqlShell("sqlcipher", file,
                                    "PRAGMA key = '" + c.passphrase + "';\n" + c.shellPragma +
                                        "select count(*) from ORDERS;\n"),
                  "ok\n3\n");
    }
}

TEST(RawDeviceKey, KeyOfAnotherFileOrPassphraseDoesNotOpen)
{
    const fs::path first = ShellKeyedFile("rawother1", CipherSettings::kDefaultDeviceKey, "");
    const fs::path second = ShellKeyedFile("rawother2", CipherSettings::kDefaultDeviceKey, "");
    // Two files keyed with the same passphrase still carry different salts, and this is what makes
    // their raw keys differ.
    ASSERT_NE(RawDeviceKey::FileSalt(first), RawDeviceKey::FileSalt(second));
    const CipherSettings defaults = CipherSettings::Defaults();
    DeviceDatabase db;
    // Two mismatches both fail with code 26: the right passphrase with the other file's salt, and
    // the file's own salt with a wrong passphrase.
    EXPECT_EQ(db.OpenCipher(second, RawDeviceKey::ForFile(defaults, first)).code, 26);
    EXPECT_EQ(db.OpenCipher(first, RawDeviceKey::ForFile(CipherSettings("000000000000", 4), first)).code, 26);
    // A failed OpenCipher leaves the database closed.
    EXPECT_FALSE(db.IsOpen());
}

TEST(RawDeviceKey, WithoutASaltOrKnownDefaultsThePassphraseStays)
{
    const fs::path folder = test::ScratchFolder("rawnone");
    // A file that does not exist has no salt to read, so ForFile returns settings whose raw key is
    // empty.
    EXPECT_FALSE(RawDeviceKey::FileSalt(folder / "missing.db"));
    EXPECT_TRUE(RawDeviceKey::ForFile(CipherSettings::Defaults(), folder / "missing.db").RawKey().empty());
    const fs::path file = ShellKeyedFile("rawcompat", CipherSettings::kDefaultDeviceKey, "");
    // Compatibility 9 is not a level whose defaults ForFile knows, so even with a readable salt
    // the raw key stays empty and only the passphrase is used.
    EXPECT_TRUE(RawDeviceKey::ForFile(CipherSettings(CipherSettings::kDefaultDeviceKey, 9), file).RawKey().empty());
}
