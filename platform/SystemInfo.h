#pragma once
// Facts about this computer that identify it to the maker and that support asks for: its network
// adapters, its own host's addresses, a time-based UUID, where the running program lies, its
// memory and free disk space.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Replaceable.h"

namespace platform {

// Adapter types numbered as Windows numbers them, so callers keep asking for "Ethernet (6)".
enum class AdapterType : std::uint32_t { Other = 1, Ethernet = 6, Loopback = 24 };

struct NetworkAdapter {
    std::string name;
    AdapterType type = AdapterType::Other;
    std::vector<std::uint8_t> hardwareAddress;
};

struct SequentialUuid {
    std::array<std::uint8_t, 16> bytes{};  // memory order; bytes 10 to 15 are the node
    // No network card gave the node, so a random one stands in: the UUID is then only unique on
    // this computer, as Windows reports it.
    bool localOnly = false;
};

struct DiskSpace {
    std::uint64_t freeForCaller = 0;  // what this user may still write (quotas, reserved blocks)
    std::uint64_t total = 0;
};

class SystemInfo : public Replaceable<SystemInfo> {
public:
    virtual ~SystemInfo() = default;

    virtual SequentialUuid NewSequentialUuid() = 0;
    // The adapters in the system's order; false when they cannot be listed.
    virtual bool ListAdapters(std::vector<NetworkAdapter>* adapters) = 0;
    // Full path of the running program's executable; "" when unknown.
    virtual std::string ProgramPath() = 0;
    // Bytes of memory installed in the computer; 0 when the system tells nothing.
    virtual std::uint64_t InstalledMemoryBytes() = 0;
    // The space of the file system that holds the folder (a native path); nullopt when the system
    // cannot say.
    virtual std::optional<DiskSpace> FreeDiskSpace(const std::string& folder) = 0;
    // The IPv4 addresses the computer's own host name resolves to, dotted, in the resolver's
    // order; empty when the name is unknown or does not resolve.
    virtual std::vector<std::string> OwnHostIPv4Addresses() = 0;

    // The one in use: the system's unless a test installed another.
    static SystemInfo& Get();
};

}  // namespace platform
