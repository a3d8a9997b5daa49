/*
 * Hands out one Linux implementation, built at first use, unless another is installed.
 */
#include "platform/SystemInfo.h"

#include "platform/linux/LinuxSystemInfo.h"

namespace platform {

SystemInfo& SystemInfo::Get() {
    static LinuxSystemInfo system;
    return InstalledOr(system);
}

}  // namespace platform
