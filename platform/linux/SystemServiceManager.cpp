// Whether a service runs, as its locked pid file tells, or systemd over the system bus.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/ServiceManager.h"
#include "platform/linux/SystemBus.h"

namespace platform {
namespace {

// The answer of systemd for one unit, or nothing when it cannot answer (no bus, no systemd, a
// unit it has not loaded).
enum class UnitAnswer { Running, NotRunning, Unknown };

UnitAnswer AskSystemd(const std::string& unit) {
    constexpr const char* kSystemd = "org.freedesktop.systemd1";
    constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";
    SystemBus& bus = SystemBus::Shared();
    // GetUnit fails for units systemd has not loaded: such a service is not one it manages now.
    const auto objectPath =
        bus.Call(kSystemd, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                 "GetUnit", "o", unit.c_str());
    if (!objectPath) return UnitAnswer::Unknown;
    const auto load = bus.StringProperty(kSystemd, objectPath->c_str(), kUnit, "LoadState");
    const auto active = bus.StringProperty(kSystemd, objectPath->c_str(), kUnit, "ActiveState");
    if (!load || !active || *load == "not-found") return UnitAnswer::Unknown;
    return *active == "active" || *active == "reloading" ? UnitAnswer::Running
                                                         : UnitAnswer::NotRunning;
}

}  // namespace

SystemServiceManager::SystemServiceManager(std::string runDir, bool askSystemd)
    : m_runDir(std::move(runDir)), m_askSystemd(askSystemd) {}

bool SystemServiceManager::IsRunning(const std::string& serviceName) {
    const std::string base = UnitBaseName(serviceName);
    if (base.empty() || base.find('/') != std::string::npos) return false;
    // The pid file settles it whenever it can be read: the service takes its lock before
    // anything else, under systemd too, and never runs without it, and the lock ends with the
    // process however it ends. It costs no bus round trip, so a poll sees a start or a stop at
    // once. Only a pid file that cannot be read (none yet, or a run folder this user may not
    // see) leaves the question to systemd.
    const PidFileState pidFile = ReadPidFile(m_runDir + "/" + base + ".pid");
    if (pidFile != PidFileState::Unreadable) return pidFile == PidFileState::Locked;
    return m_askSystemd && AskSystemd(base + ".service") == UnitAnswer::Running;
}

bool SystemServiceManager::IsPidFileLocked(const std::string& path) {
    return ReadPidFile(path) == PidFileState::Locked;
}

SystemServiceManager::PidFileState SystemServiceManager::ReadPidFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return PidFileState::Unreadable;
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
    return locked ? PidFileState::Locked : PidFileState::Unlocked;
}

}  // namespace platform
