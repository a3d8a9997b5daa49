#pragma once
// Whether a system service runs: the pid file that the service keeps locked while it runs
// answers whenever it can be read; systemd, asked over the system bus, answers only where it
// cannot (no pid file yet, or a run folder this user may not read).

#include <string>

#include "platform/Replaceable.h"

namespace platform {

class ServiceManager : public Replaceable<ServiceManager> {
public:
    virtual ~ServiceManager() = default;
    // True when the named service ("QEL UPS Service") is running now. Nothing is kept between
    // calls, so a service started or stopped meanwhile is seen at the next call.
    virtual bool IsRunning(const std::string& serviceName) = 0;

    // The manager in use: the system one unless a test installed another.
    static ServiceManager& Get();

    // "QEL UPS Service" -> "qel-ups-service": lower case, blanks as dashes. The systemd unit is
    // this name plus ".service", the pid file this name plus ".pid" in the run folder.
    static std::string UnitBaseName(const std::string& serviceName);
    // $VELUNDER_RUN_DIR when set, else /run/velunder.
    static std::string RunDir();
};

class SystemServiceManager : public ServiceManager {
public:
    explicit SystemServiceManager(std::string runDir = RunDir(), bool askSystemd = true);
    bool IsRunning(const std::string& serviceName) override;

    // True when another process holds a lock on the file (flock or a POSIX record lock).
    static bool IsPidFileLocked(const std::string& path);

private:
    // Unreadable: no such file, or one this user may not open.
    enum class PidFileState { Locked, Unlocked, Unreadable };
    static PidFileState ReadPidFile(const std::string& path);

    std::string m_runDir;
    bool m_askSystemd;
};

}  // namespace platform
