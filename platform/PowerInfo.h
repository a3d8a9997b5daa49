#pragma once
// The machine's power capabilities and its hibernation file. The hibernation file is a swap file
// of our own that the kernel resumes from; everything is read afresh on each call.

#include <functional>
#include <optional>
#include <string>

#include "platform/Replaceable.h"
#include "platform/SwapCalls.h"

namespace platform {

struct PowerCapabilities {
    bool systemS4 = false;  // the system can hibernate
    // Reserved: the file is there, registered to be switched on at every boot, and the boot's
    // resume record points at it. It stays reserved across a restart.
    bool hibernationFilePresent = false;
    // Reserved, switched on now and the running kernel resumes from it: nothing left to do.
    bool hibernationFileInUse = false;
    // Anything of ours is left (the file, its registration or the boot record), reserved or not.
    bool hibernationTracesLeft = false;
};

class PowerInfo : public Replaceable<PowerInfo> {
public:
    virtual ~PowerInfo() = default;

    // nullopt when the capabilities cannot be read.
    virtual std::optional<PowerCapabilities> ReadCapabilities() = 0;
    // Each true when it succeeded; a failed reserve leaves nothing of a new file behind.
    virtual bool ReserveHibernationFile() = 0;
    virtual bool ReleaseHibernationFile() = 0;
    // Switches on (or off) the privilege the reserve and release need. False only when the switch
    // itself fails; a privilege the process does not hold is not noticed here.
    virtual bool SetSwapPrivilege(bool enabled) = 0;

    // True when the machine can hibernate now, whatever it resumes from. Here: the system can
    // hibernate and the hibernation file is reserved.
    virtual bool IsHibernationAllowed();

    // The one in use: the system's unless a test installed another.
    static PowerInfo& Get();
};

// The root-only folder that holds the swap file kept for hibernation, and the file itself, at
// fixed places below the system root.
inline constexpr const char* kHibernationFolder = "/var/lib/velunder/hibernate";
inline constexpr const char* kHibernationFile = "/var/lib/velunder/hibernate/hibernate.swap";

// logind's answer to CanHibernate ("yes", "no", "challenge", "na"); nullopt where logind cannot
// be asked (no system bus, no logind).
using HibernateQuestion = std::function<std::optional<std::string>()>;
std::optional<std::string> AskLogindCanHibernate();

// The kernel's answers under a system root. S4 when /sys/power/state offers "disk". The file is
// reserved when it is root's own swap file, a systemd swap unit of ours switches it on at boot,
// and the boot record's offset is where the file starts on its device. Reserving makes the file
// the size of physical memory (MemTotal in /proc/meminfo), switches it on, points resume at it
// now and at the next boot and registers it; on a reserved file that is off it switches it on
// again. Releasing removes every trace and gives the kernel back the resume target it had.
class SystemPowerInfo : public PowerInfo {
public:
    // sysRoot stands for "/" (tests point it at a folder of their own); calls make the changes
    // to the machine's swap and boot image; canHibernate asks logind.
    explicit SystemPowerInfo(std::string sysRoot, SwapCalls& calls = SwapCalls::System(),
                             HibernateQuestion canHibernate = AskLogindCanHibernate);

    std::optional<PowerCapabilities> ReadCapabilities() override;
    bool ReserveHibernationFile() override;
    bool ReleaseHibernationFile() override;
    bool SetSwapPrivilege(bool enabled) override;
    // logind's CanHibernate is "yes"; where logind cannot be asked: the system can hibernate and
    // the kernel's resume target is an active swap area at least as large as physical memory
    // (a partition, or a swap file whose start is known).
    bool IsHibernationAllowed() override;

    std::string FilePath() const { return m_root + kHibernationFile; }

private:
    std::string m_root;
    SwapCalls& m_calls;
    HibernateQuestion m_canHibernate;
};

}  // namespace platform
