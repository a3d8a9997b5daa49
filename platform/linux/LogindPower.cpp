#include "platform/linux/LogindPower.h"

#include "platform/linux/SystemBus.h"

namespace platform::logind {

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

// interactive = false: nobody is there to answer a question during a power failure.
bool Request(const char* method) {
    SystemBus& bus = SystemBus::Shared();
    return bus.CallWithFlag(kService, kPath, kManager, method, false);
}

}  // namespace

bool Hibernate() { return Request("Hibernate"); }
bool PowerOff() { return Request("PowerOff"); }

}  // namespace platform::logind
