#pragma once
// A sysfs tree and udev rules folder of a test's own, laid out as the kernel lays out USB HID
// devices: the device folder under its USB interface under its USB device, reached through a
// link in sys/bus/hid/devices, bound to a driver through its "driver" link; an empty udev rules
// folder.

#include <filesystem>
#include <string>

class FakeSysfs {
public:
    explicit FakeSysfs(std::filesystem::path root);

    struct Device {
        unsigned vendor = 0xfe31;
        unsigned product = 0x0001;
        unsigned revision = 0x0100;          // the USB device's bcdDevice
        std::string driver = "hid-generic";  // "" for an unbound device
        bool onUsb = true;                   // false: a HID device of another bus (no USB parent)
        bool behindHub = false;              // true: the HID device's grandparent is a hub
    };
    // Adds a device and returns its name ("0003:FE31:0001.0001", numbered in order of adding).
    std::string Add(const Device& device);

    // An existing driver with empty bind and unbind files.
    void AddDriver(const std::string& driver);

    std::filesystem::path DeviceFolder(const std::string& name) const;
    // The folder of the USB device the HID device belongs to.
    std::filesystem::path UsbFolder(const std::string& name) const;
    std::filesystem::path DriverFile(const std::string& driver, const std::string& file) const;
    std::filesystem::path RulesFile(const std::string& name) const;

    const std::filesystem::path& Root() const { return m_root; }

    // What was written into a file of the tree ("" for a file still empty).
    static std::string Read(const std::filesystem::path& file);

private:
    std::filesystem::path m_root;
    int m_added = 0;
};
