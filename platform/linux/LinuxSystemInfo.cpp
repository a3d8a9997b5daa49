#include "platform/linux/LinuxSystemInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_arp.h>
#include <linux/if_packet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <filesystem>
#include <system_error>

#include "platform/SysRoot.h"
#include "platform/linux/InstalledMemory.h"

namespace platform {

namespace {

AdapterType TypeOf(unsigned short hardwareType) {
    switch (hardwareType) {
        case ARPHRD_ETHER:
            return AdapterType::Ethernet;
        case ARPHRD_LOOPBACK:
            return AdapterType::Loopback;
        default:
            return AdapterType::Other;
    }
}

}  // namespace

SequentialUuid LinuxSystemInfo::NewSequentialUuid() {
    uuid_t raw;
    uuid_generate_time(raw);
    SequentialUuid uuid;
    for (std::size_t i = 0; i < uuid.bytes.size(); ++i) uuid.bytes[i] = raw[i];
    // libuuid marks a node it made up (no card found) with the multicast bit, which no card's
    // address carries.
    uuid.localOnly = (uuid.bytes[10] & 0x01) != 0;
    return uuid;
}

bool LinuxSystemInfo::ListAdapters(std::vector<NetworkAdapter>* adapters) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    adapters->clear();
    // Each interface appears once as a packet-family entry, in the order of its index, and only
    // that entry carries the hardware address.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        NetworkAdapter adapter;
        adapter.name = entry->ifa_name;
        adapter.type = TypeOf(link->sll_hatype);
        adapter.hardwareAddress.assign(link->sll_addr, link->sll_addr + link->sll_halen);
        adapters->push_back(std::move(adapter));
    }
    freeifaddrs(list);
    return true;
}

std::string LinuxSystemInfo::ProgramPath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::uint64_t LinuxSystemInfo::InstalledMemoryBytes() { return memory::InstalledBytes(SysRoot()); }

std::optional<DiskSpace> LinuxSystemInfo::FreeDiskSpace(const std::string& folder) {
    struct statvfs volume;
    if (statvfs(folder.c_str(), &volume) != 0) return std::nullopt;
    // f_bavail leaves out the blocks kept for root, as Windows leaves out what quotas forbid.
    DiskSpace space;
    space.freeForCaller = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    space.total = static_cast<std::uint64_t>(volume.f_blocks) * volume.f_frsize;
    return space;
}

std::vector<std::string> LinuxSystemInfo::OwnHostIPv4Addresses() {
    char name[260] = {};
    // A name that fills the buffer may have been cut short without its NUL.
    if (gethostname(name, sizeof(name) - 1) != 0) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One entry per address: without a socket type each address comes once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0) return {};
    std::vector<std::string> addresses;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text))) addresses.push_back(text);
    }
    freeaddrinfo(list);
    return addresses;
}

}  // namespace platform
