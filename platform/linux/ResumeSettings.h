#pragma once
// Where the kernel looks for a hibernation image: now (/sys/power/resume and resume_offset) and
// at the next boot (the resume settings the initramfs reads). Every path is under a root folder.

#include <cstdint>
#include <optional>
#include <string>

namespace platform::resume {

struct Target {
    std::string device;        // "major:minor" of the block device
    std::uint64_t offset = 0;  // in pages from the device's start
    bool operator==(const Target&) const = default;
};

// The device that holds `path` (or the file behind `fd`), as "major:minor"; nullopt when it
// cannot be looked at.
std::optional<std::string> DeviceOf(const std::string& path);
std::optional<std::string> DeviceOf(int fd);

// What the running kernel resumes from; nullopt when its files cannot be read.
std::optional<Target> Kernel(const std::string& root);
// Points the running kernel at `target`: the offset first, so that the device is never paired
// with a stale offset.
bool PointKernel(const std::string& root, const Target& target);
// Back to no resume location.
bool ClearKernel(const std::string& root);

// The kernel's resume target from before the hibernation file, kept in the file's root-only
// folder so that releasing the file can give it back. Kept once: a target already kept stays.
bool KeepEarlier(int folder, const Target& target);
std::optional<Target> Earlier(int folder);
bool ForgetEarlier(int folder);  // true when none is left

// The boot's resume settings, kept in a file of our own among the initramfs configuration:
// RESUME names the file system (by UUID when udev knows it), resume_offset the file's start.
std::string BootRecordPath(const std::string& root);
// The offset the record names; the device is always the one the file lies on.
std::optional<std::uint64_t> RecordedOffset(const std::string& root);
bool WriteBootRecord(const std::string& root, const Target& target);
bool RemoveBootRecord(const std::string& root);  // true when no record is left

}  // namespace platform::resume
