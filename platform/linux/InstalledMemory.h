#pragma once
// How much memory is fitted in the computer, from the firmware's SMBIOS table when it can be read
// (root only, on most systems), else from what the kernel has online. Private to LinuxSystemInfo;
// the functions take the system root so that tests can hand them a folder of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::memory {

// The sum of the sizes of the memory devices (SMBIOS type 17) in a raw structure table; nullopt
// when the table names no device of a known size. Empty slots count nothing.
std::optional<std::uint64_t> SumMemoryDevices(std::string_view table);

// root + /sys/firmware/dmi/tables/DMI summed as above; otherwise the online memory blocks under
// root + /sys/devices/system/memory; otherwise MemTotal of root + /proc/meminfo; otherwise 0.
std::uint64_t InstalledBytes(const std::string& root);

}  // namespace platform::memory
