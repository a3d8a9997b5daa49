#pragma once
// SystemInfo from libuuid, getifaddrs, getaddrinfo and /proc.

#include "platform/SystemInfo.h"

namespace platform {

class LinuxSystemInfo : public SystemInfo {
public:
    SequentialUuid NewSequentialUuid() override;
    bool ListAdapters(std::vector<NetworkAdapter>* adapters) override;
    std::string ProgramPath() override;
    std::vector<std::string> OwnHostIPv4Addresses() override;
};

}  // namespace platform
