/*
 * Finds a hardware address in two steps: the node of a fresh UUID if that is marked local only,
 * else the first Ethernet adapter in the list.
 */
#include "maker/MacAddressText.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/SystemInfo.h"

namespace {

std::string FormatSixBytes(const std::uint8_t* bytes) {
    // Twelve digits, five dashes and the NUL.
    char text[18];
    std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5]);
    return text;
}

}  // namespace

std::string GetMacAddressText() {
    auto& system = platform::SystemInfo::Get();
    const platform::SequentialUuid uuid = system.NewSequentialUuid();
    // The node is the last six of the UUID's 16 bytes.
    if (uuid.localOnly) return FormatSixBytes(&uuid.bytes[10]);

    std::vector<platform::NetworkAdapter> adapters;
    if (!system.ListAdapters(&adapters)) return "";
    for (const auto& adapter : adapters) {
        if (adapter.type != platform::AdapterType::Ethernet) continue;
        // Adapters keep room for eight address bytes, zero beyond the address's own length.
        std::vector<std::uint8_t> address = adapter.hardwareAddress;
        // Guarantees the six bytes read below even when the adapter's address is shorter.
        address.resize(8, 0);
        return FormatSixBytes(address.data());
    }
    return "";
}
