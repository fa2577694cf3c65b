#include "foundation/settings/StoredPassword.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/PasswordCipher.h"
#include "foundation/settings/SettingIni.h"
#include "foundation/text/BlankTrim.h"

#include "tests/fixtures/support/Scratch.h"

#include <gtest/gtest.h>

using namespace drovetta;

namespace {

// Whether the stored form of `typed`, written into the settings file and read back the way the
// back end reads its password, gives the trimmed typed text exactly.
bool SurvivesSettingIni(const std::filesystem::path& ini, const std::string& typed)
{
    if (!IniFile::Write(ini, "DestPasswd", "pass", StoredPassword(typed, ini))) {
        return false;
    }
    SettingIni reader(ini);
    return PlainPassword(reader.ReadWriteIni("GET", "DestPasswd", "pass"), ini) == TrimBlanks(typed);
}

// `length` letters with `character` at `position` (1-based).
std::string PasswordWith(const std::string& character, size_t position, size_t length)
{
    return std::string(position - 1, 'k') + character + std::string(length - position, 'k');
}

} // namespace

TEST(StoredPassword, EveryCodePageCharacterAtEveryKeyPositionIsKeptOrRefused)
{
    const auto ini = test::FreshFolder() / "Setting.ini";
    const AnsiCodec codec;
    // Positions take different key digits: the first, the second, a middle one, the last of a
    // short password, and the last ones of the key and past its wrap.
    const std::vector<std::pair<size_t, size_t>> places = {{1, 12}, {2, 12}, {7, 12}, {12, 12}, {56, 58}, {57, 58}};
    size_t refused = 0;
    for (int byte = 1; byte < 256; ++byte) {
        const std::string character = codec.ToUtf8(std::string(1, static_cast<char>(byte)));
        for (const auto& [position, length] : places) {
            const std::string typed = PasswordWith(character, position, length);
            SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(position));
            const std::string problem = StoredPasswordProblem(typed, ini);
            EXPECT_EQ(problem.empty(), SurvivesSettingIni(ini, typed)) << problem;
            if (!problem.empty()) {
                ++refused;
                EXPECT_NE(problem.find("character " + std::to_string(position)), std::string::npos) << problem;
                EXPECT_EQ(problem.find(typed), std::string::npos);
            }
        }
    }
    // At every position one character enciphers to each of NUL, CR and LF; at either end one
    // more to a blank and one to a tab: 6 * 3 + 2 * 2.
    EXPECT_EQ(refused, 22u);
}

TEST(StoredPassword, ProblemsNameThePlaceAndNeverTheText)
{
    const auto ini = test::FreshFolder() / "Setting.ini";
    struct Case {
        std::string typed;
        std::string expected; // "" when the password can be kept
    };
    const Case cases[] = {
        {"S3cret pw", ""},
        {"  p\xC3\xA4sswort  ", ""},
        {"", ""},
        // Í + the key's second digit "3" is 256: the enciphered form begins with NUL.
        {"\xC3\x8D"
         "abc",
         "The password cannot be stored exactly: its character 1 enciphers to a form the settings "
         "would not keep. Choose another password."},
        {"  \xC3\x8D"
         "abc",
         "The password cannot be stored exactly: its character 3 enciphers to a form the settings "
         "would not keep. Choose another password."},
        {"ab\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C",
         "Password character 3 is not in code page WINDOWS-1252 and cannot be stored. Choose another password."},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", "Password character 1 is not in code page WINDOWS-1252 and cannot be stored. "
                                     "Choose another password."},
        {std::string(199, 'k'), ""},
        {std::string(200, 'k'), "A password may have at most 199 characters."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredPasswordProblem(c.typed, ini), c.expected) << c.typed;
    }
}

TEST(StoredPassword, TheCodePageSettingDecidesWhatCanBeKept)
{
    const auto ini = test::FreshFolder() / "Setting.ini";
    const std::string russian = "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C";
    EXPECT_NE(StoredPasswordProblem(russian, ini), "");
    ASSERT_TRUE(IniFile::Write(ini, "Drovetta", "CodePage", "WINDOWS-1251"));
    EXPECT_EQ(StoredPasswordProblem(russian, ini), "");
    EXPECT_TRUE(SurvivesSettingIni(ini, russian));
}
