#pragma once
// The devices of the HID bus and the driver work on them, over the kernel's sysfs tree and the
// udev rules folder. Every path lies under one root folder, so a test works on a tree of its own.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class DeviceTree {
public:
    // VELUNDER_SYSROOT when set (and this process gained no privileges when it started), else
    // "/".
    static std::string SystemRoot();

    explicit DeviceTree(std::string root = SystemRoot());

    const std::string& Root() const { return m_root; }

    // The names of the present HID devices ("0003:FE31:0001.0004"), sorted; nullopt when the bus
    // cannot be listed.
    std::optional<std::vector<std::string>> PresentHidDevices() const;

    // The device's hardware-id texts, most specific first: "HID\Vid_fe31&Pid_0001&Rev_0100" (the
    // revision from the USB device's bcdDevice, when the device hangs on one), then
    // "HID\Vid_fe31&Pid_0001". Empty when the device has no HID_ID; nullopt when its uevent
    // cannot be read.
    std::optional<std::vector<std::string>> HardwareIds(const std::string& device) const;

    // Releases the device from its driver (when it has one) and binds it to the named driver.
    // Nothing is released for a driver that is not there; when the driver refuses the device,
    // the device goes back to the driver it had. False in both cases.
    bool BindDriver(const std::string& device, const std::string& driver) const;

    // Releases the device from its driver and makes the kernel find its USB device afresh by
    // de-authorising and re-authorising it. A device on no USB device is only released; a hub
    // is never touched.
    bool RemoveDevice(const std::string& device) const;

    // Writes a udev rules file into etc/udev/rules.d, replacing one of the same name. The folder
    // must exist (without udev there is nobody to read the rules) and be one that only root or
    // the running user can change, reached without a link.
    bool InstallUdevRules(const std::string& fileName, const std::string& rules) const;

    // Asks udev to process every HID device again, as "udevadm trigger" does: a "change" event
    // written to each device's uevent file. False when the bus cannot be listed or a write fails.
    bool TriggerHidDevices() const;

private:
    std::string DevicePath(const std::string& device) const;

    std::string m_root;
};

}  // namespace platform
