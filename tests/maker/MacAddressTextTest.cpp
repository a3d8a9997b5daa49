/*
 * Checks which six bytes become the MAC address text and how they are written. A fake SystemInfo
 * supplies the UUID and the adapter list for the rule table, so each choice can be forced; the
 * last test asks the real computer and can therefore check only the form of the answer.
 */
#include <gtest/gtest.h>

#include <regex>

#include "maker/MacAddressText.h"
#include "platform/SystemInfo.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"

namespace {

using platform::AdapterType;
using platform::NetworkAdapter;

// Builds a UUID whose node, its last six bytes, is 01-23-45-67-89-AB. The other bytes stay out of
// the expected text, and the 0xFF at the front would show if the wrong end were read.
platform::SequentialUuid Uuid(bool localOnly) {
    platform::SequentialUuid uuid;
    const std::uint8_t node[6] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
    for (int i = 0; i < 6; ++i) uuid.bytes[10 + i] = node[i];
    uuid.bytes[0] = 0xFF;  // not part of the node
    uuid.localOnly = localOnly;
    return uuid;
}

const NetworkAdapter kLoopback{"lo", AdapterType::Loopback, {0, 0, 0, 0, 0, 0}};
const NetworkAdapter kTunnel{"tun0", AdapterType::Other, {0xDE, 0xAD, 0xBE, 0xEF, 0, 1}};
// The bytes 4f and 8e contain hex letters, so the expected text also proves upper case.
const NetworkAdapter kFirstEthernet{
    "eth0", AdapterType::Ethernet, {0x00, 0x0c, 0x29, 0x4f, 0x8e, 0x35}};
const NetworkAdapter kSecondEthernet{
    "eth1", AdapterType::Ethernet, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}};

TEST(MacAddressTextTest, RulesForUuidNodeAndAdapters) {
    struct Case {
        const char* name;
        bool localOnly;
        bool listed;
        std::vector<NetworkAdapter> adapters;
        const char* expected;
    };
    // The sources are tried in order. A local-only UUID settles the answer even with eth0 listed;
    // otherwise the first adapter of type Ethernet wins, and with none the text is empty. In the
    // row that cannot list adapters one is present all the same, which shows that the failed
    // listing is respected. An address of four bytes is filled up to six with zeros.
    const Case cases[] = {
        {"local-only UUID gives its node, adapters unasked",
         true,
         true,
         {kLoopback, kFirstEthernet},
         "01-23-45-67-89-AB"},
        {"first Ethernet adapter, upper case, others skipped",
         false,
         true,
         {kLoopback, kTunnel, kFirstEthernet, kSecondEthernet},
         "00-0C-29-4F-8E-35"},
        {"no Ethernet adapter", false, true, {kLoopback, kTunnel}, ""},
        {"no adapter at all", false, true, {}, ""},
        {"adapters cannot be listed", false, false, {kFirstEthernet}, ""},
        {"short address padded with zero bytes",
         false,
         true,
         {{"short", AdapterType::Ethernet, {0xAA, 0xBB, 0xCC, 0xDD}}},
         "AA-BB-CC-DD-00-00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::FakeSystemInfo system;
        // Declared after the fake, so it is destroyed first and the fake is still alive while it
        // is installed.
        testenv::ScopedReplacement<platform::SystemInfo> systemInstalled{system};
        system.uuid = Uuid(c.localOnly);
        system.adaptersListed = c.listed;
        system.adapters = c.adapters;
        EXPECT_EQ(GetMacAddressText(), c.expected);
    }
}

TEST(MacAddressTextTest, OnThisComputer) {
    auto& system = platform::SystemInfo::Get();
    const auto uuid = system.NewSequentialUuid();
    // The upper half of byte 6 holds the UUID version, and version 1 is the time-based kind that
    // carries a node.
    EXPECT_EQ(uuid.bytes[6] >> 4, 1) << "a time-based UUID";

    std::vector<NetworkAdapter> adapters;
    ASSERT_TRUE(system.ListAdapters(&adapters));
    bool hasLoopback = false;
    for (const auto& adapter : adapters) {
        hasLoopback =
            hasLoopback || (adapter.name == "lo" && adapter.type == AdapterType::Loopback);
    }
    EXPECT_TRUE(hasLoopback);

    const std::string text = GetMacAddressText();
    // Empty is a valid answer here, since a computer may have no Ethernet adapter.
    EXPECT_TRUE(text.empty() || std::regex_match(text, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}")))
        << text;
}

}  // namespace
