/*
 * Checks the form body that BuildFeedbackBody makes from the flow state, the registry, the
 * environment and the system information, and the helpers that supply its identity, OS and date
 * texts. The fixture fills those sources with fixed values; a test changes one of them, builds the
 * body and splits it back into key and Base64 pairs. Expected values are encoded with Base64Encode
 * and the digest is recomputed here with Md5Hex, so these tests pin which values go in and in what
 * order, not those two functions.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/SettingsKeys.h"
#include "maker/Base64Encode.h"
#include "maker/FatDate.h"
#include "maker/FeedbackBody.h"
#include "maker/HostAddressText.h"
#include "maker/MD5Checksum.h"
#include "platform/RegistryStore.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::RegValue;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Stands in for the lookup of OS names by id, so that the expected text shows which id was asked
// for.
std::string NameOf(int id) { return "name" + std::to_string(id); }

// "Key=Base64&Key=Base64..." split back into keys and Base64 values.
Fields SplitBody(const std::string& body) {
    Fields fields;
    std::size_t start = 0;
    // With "A=x&B=y" start goes 0, 4, 8 and the loop ends past size 7. Because of the "<=", a
    // trailing "&" yields one more, empty field and would show up in the count.
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string field = body.substr(start, end - start);
        const std::size_t equals = field.find('=');
        // Splits at the first "=", which stays with the key; later ones are Base64 padding and
        // belong to the value. In a field without "=", npos + 1 wraps to 0, so the key is empty
        // and the whole field becomes the value.
        fields.emplace_back(field.substr(0, equals + 1), field.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

std::string Md5Of259(const std::string& text) {
    // The digest covers the whole block, text and zero padding, so it differs from the MD5 of the
    // text alone. The text must not exceed 259 bytes.
    std::array<std::uint8_t, 259> block{};
    std::copy(text.begin(), text.end(), block.begin());
    // 32 hex digits and the terminating zero.
    char hex[33];
    Md5Hex(block.data(), 259, hex);
    return hex;
}

// Gives each test a complete set of sources, all in place before its body runs. The members are
// built before the constructor's body, so the registry writes land in the isolated system.
class FeedbackBodyTest : public ::testing::Test {
protected:
    FeedbackBodyTest() {
        // The first number is the platform, which is left out of the text sent: "5.1.2600".
        system.env.Set("VELUNDER_OS_VERSION", "2.5.1.2600");
        system.env.Set("VELUNDER_COUNTRY", "DE");
        // Two addresses, so that the expected digest shows that the last one is used.
        systemInfo.hostAddresses = {"10.0.0.7", "192.168.1.20"};
        systemInfo.adapters = {
            {"eth0", platform::AdapterType::Ethernet, {0, 0x0C, 0x29, 0x4F, 0x8E, 0x35}}};
        SetText(settings::kProductKey, settings::kVersion, "2.01.100");
        SetText(settings::kTechnicalDataKey, settings::kUPSModel, "BX1500");
        SetText(settings::kTechnicalDataKey, settings::kUPSSerialNumber, "SN123");
        SetText(settings::kTechnicalDataKey, settings::kUPSFirmware, "FW 1.2");
        SetText(settings::kTechnicalDataKey, settings::kUSBFirmware, "USB 3");
        // Day in bits 0 to 4, month in bits 5 to 8, years since 1980 from bit 9 up: 26 gives 2006.
        SetDword(settings::kUPSBatteryManufacture, (26u << 9) | (3u << 5) | 7u);  // 2006-03-07
        SetDword(settings::kUPSManufacture, (45u << 9) | (12u << 5) | 31u);       // 2025-12-31
        state.text = "The alarm is loud.";
        state.category = 5;
        state.contact = {"Ann", "555-0100", "ann@example.com"};
        state.contactWanted = 1;
    }

    static void SetText(const char* key, const char* name, const std::string& text) {
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .SetValue(key, name, RegValue::Sz(text));
    }
    static void SetDword(const char* name, std::uint32_t value) {
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .SetValue(settings::kTechnicalDataKey, name, RegValue::Dword(value));
    }

    testenv::IsolatedSystem system;
    testenv::FakeSystemInfo systemInfo;
    // Declared after systemInfo, so the replacement is undone before the object it points to goes
    // away.
    testenv::ScopedReplacement<platform::SystemInfo> systemInfoInstalled{systemInfo};
    FeedbackFlowState state;
};

TEST_F(FeedbackBodyTest, CarriesTheSeventeenFieldsInOrder) {
    // The identity hashes the last host address and the adapter's address joined without a
    // separator. Category 5 goes out as type 4, and DataSubmitted is 1 although the fixture leaves
    // dataConsent at its default.
    const Fields expected = {
        {"ProductName=", "OVRA"},
        {"ProductVersion=", "2.01.100"},
        {"ContactName=", "Ann"},
        {"ContactPhone=", "555-0100"},
        {"ContactEmail=", "ann@example.com"},
        {"ContactCountry=", "DE"},
        {"ContactQuorvaneID=", Md5Of259("192.168.1.2000-0C-29-4F-8E-35")},
        {"FeedbackType=", "4"},
        {"FeedbackText=", "The alarm is loud."},
        {"DataSubmitted=", "1"},
        {"ProductOS=", "name8 (5.1.2600)"},
        {"ModelName=", "BX1500"},
        {"SerialNumber=", "SN123"},
        {"FirmwareRev=", "FW 1.2"},
        {"USBFirmwareRev=", "USB 3"},
        {"BatteryReplaceDate=", "Mar-07-2006"},
        {"ManufactureDate=", "Dec-31-2025"},
    };
    Fields encoded;
    for (const auto& [key, value] : expected) encoded.emplace_back(key, Base64Encode(value));
    EXPECT_EQ(SplitBody(BuildFeedbackBody(state, NameOf)), encoded);
}

// Fields 2 to 5 are name, phone, e-mail and country. They go out empty but keep their places, and
// the identity is sent regardless.
TEST_F(FeedbackBodyTest, ContactGoesOutOnlyWhenWanted) {
    state.contactWanted = 0;
    const Fields fields = SplitBody(BuildFeedbackBody(state, NameOf));
    // Stops the test here if fields are missing, since the indexes below would run past the end.
    ASSERT_EQ(fields.size(), 17u);
    for (std::size_t i = 2; i <= 5; ++i) EXPECT_EQ(fields[i].second, "") << fields[i].first;
    EXPECT_EQ(fields[6].second, Base64Encode(Md5Of259("192.168.1.2000-0C-29-4F-8E-35")));
}

TEST_F(FeedbackBodyTest, ConsentAndCategoryAsTheServiceCountsThem) {
    struct Case {
        int consent;
        int category;
        const char* submitted;
        const char* type;
    };
    // The type sent is the category less one: 1, 4 and 6 become 0, 3 and 5.
    const Case cases[] = {{1, 1, "1", "0"}, {0, 4, "0", "3"}, {1, 6, "1", "5"}};
    for (const auto& c : cases) {
        state.dataConsent = c.consent;
        state.category = c.category;
        const Fields fields = SplitBody(BuildFeedbackBody(state, NameOf));
        EXPECT_EQ(fields[9], (std::pair<std::string, std::string>{"DataSubmitted=",
                                                                  Base64Encode(c.submitted)}));
        EXPECT_EQ(fields[7].second, Base64Encode(c.type));
    }
}

TEST_F(FeedbackBodyTest, AbsentValuesGoOutEmpty) {
    systemInfo.hostAddresses.clear();
    systemInfo.adapters.clear();
    // Takes the place of the fixture's system, so the values its constructor stored are no longer
    // found. The flow state lives in memory and keeps its contents.
    const testenv::IsolatedSystem emptyStores;
    const Fields fields = SplitBody(BuildFeedbackBody(state, NameOf));
    ASSERT_EQ(fields.size(), 17u);
    // Version, model, serial number, both firmware texts and both dates: a missing date must come
    // out empty, not as a date made from 0.
    for (std::size_t i : {1u, 11u, 12u, 13u, 14u, 15u, 16u}) {
        EXPECT_EQ(fields[i].second, "") << fields[i].first;
    }
    // No address at all: the digest of a block of zero bytes.
    EXPECT_EQ(fields[6].second, Base64Encode(Md5Of259("")));
}

TEST_F(FeedbackBodyTest, LongestTextGoesOutWhole) {
    state.text = std::string(8001, 'x');
    const Fields fields = SplitBody(BuildFeedbackBody(state, NameOf));
    // 8001 bytes are 2667 full groups of three, hence 10668 characters and no padding.
    EXPECT_EQ(fields[8].second.size(), 10668u);
    EXPECT_EQ(fields[8].second, Base64Encode(state.text));
}

// No address gives an empty text, a loopback address is taken like any other, and of several the
// last wins.
TEST(FeedbackIdentityTest, HostAddressIsTheLastIPv4OfTheOwnName) {
    testenv::FakeSystemInfo systemInfo;
    testenv::ScopedReplacement<platform::SystemInfo> installed{systemInfo};
    EXPECT_EQ(GetHostAddressText(), "");
    systemInfo.hostAddresses = {"127.0.1.1"};
    EXPECT_EQ(GetHostAddressText(), "127.0.1.1");
    systemInfo.hostAddresses = {"10.1.2.3", "172.16.0.9", "192.168.7.7"};
    EXPECT_EQ(GetHostAddressText(), "192.168.7.7");
}

TEST(FeedbackIdentityTest, OsTextByKind) {
    const platform::OsVersion xp{2, 5, 1, 2600};
    // The low 16 bits, 0x07CE, are the build 1998; the upper bytes repeat version 4 and 10.
    // Printing the whole number would give 67766222.
    const platform::OsVersion buildBeyond16Bits{1, 4, 10, 0x040A07CE};
    struct Case {
        OsKind kind;
        platform::OsVersion version;
        const char* text;
    };
    const Case cases[] = {
        {OsKind::Win2000, {2, 5, 0, 2195}, "name125 (5.0.2195)"},
        {OsKind::Win95, {1, 4, 0, 950}, "name124 (4.0.950)"},
        {OsKind::Win98, buildBeyond16Bits, "name123 (4.10.1998)"},
        {OsKind::WinMe, {1, 4, 90, 3000}, "name122 (4.90.3000)"},
        {OsKind::WinXp, xp, "name8 (5.1.2600)"},
        {OsKind::Server2003, {2, 5, 2, 3790}, "name399 (5.2.3790)"},
        {OsKind::VistaOrLater, {2, 10, 0, 19045}, "name419 (10.0.19045)"},
        {OsKind::Nt3, xp, "name126"},
        {OsKind::Nt4, xp, "name126"},
        {OsKind::Win32s, xp, "name126"},
    };
    // The three kinds that share id 126 give the bare name, without version numbers, whatever
    // version is passed.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(FormatOsText(c.kind, c.version, NameOf), c.text);
    }
}

TEST(FeedbackIdentityTest, OsTextOfTheRunningSystem) {
    // The decimal form of 0x040A07CE, so the cut to 16 bits is checked through the query as well.
    testenv::ScopedEnv env("VELUNDER_OS_VERSION", "1.4.10.67766222");
    EXPECT_EQ(FeedbackOsText(NameOf), "name123 (4.10.1998)");
    env.Set("VELUNDER_OS_VERSION", "not a version");  // the query fails: kind 10, no numbers
    EXPECT_EQ(FeedbackOsText(NameOf), "name419 (0.0.0)");
}

TEST(FeedbackIdentityTest, FatDates) {
    struct Case {
        std::uint32_t value;
        const char* text;
    };
    // The year field may be wider than the 7 bits of a 16-bit date: 8019 + 1980 is 9999, the last
    // year with four digits. Impossible dates give an empty text and aren't moved to a
    // neighbouring day.
    const Case cases[] = {
        {(26u << 9) | (3u << 5) | 7u, "Mar-07-2006"},
        {(0u << 9) | (1u << 5) | 1u, "Jan-01-1980"},
        {(127u << 9) | (12u << 5) | 31u, "Dec-31-2107"},
        {(20u << 9) | (2u << 5) | 29u, "Feb-29-2000"},  // leap year
        {(21u << 9) | (2u << 5) | 29u, ""},             // no Feb 29 in 2001
        {(26u << 9) | (4u << 5) | 31u, ""},             // April has 30 days
        {0, ""},
        {(26u << 9) | (0u << 5) | 7u, ""},   // month 0
        {(26u << 9) | (13u << 5) | 7u, ""},  // month 13
        {(26u << 9) | (3u << 5) | 0u, ""},   // day 0
        {(8019u << 9) | (6u << 5) | 15u, "Jun-15-9999"},
        {(8020u << 9) | (6u << 5) | 15u, ""},  // a year of five digits
        {0xFFFFFFFFu, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FatDateText(c.value), c.text);
    }
}

}  // namespace
