/*
 * Builds a small copy of the sysfs and udev folders from plain files, so that a test can run the
 * device code on it and then read back what was written. Adding a device lays out its real folder
 * first and then links it to its driver and into the HID bus folder, through which the other
 * methods find it again. Nothing reacts to a write as the kernel would. Devices and drivers should
 * be added before the action under test, since adding empties the driver's files.
 */
#include "tests/Hidinst64/FakeSysfs.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The target is written relative to the link's own folder, as in the real sysfs, so it does not
// depend on where the root lies.
void LinkRelative(const fs::path& link, const fs::path& target) {
    fs::create_directories(link.parent_path());
    fs::create_directory_symlink(fs::relative(target, link.parent_path()), link);
}

// The format must take exactly one unsigned value; text beyond 15 characters is cut off.
std::string Hex(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

FakeSysfs::FakeSysfs(fs::path root) : m_root(std::move(root)) {
    fs::create_directories(m_root / "sys/bus/hid/devices");
    fs::create_directories(m_root / "sys/bus/hid/drivers");
    fs::create_directories(m_root / "etc/udev/rules.d");
}

// Truncates both files, so a repeated call for the same driver also wipes the names recorded in
// them.
void FakeSysfs::AddDriver(const std::string& driver) {
    Write(DriverFile(driver, "bind"), "");
    Write(DriverFile(driver, "unbind"), "");
}

std::string FakeSysfs::Add(const Device& device) {
    // The counter makes names and ports unique even for equal devices: the first one with vendor
    // 0xfe31 and product 2 becomes "0003:FE31:0002.0001" on port "1-1".
    ++m_added;
    const std::string name = Hex("0003:%04X", device.vendor) + Hex(":%04X", device.product) +
                             Hex(".%04X", static_cast<unsigned>(m_added));
    const std::string port = "1-" + std::to_string(m_added);
    fs::path parent = m_root / "sys/devices/pci0000:00/0000:00:14.0/usb1";
    if (device.behindHub) {
        // A hub with the HID device's interface directly below it.
        parent /= port;
        Write(parent / "bcdDevice", "0111\n");
        // 09 is the USB class code of a hub. It is what tells this folder from a device's own,
        // which has 00 below.
        Write(parent / "bDeviceClass", "09\n");
        Write(parent / "authorized", "");
        parent /= port + ":1.0";
        Write(parent / "bInterfaceNumber", "00\n");
    } else if (device.onUsb) {
        parent /= port;
        Write(parent / "bcdDevice", Hex("%04x\n", device.revision));
        Write(parent / "bDeviceClass", "00\n");
        Write(parent / "authorized", "");
        parent /= port + ":1.0";
        Write(parent / "bInterfaceNumber", "00\n");
    } else {
        parent = m_root / "sys/devices/virtual/misc/uhid";
    }
    const fs::path folder = parent / name;
    Write(folder / "uevent",
          "DRIVER=" + device.driver + "\nHID_ID=0003:" + Hex("%08X", device.vendor) + ":" +
              Hex("%08X", device.product) + "\nHID_NAME=QEL UPS\nMODALIAS=hid:b0003\n");
    // An empty driver name leaves out the "driver" link, which is how an unbound device looks.
    if (!device.driver.empty()) {
        AddDriver(device.driver);
        LinkRelative(folder / "driver", m_root / "sys/bus/hid/drivers" / device.driver);
    }
    LinkRelative(m_root / "sys/bus/hid/devices" / name, folder);
    return name;
}

fs::path FakeSysfs::DeviceFolder(const std::string& name) const {
    // Follows the bus link to the real folder, so that going up from it leads through the USB
    // folders. Throws when the device does not exist.
    return fs::canonical(m_root / "sys/bus/hid/devices" / name);
}

fs::path FakeSysfs::UsbFolder(const std::string& name) const {
    // Two levels up: from the HID device to its interface "1-1:1.0", then to "1-1". That is the
    // hub for a device behind one, and no USB folder at all for a device off USB.
    return DeviceFolder(name).parent_path().parent_path();
}

fs::path FakeSysfs::DriverFile(const std::string& driver, const std::string& file) const {
    return m_root / "sys/bus/hid/drivers" / driver / file;
}

fs::path FakeSysfs::RulesFile(const std::string& name) const {
    return m_root / "etc/udev/rules.d" / name;
}

// A missing file reads as empty text, so an expected "" does not show that the file exists.
std::string FakeSysfs::Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
