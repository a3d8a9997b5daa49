/*
 * Stores and reads back a resume location, a device and a page offset, in three places: the
 * running kernel's sysfs files, a boot configuration file, and a saved copy of an earlier target.
 * The first two are found by path under the given root, the third through a folder descriptor the
 * caller holds open. Since PointKernel overwrites the sysfs values, a caller that wants the old
 * ones back must read Kernel and pass the result to KeepEarlier beforehand.
 */
#include "platform/linux/ResumeSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>

#include "platform/linux/SafePath.h"
#include "platform/linux/SysFile.h"

namespace platform::resume {
namespace {

constexpr std::string_view kOffsetKey = "resume_offset=";
constexpr const char* kRecordFolder = "/etc/initramfs-tools/conf.d";
constexpr const char* kRecordName = "velunder-resume";
constexpr const char* kEarlierName = "earlier-resume";
// The running user stands in for root where tests keep a fake system root of their own.
constexpr auto kOwners = safepath::Owners::RootOrSelf;

std::string DeviceName(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// A short write counts as failure, and fsync makes success mean that the text was flushed to the
// disk.
bool WriteWhole(int fd, const std::string& text) {
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
           fsync(fd) == 0;
}

std::optional<std::string> FirstLine(const std::string& path) {
    auto text = ReadSysFile(path);
    if (text) text->erase(std::min(text->find('\n'), text->size()));
    return text;
}

// The whole text must be digits: "34816" parses, while a trailing newline, an empty text or a
// value beyond 64 bits gives nullopt. That is why Kernel reads its values through FirstLine.
std::optional<std::uint64_t> Number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// sysfs takes one write of the whole value.
bool WriteValue(const std::string& path, const std::string& value) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string line = value + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    return close(fd) == 0 && written;
}

// udev's record of the device names the file system it carries.
std::optional<std::string> FileSystemUuid(const std::string& root, const std::string& device) {
    // For device "8:2" this reads run/udev/data/b8:2 under root; a file that cannot be opened
    // yields no lines and so nullopt.
    std::ifstream in(root + "/run/udev/data/b" + device);
    constexpr std::string_view kKey = "E:ID_FS_UUID=";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(kKey) && line.size() > kKey.size()) return line.substr(kKey.size());
    }
    return std::nullopt;
}

}  // namespace

// lstat looks at a symbolic link itself, so the answer is the device the link lies on, not its
// target's.
std::optional<std::string> DeviceOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return DeviceName(st.st_dev);
}

std::optional<std::string> DeviceOf(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return std::nullopt;
    return DeviceName(st.st_dev);
}

std::optional<Target> Kernel(const std::string& root) {
    const auto device = FirstLine(root + "/sys/power/resume");
    const auto offsetText = FirstLine(root + "/sys/power/resume_offset");
    if (!device || !offsetText) return std::nullopt;
    const auto offset = Number(*offsetText);
    if (!offset) return std::nullopt;
    return Target{*device, *offset};
}

bool PointKernel(const std::string& root, const Target& target) {
    return WriteValue(root + "/sys/power/resume_offset", std::to_string(target.offset)) &&
           WriteValue(root + "/sys/power/resume", target.device);
}

// The reverse order of PointKernel: the device is cleared first, so the offset is not zeroed while
// a device is still set.
bool ClearKernel(const std::string& root) {
    return WriteValue(root + "/sys/power/resume", "0:0") &&
           WriteValue(root + "/sys/power/resume_offset", "0");
}

std::string BootRecordPath(const std::string& root) {
    return root + kRecordFolder + "/" + kRecordName;
}

// The last matching line decides, even when its number does not parse and the result is nullopt.
std::optional<std::uint64_t> RecordedOffset(const std::string& root) {
    std::ifstream in(BootRecordPath(root));
    std::optional<std::uint64_t> offset;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(kOffsetKey)) offset = Number(line.substr(kOffsetKey.size()));
    }
    return offset;
}

bool WriteBootRecord(const std::string& root, const Target& target) {
    const std::string folderPath = root + kRecordFolder;
    if (mkdir(folderPath.c_str(), 0755) != 0 && errno != EEXIST) return false;
    const UniqueFd folder = safepath::OpenTrustedFolder(folderPath, kOwners);
    if (!folder) return false;
    const auto uuid = FileSystemUuid(root, target.device);
    // Device "8:2" at offset 34816 with no UUID known gives "RESUME=/dev/block/8:2" and
    // "resume_offset=34816".
    const std::string text =
        "# Written by Dormex: resume from the hibernation file it keeps.\n"
        "RESUME=" +
        (uuid ? "UUID=" + *uuid : "/dev/block/" + target.device) + "\n" + std::string(kOffsetKey) +
        std::to_string(target.offset) + "\n";
    const UniqueFd file =
        safepath::OpenFileIn(folder.Get(), kRecordName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return file && WriteWhole(file.Get(), text);
}

bool RemoveBootRecord(const std::string& root) {
    const UniqueFd folder = safepath::OpenTrustedFolder(root + kRecordFolder, kOwners);
    // A missing folder means there is no record to remove; other errors, such as EPERM for a
    // folder that others may write, are failures.
    if (!folder) return errno == ENOENT;
    return unlinkat(folder.Get(), kRecordName, 0) == 0 || errno == ENOENT;
}

bool KeepEarlier(int folder, const Target& target) {
    // O_EXCL tests and creates in one step, so a record already there is not overwritten.
    const UniqueFd file =
        safepath::OpenFileIn(folder, kEarlierName, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (!file) return errno == EEXIST;
    return WriteWhole(file.Get(), target.device + " " + std::to_string(target.offset) + "\n");
}

std::optional<Target> Earlier(int folder) {
    const UniqueFd file = safepath::OpenFileIn(folder, kEarlierName, O_RDONLY);
    char buffer[128] = {};
    const ssize_t got = file ? read(file.Get(), buffer, sizeof buffer - 1) : -1;
    if (got <= 0) return std::nullopt;
    std::string_view text(buffer, static_cast<std::size_t>(got));
    const auto space = text.find(' ');
    const auto end = text.find('\n');
    // For "8:2 34816" and a newline, space is 3 and end is 9, so the five characters from position
    // 4 are the offset. The newline is written last; text without it is incomplete and refused.
    if (space == std::string_view::npos || end == std::string_view::npos || end < space) {
        return std::nullopt;
    }
    const auto offset = Number(text.substr(space + 1, end - space - 1));
    if (!offset) return std::nullopt;
    return Target{std::string(text.substr(0, space)), *offset};
}

bool ForgetEarlier(int folder) { return unlinkat(folder, kEarlierName, 0) == 0 || errno == ENOENT; }

}  // namespace platform::resume
