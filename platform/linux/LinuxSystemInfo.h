#pragma once
// SystemInfo from libuuid, getifaddrs, getaddrinfo, /proc, the firmware's memory tables and
// statvfs.

#include "platform/SystemInfo.h"

namespace platform {

class LinuxSystemInfo : public SystemInfo {
public:
    SequentialUuid NewSequentialUuid() override;
    bool ListAdapters(std::vector<NetworkAdapter>* adapters) override;
    std::string ProgramPath() override;
    // Read under VELUNDER_SYSROOT (platform/SysRoot.h).
    std::uint64_t InstalledMemoryBytes() override;
    std::optional<DiskSpace> FreeDiskSpace(const std::string& folder) override;
    std::vector<std::string> OwnHostIPv4Addresses() override;
};

}  // namespace platform
