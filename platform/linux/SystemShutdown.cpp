/*
 * Reads one systemd property over the shared bus at each call.
 */
#include "platform/linux/SystemShutdown.h"

#include "platform/linux/SystemBus.h"

namespace platform {

bool IsSystemGoingDown() {
    SystemBus& bus = SystemBus::Shared();
    // A failed read is nullopt, which equals no string.
    return bus.StringProperty("org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                              "org.freedesktop.systemd1.Manager", "SystemState") == "stopping";
}

}  // namespace platform
