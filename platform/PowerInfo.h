#pragma once
// The machine's power capabilities and its hibernation file. The hibernation file is a swap file
// of our own that the kernel resumes from; everything is read afresh on each call.

#include <optional>
#include <string>

#include "platform/Replaceable.h"
#include "platform/SwapCalls.h"

namespace platform {

struct PowerCapabilities {
    bool systemS4 = false;                // the system can hibernate
    bool hibernationFilePresent = false;  // the hibernation file is reserved
};

class PowerInfo : public Replaceable<PowerInfo> {
public:
    virtual ~PowerInfo() = default;

    // nullopt when the capabilities cannot be read.
    virtual std::optional<PowerCapabilities> ReadCapabilities() = 0;
    // Each true when it succeeded; a failed reserve leaves nothing of the file behind.
    virtual bool ReserveHibernationFile() = 0;
    virtual bool ReleaseHibernationFile() = 0;
    // Switches on (or off) the privilege the reserve and release need. False only when the switch
    // itself fails; a privilege the process does not hold is not noticed here.
    virtual bool SetSwapPrivilege(bool enabled) = 0;

    // True when the system can hibernate and the hibernation file is reserved.
    bool IsHibernationAllowed();

    // The one in use: the system's unless a test installed another.
    static PowerInfo& Get();
};

// The swap file kept for hibernation, at a fixed place below the system root.
inline constexpr const char* kHibernationFile = "/var/lib/velunder/hibernate.swap";

// The kernel's answers under a system root: S4 when /sys/power/state offers "disk"; the file
// reserved when it is an active swap area (/proc/swaps) and the kernel's resume device and
// offset (/sys/power/resume, resume_offset) point at it. Reserving makes the file the size of
// physical memory (MemTotal in /proc/meminfo), switches it on, points resume at it now and at
// the next boot; releasing undoes all of that.
class SystemPowerInfo : public PowerInfo {
public:
    // sysRoot stands for "/" (tests point it at a folder of their own); calls make the changes
    // to the machine's swap and boot image.
    explicit SystemPowerInfo(std::string sysRoot, SwapCalls& calls = SwapCalls::System());

    std::optional<PowerCapabilities> ReadCapabilities() override;
    bool ReserveHibernationFile() override;
    bool ReleaseHibernationFile() override;
    bool SetSwapPrivilege(bool enabled) override;

    std::string FilePath() const { return m_root + kHibernationFile; }

private:
    std::optional<bool> IsFileActive() const;
    bool RemoveLeftover();

    std::string m_root;
    SwapCalls& m_calls;
};

}  // namespace platform
