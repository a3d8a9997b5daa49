#include "platform/DeviceTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/SysRoot.h"
#include "platform/linux/SafePath.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const char* kHidDevices = "sys/bus/hid/devices";
constexpr const char* kHidDrivers = "sys/bus/hid/drivers";
constexpr const char* kUdevRules = "etc/udev/rules.d";
constexpr mode_t kRulesFileMode = 0644;
// bDeviceClass of a hub: de-authorising one would cut off every device behind it.
constexpr const char* kHubClass = "09";

// A name taken as one path component: no folder of the tree can be reached through it.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Sysfs takes each write as one command and ignores the offset; appending keeps every command
// visible in order when the tree is a plain folder. The attribute must exist: it is never made.
bool WriteAttribute(const fs::path& path, const std::string& value) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string line = value + "\n";
    ssize_t written = -1;
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    const bool closed = ::close(fd) == 0;
    return closed && written == static_cast<ssize_t>(line.size());
}

bool ParseHex(const std::string& text, unsigned* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value, 16);
    return ec == std::errc() && ptr == end && !text.empty();
}

struct HidId {
    unsigned vendor = 0;
    unsigned product = 0;
};

// HID_ID=BUS:VENDOR:PRODUCT in hex ("0003:0000FE31:00000001").
std::optional<HidId> ParseHidId(const std::string& uevent) {
    std::istringstream lines(uevent);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("HID_ID=")) continue;
        const std::string value = line.substr(7);
        const auto first = value.find(':');
        const auto second = value.find(':', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos) return std::nullopt;
        HidId id;
        if (!ParseHex(value.substr(first + 1, second - first - 1), &id.vendor) ||
            !ParseHex(value.substr(second + 1), &id.product)) {
            return std::nullopt;
        }
        return id;
    }
    return std::nullopt;
}

// The USB device a HID device belongs to: the parent of its USB interface. nullopt for devices
// on other buses (Bluetooth, I2C, virtual) and for a hub.
std::optional<fs::path> UsbDeviceOf(const fs::path& hidDevice) {
    std::error_code ec;
    const fs::path real = fs::canonical(hidDevice, ec);
    if (ec) return std::nullopt;
    const fs::path interface = real.parent_path();
    const fs::path usbDevice = interface.parent_path();
    if (!fs::exists(interface / "bInterfaceNumber", ec) ||
        !fs::exists(usbDevice / "bcdDevice", ec)) {
        return std::nullopt;
    }
    const auto deviceClass = ReadFile(usbDevice / "bDeviceClass");
    if (deviceClass && FirstLine(*deviceClass) == kHubClass) return std::nullopt;
    return usbDevice;
}

std::string HardwareIdText(const HidId& id) {
    char text[64];
    std::snprintf(text, sizeof text, "HID\\Vid_%04x&Pid_%04x", id.vendor, id.product);
    return text;
}

bool ReleaseFromDriver(const fs::path& device, const std::string& name) {
    std::error_code ec;
    if (!fs::exists(device / "driver", ec)) return true;
    return WriteAttribute(device / "driver" / "unbind", name);
}

// The name of the driver the device is bound to; "" for none.
std::string DriverOf(const fs::path& device) {
    std::error_code ec;
    const fs::path link = fs::read_symlink(device / "driver", ec);
    return ec ? std::string() : link.filename().string();
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string DeviceTree::SystemRoot() {
    const std::string root = SysRoot();
    return root.empty() ? "/" : root;
}

DeviceTree::DeviceTree(std::string root) : m_root(std::move(root)) {}

std::string DeviceTree::DevicePath(const std::string& device) const {
    return (fs::path(m_root) / kHidDevices / device).string();
}

std::optional<std::vector<std::string>> DeviceTree::PresentHidDevices() const {
    std::error_code ec;
    fs::directory_iterator it(fs::path(m_root) / kHidDevices, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    if (ec) return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<std::string>> DeviceTree::HardwareIds(const std::string& device) const {
    if (!IsPlainName(device)) return std::nullopt;
    const fs::path path = DevicePath(device);
    const auto uevent = ReadFile(path / "uevent");
    if (!uevent) return std::nullopt;
    const auto id = ParseHidId(*uevent);
    if (!id) return std::vector<std::string>{};

    std::vector<std::string> texts;
    const std::string plain = HardwareIdText(*id);
    unsigned revision = 0;
    if (const auto usb = UsbDeviceOf(path)) {
        const auto bcd = ReadFile(*usb / "bcdDevice");
        if (bcd && ParseHex(FirstLine(*bcd), &revision)) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "&Rev_%04x", revision);
            texts.push_back(plain + suffix);
        }
    }
    texts.push_back(plain);
    return texts;
}

bool DeviceTree::BindDriver(const std::string& device, const std::string& driver) const {
    if (!IsPlainName(device) || !IsPlainName(driver)) return false;
    const fs::path drivers = fs::path(m_root) / kHidDrivers;
    std::error_code ec;
    // A device released for a driver that is not there would be left with none.
    if (!fs::exists(drivers / driver / "bind", ec)) return false;
    const fs::path path = DevicePath(device);
    const std::string previous = DriverOf(path);
    if (!ReleaseFromDriver(path, device)) return false;
    if (WriteAttribute(drivers / driver / "bind", device)) return true;
    if (!previous.empty()) WriteAttribute(drivers / previous / "bind", device);
    return false;
}

bool DeviceTree::RemoveDevice(const std::string& device) const {
    if (!IsPlainName(device)) return false;
    const fs::path path = DevicePath(device);
    std::error_code ec;
    if (!fs::exists(path, ec)) return false;
    if (!ReleaseFromDriver(path, device)) return false;
    const auto usb = UsbDeviceOf(path);
    if (!usb) return true;
    // The "remove" attribute would leave the port dead until the cable is pulled; taking the
    // authorisation away and giving it back makes the kernel enumerate the device anew.
    return WriteAttribute(*usb / "authorized", "0") && WriteAttribute(*usb / "authorized", "1");
}

bool DeviceTree::InstallUdevRules(const std::string& fileName, const std::string& rules) const {
    using safepath::Owners;
    if (!IsPlainName(fileName)) return false;
    // udev reads the folder as root: nothing in it may be changed by anyone else, nor may a
    // link there send the file elsewhere.
    const UniqueFd folder = safepath::OpenTrustedFolder(
        fs::absolute(fs::path(m_root) / kUdevRules).lexically_normal().string(),
        Owners::RootOrSelf);
    if (!folder) return false;
    // Written beside and renamed, so udev never reads half a file; udev reads only "*.rules".
    // What an earlier run left behind is removed, never written through.
    const std::string partial = "." + fileName + ".new";
    ::unlinkat(folder.Get(), partial.c_str(), 0);
    bool written = false;
    {
        const UniqueFd file = safepath::OpenFileIn(folder.Get(), partial,
                                                   O_WRONLY | O_CREAT | O_EXCL, kRulesFileMode);
        written = file && WriteAll(file.Get(), rules) && ::fsync(file.Get()) == 0;
    }
    if (written && ::renameat(folder.Get(), partial.c_str(), folder.Get(), fileName.c_str()) == 0) {
        return true;
    }
    ::unlinkat(folder.Get(), partial.c_str(), 0);
    return false;
}

bool DeviceTree::TriggerHidDevices() const {
    const auto devices = PresentHidDevices();
    if (!devices) return false;
    bool allWritten = true;
    for (const std::string& device : *devices) {
        allWritten =
            WriteAttribute(fs::path(DevicePath(device)) / "uevent", "change") && allWritten;
    }
    return allWritten;
}

}  // namespace platform
