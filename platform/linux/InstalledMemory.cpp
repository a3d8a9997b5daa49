/*
 * Finds the amount of memory by asking three sources in turn: the firmware table, the online
 * memory blocks and MemTotal. Each helper answers nullopt when its source is unreadable, malformed
 * or says nothing useful, and that is what sends InstalledBytes on to the next. The table walk
 * steps from structure to structure and checks bounds before it hands a slice to the size decoder.
 */
#include "platform/linux/InstalledMemory.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/linux/SysFile.h"

namespace platform::memory {

namespace {

constexpr std::uint8_t kMemoryDevice = 17;
constexpr std::uint8_t kEndOfTable = 127;
constexpr std::size_t kHeaderLength = 4;
constexpr std::size_t kSizeOffset = 0x0C;
constexpr std::size_t kExtendedSizeOffset = 0x1C;
constexpr std::uint64_t kMiB = 1024 * 1024;

// Little-endian; the caller must have checked that at + 1 is inside. The casts keep bytes from
// 0x80 up from being sign-extended.
std::uint16_t Word(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

std::uint32_t Dword(std::string_view bytes, std::size_t at) {
    return Word(bytes, at) | static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16;
}

// The size of one memory device's formatted area; nullopt for an empty slot or an unknown size.
std::optional<std::uint64_t> DeviceBytes(std::string_view device) {
    // Offsets count from the start of the structure, header included, and a short area may end
    // before the field.
    if (device.size() < kSizeOffset + 2) return std::nullopt;
    const std::uint16_t size = Word(device, kSizeOffset);
    // Must come before the top-bit test, which would read 0xFFFF as 32767 KiB.
    if (size == 0 || size == 0xFFFF) return std::nullopt;
    // 0x7FFF: 32 GiB or more, given in MiB by the extended size field of newer tables.
    if (size == 0x7FFF) {
        if (device.size() < kExtendedSizeOffset + 4) return std::nullopt;
        return (Dword(device, kExtendedSizeOffset) & 0x7FFFFFFFu) * kMiB;
    }
    // The top bit says the rest counts KiB rather than MiB.
    if (size & 0x8000) return static_cast<std::uint64_t>(size & 0x7FFF) * 1024;
    // 0x4000 is 16384 MiB, so 16 GiB; the 64-bit kMiB keeps the product from overflowing.
    return size * kMiB;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, int base) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    // from_chars does not accept a "0x" prefix itself.
    if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The block size is in hex: "8000000" is 128 MiB, so 64 online blocks make 8 GiB.
std::optional<std::uint64_t> OnlineBlockBytes(const std::string& folder) {
    const auto blockSize = ReadSysFile(folder + "/block_size_bytes");
    const auto bytesPerBlock = blockSize ? ParseUnsigned(*blockSize, 16) : std::nullopt;
    if (!bytesPerBlock) return std::nullopt;
    std::uint64_t online = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("memory")) continue;
        const auto state = ReadSysFile(entry.path().string() + "/online");
        if (state && state->starts_with("1")) ++online;
    }
    // No block counted means unknown, not zero, so that the next source is tried.
    if (error || online == 0) return std::nullopt;
    return online * *bytesPerBlock;
}

std::optional<std::uint64_t> MemTotalBytes(const std::string& meminfo) {
    const auto text = ReadSysFile(meminfo);
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    for (std::string name, unit; lines >> name;) {
        std::uint64_t kib = 0;
        if (name == "MemTotal:" && lines >> kib >> unit && unit == "kB") return kib * 1024;
        // Skips the rest of the line, so that name is read from the start of the next one.
        lines.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> SumMemoryDevices(std::string_view table) {
    std::optional<std::uint64_t> total;
    std::size_t at = 0;
    while (at + kHeaderLength <= table.size()) {
        const auto type = static_cast<std::uint8_t>(table[at]);
        const std::size_t length = static_cast<std::uint8_t>(table[at + 1]);
        // A length below the header's or past the end of the table stops the walk; what was summed
        // so far still counts.
        if (type == kEndOfTable || length < kHeaderLength || at + length > table.size()) break;
        if (type == kMemoryDevice) {
            if (const auto bytes = DeviceBytes(table.substr(at, length))) {
                // total stays nullopt until a first known size arrives, which tells "nothing
                // known" from a sum.
                total = total.value_or(0) + *bytes;
            }
        }
        // The formatted area is followed by its strings, ended by an empty one (two zero bytes).
        const std::size_t strings = table.find(std::string_view("\0\0", 2), at + length);
        if (strings == std::string_view::npos) break;
        at = strings + 2;
    }
    return total;
}

std::uint64_t InstalledBytes(const std::string& root) {
    if (const auto table = ReadSysFile(root + "/sys/firmware/dmi/tables/DMI")) {
        if (const auto fitted = SumMemoryDevices(*table)) return *fitted;
    }
    if (const auto online = OnlineBlockBytes(root + "/sys/devices/system/memory")) return *online;
    return MemTotalBytes(root + "/proc/meminfo").value_or(0);
}

}  // namespace platform::memory
