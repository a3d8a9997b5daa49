/*
 * Pins down, with tables of accepted and refused texts, how three parsers turn text into a 32-bit
 * number, a run of bytes, or a hive with a key path. A refusal is an empty optional, which keeps
 * it apart from a valid zero, empty byte list or empty path. No registry store is involved.
 */
#include <gtest/gtest.h>

#include "tools/vlnreg/RegData.h"
#include "tools/vlnreg/RegKeyName.h"

namespace {

TEST(RegDataTest, DwordDataIsDecimalOrHex) {
    // A leading zero does not mean octal, so "010" is ten. 4294967295 is 2^32 - 1; one more is
    // refused, not wrapped to 0, and so is text with anything left over after the digits.
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"0", 0u},
        {"1", 1u},
        {"010", 10u},
        {"4294967295", 4294967295u},
        {"0x1", 1u},
        {"0X1f", 31u},
        {"0xFFFFFFFF", 4294967295u},
        {"4294967296", std::nullopt},
        {"0x100000000", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"0x", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"0x-1", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RegData::ParseDword(text), expected) << text;
}

TEST(RegDataTest, BinaryDataIsTwoHexDigitsPerByte) {
    using Bytes = std::vector<std::uint8_t>;
    // Empty text is a valid value of zero bytes, while "abc" fails because its last digit has no
    // partner.
    const std::pair<const char*, std::optional<Bytes>> cases[] = {
        {"", Bytes{}},
        {"0a0B0c", Bytes{0x0A, 0x0B, 0x0C}},
        {"FF00", Bytes{0xFF, 0x00}},
        {"abc", std::nullopt},
        {"0g", std::nullopt},
        {"0a,0b", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(RegData::ParseHexBytes(text), expected) << text;
    }
}

TEST(RegDataTest, KeyNamesStartWithASupportedRoot) {
    using platform::RegHive;
    // Doubled and trailing backslashes vanish from the path, and a bare root gives an empty one.
    const std::tuple<const char*, RegHive, const char*> good[] = {
        {"HKLM\\SOFTWARE\\QEL", RegHive::LocalMachine, "SOFTWARE\\QEL"},
        {"hkey_local_machine\\SOFTWARE\\\\QEL\\", RegHive::LocalMachine, "SOFTWARE\\QEL"},
        {"HKCU", RegHive::CurrentUser, ""},
        {"HKEY_CURRENT_USER\\Software", RegHive::CurrentUser, "Software"},
    };
    for (const auto& [text, hive, path] : good) {
        const auto key = RegKeyName::Parse(text);
        ASSERT_TRUE(key.has_value()) << text;
        EXPECT_EQ(key->hive, hive) << text;
        EXPECT_EQ(key->path, path) << text;
    }
    // "HKLMX" shows that the root must match as a whole component, not as a prefix.
    const std::string bad[] = {"",
                               "SOFTWARE\\QEL",
                               "HKCR\\x",
                               "HKU",
                               "HKLMX\\a",
                               "\\\\host\\HKLM\\a",
                               "HKLM\\a\\" + std::string(256, 'x')};
    for (const auto& text : bad) {
        EXPECT_FALSE(RegKeyName::Parse(text).has_value()) << text;
    }
}

}  // namespace
