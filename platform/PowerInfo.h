#pragma once
// The machine's power capabilities: whether it may hibernate now.

#include <string>

namespace platform {

class PowerInfo {
public:
    virtual ~PowerInfo() = default;
    // True when the system may hibernate now: logind's CanHibernate answers "yes" (or
    // "challenge", hibernation that asks for the user's authorisation). Without logind, the
    // kernel offers "disk" in /sys/power/state and a resume device is set. Asked afresh each call.
    virtual bool IsHibernationAllowed() = 0;

    // The one in use: the system's unless a test installed another.
    static PowerInfo& Get();
    static void Install(PowerInfo* info);  // nullptr restores the system's
};

class SystemPowerInfo : public PowerInfo {
public:
    // sysRoot prefixes /sys (tests point it at a folder of their own); askLogind false skips the
    // bus and reads only the files.
    explicit SystemPowerInfo(std::string sysRoot = "", bool askLogind = true);
    bool IsHibernationAllowed() override;

private:
    bool KernelCanHibernate() const;

    std::string m_sysRoot;
    bool m_askLogind;
};

// Answers from a flag; for tests.
class FakePowerInfo : public PowerInfo {
public:
    bool IsHibernationAllowed() override { return hibernationAllowed; }
    bool hibernationAllowed = false;
};

}  // namespace platform
