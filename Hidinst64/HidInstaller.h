#pragma once
// Binds the UPS's HID interface to the driver of the package beside the utility, or removes the
// UPS's devices so that the system finds them afresh. The results are the utility's exit codes;
// the only text is the reason for refusing a package's rule.

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DeviceTree.h"

// The UPS models' hardware ids, in the order they are tried and removed.
inline constexpr std::array<const char*, 3> kUpsHardwareIds = {
    "HID\\Vid_fe31&Pid_0000", "HID\\Vid_fe31&Pid_0001", "HID\\Vid_fe31&Pid_0002"};

// The word that selects uninstalling when it appears anywhere in an argument (exact case).
inline constexpr char kUninstallWord[] = "QEL_Uninstall_NPM";

// True when one of the device's hardware-id texts contains hardwareId (exact case).
bool MatchesHardwareId(const std::vector<std::string>& texts, const std::string& hardwareId);

// The arguments after the program name.
bool SelectsUninstall(const std::vector<std::string>& arguments);

class HidInstaller {
public:
    // Refused rules are reported to complaints.
    HidInstaller(const platform::DeviceTree& tree, std::string packageFolder,
                 std::ostream& complaints);

    // Installs the package's udev rules (a failure is ignored), then binds the devices of the
    // first id that has any present, trying the ids in order. 1 when an id was bound, else 0.
    // A package with a rule that UdevRule.h refuses changes nothing (0).
    int InstallDriver() const;

    // Removes every present device with the id. 1 when a removal failed, else 0 (also when the
    // devices cannot be listed).
    int FindAndRemoveDevices(const std::string& hardwareId) const;

    // Removes the devices of every id, then lets udev look at the HID devices again. 1 when a
    // removal failed, else 0.
    int Uninstall() const;

private:
    // Binds every present device of the id to the driver; false when none is present or a
    // binding fails.
    bool UpdateDriver(const std::string& hardwareId, const std::string& driver) const;

    // False, after reporting the first rule refused, when a rule may not be installed.
    bool RulesAccepted(const std::vector<std::string>& rules) const;

    const platform::DeviceTree& m_tree;
    std::string m_packageFolder;
    std::ostream& m_complaints;
};
