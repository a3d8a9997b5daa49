#include "platform/SystemInfo.h"

#include <atomic>

#include "platform/linux/LinuxSystemInfo.h"

namespace platform {

namespace {
std::atomic<SystemInfo*> g_installed{nullptr};
}  // namespace

SystemInfo& SystemInfo::Get() {
    if (SystemInfo* installed = g_installed.load()) return *installed;
    static LinuxSystemInfo system;
    return system;
}

void SystemInfo::Install(SystemInfo* info) { g_installed.store(info); }

}  // namespace platform
