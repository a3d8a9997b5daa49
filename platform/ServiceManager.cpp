#include "platform/ServiceManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// The answer of systemd for one unit, or nothing when it cannot answer (no bus, no systemd, a
// unit it has not loaded): the caller then asks the pid file.
enum class UnitAnswer { Running, NotRunning, Unknown };

// The poll asks on the user-interface thread every three seconds: never wait long for the bus.
constexpr std::uint64_t kBusTimeoutUsec = 500 * 1000;

UnitAnswer AskSystemd(const std::string& unit) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0) return UnitAnswer::Unknown;
    sd_bus_set_method_call_timeout(bus, kBusTimeoutUsec);

    UnitAnswer answer = UnitAnswer::Unknown;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* objectPath = nullptr;
    // GetUnit fails for units systemd has not loaded: such a service is not one it manages now.
    if (sd_bus_call_method(bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                           "org.freedesktop.systemd1.Manager", "GetUnit", &error, &reply, "s",
                           unit.c_str()) >= 0 &&
        sd_bus_message_read(reply, "o", &objectPath) >= 0) {
        char* loadState = nullptr;
        char* activeState = nullptr;
        if (sd_bus_get_property_string(bus, "org.freedesktop.systemd1", objectPath,
                                       "org.freedesktop.systemd1.Unit", "LoadState", &error,
                                       &loadState) >= 0 &&
            sd_bus_get_property_string(bus, "org.freedesktop.systemd1", objectPath,
                                       "org.freedesktop.systemd1.Unit", "ActiveState", &error,
                                       &activeState) >= 0) {
            const std::string load = loadState;
            const std::string active = activeState;
            if (load != "not-found") {
                answer = (active == "active" || active == "reloading") ? UnitAnswer::Running
                                                                       : UnitAnswer::NotRunning;
            }
        }
        std::free(loadState);
        std::free(activeState);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return answer;
}

}  // namespace

ServiceManager& ServiceManager::Get() {
    static SystemServiceManager system;
    return InstalledOr(system);
}

std::string ServiceManager::UnitBaseName(const std::string& serviceName) {
    std::string base;
    for (unsigned char c : serviceName) {
        base += (c == ' ') ? '-' : static_cast<char>(std::tolower(c));
    }
    return base;
}

std::string ServiceManager::RunDir() {
    const char* dir = std::getenv("VELUNDER_RUN_DIR");
    return (dir && *dir) ? dir : "/run/velunder";
}

SystemServiceManager::SystemServiceManager(std::string runDir, bool askSystemd)
    : m_runDir(std::move(runDir)), m_askSystemd(askSystemd) {}

bool SystemServiceManager::IsRunning(const std::string& serviceName) {
    const std::string base = UnitBaseName(serviceName);
    if (base.empty() || base.find('/') != std::string::npos) return false;
    if (m_askSystemd) {
        const UnitAnswer answer = AskSystemd(base + ".service");
        if (answer != UnitAnswer::Unknown) return answer == UnitAnswer::Running;
    }
    return IsPidFileLocked(m_runDir + "/" + base + ".pid");
}

bool SystemServiceManager::IsPidFileLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool locked = false;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        locked = (errno == EWOULDBLOCK);
    } else {
        ::flock(fd, LOCK_UN);
        // Services that lock their pid file with lockf or fcntl hold a record lock instead.
        struct flock probe = {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }
    ::close(fd);
    return locked;
}

}  // namespace platform
