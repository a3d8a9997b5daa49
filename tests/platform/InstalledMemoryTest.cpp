// Installed memory from hand-made firmware tables and kernel folders under a fake system root,
// and the disk space answer of the system stand-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/linux/InstalledMemory.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::memory::InstalledBytes;
using platform::memory::SumMemoryDevices;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;

void PutWord(std::string* bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// One SMBIOS structure: the 4-byte header, a formatted area of `length` bytes in all, then its
// strings and the terminating empty string.
std::string Structure(std::uint8_t type, std::size_t length, const std::string& strings = {}) {
    std::string bytes(length, '\0');
    bytes[0] = static_cast<char>(type);
    bytes[1] = static_cast<char>(length);
    PutWord(&bytes, 2, 0x1100 + type, 2);  // handle
    return bytes + (strings.empty() ? std::string(2, '\0') : strings + '\0' + '\0');
}

// A memory device (type 17) with its size word and, in a table of version 2.7 or later (length
// 0x22), the extended size; the strings name the slot as firmware does.
std::string MemoryDevice(std::uint16_t size, std::uint32_t extendedMiB = 0,
                         std::size_t length = 0x22) {
    std::string device = Structure(17, length, std::string("DIMM 0") + '\0' + "Bank 0");
    PutWord(&device, 0x0C, size, 2);
    if (length >= 0x20) PutWord(&device, 0x1C, extendedMiB, 4);
    return device;
}

const std::string kEnd = Structure(127, 4);

TEST(InstalledMemoryTest, SumsEveryMemoryDeviceOfKnownSize) {
    const std::string bios = Structure(0, 0x18, std::string("Example BIOS") + '\0' + "1.0");
    const std::string array = Structure(16, 0x17);  // the array the devices sit in: not a device
    const struct {
        const char* what;
        std::string table;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"two 8 GiB devices among other structures",
         bios + array + MemoryDevice(8192) + MemoryDevice(8192) + kEnd, 16 * kGiB},
        {"sizes in KiB when the top bit is set", MemoryDevice(0x8000 | 512) + kEnd, 512 * 1024},
        {"64 GiB in the extended size", MemoryDevice(0x7FFF, 65536) + kEnd, 64 * kGiB},
        {"the extended size's top bit is reserved", MemoryDevice(0x7FFF, 0x80000400) + kEnd,
         1 * kGiB},
        {"empty slots and unknown sizes count nothing",
         MemoryDevice(0) + MemoryDevice(0xFFFF) + MemoryDevice(2048) + kEnd, 2 * kGiB},
        {"an old table without the extended size", MemoryDevice(0x7FFF, 0, 0x15) + kEnd,
         std::nullopt},
        {"no device at all", bios + array + kEnd, std::nullopt},
        {"only empty slots", MemoryDevice(0) + kEnd, std::nullopt},
        {"nothing after the end of the table", MemoryDevice(1024) + kEnd + MemoryDevice(1024),
         1 * kGiB},
        {"a structure cut short ends the walk",
         MemoryDevice(1024) + MemoryDevice(4096).substr(0, 10), 1 * kGiB},
        {"strings without their end", MemoryDevice(1024).substr(0, 0x22 + 4), 1 * kGiB},
        {"an empty table", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SumMemoryDevices(c.table), c.bytes) << c.what;
}

class InstalledBytesTest : public ::testing::Test {
protected:
    void Write(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = root.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(testenv::WriteFile(path.string(), bytes));
    }
    // 128 MiB blocks, the kernel's block size on x86-64, given in hexadecimal as it gives it.
    void WriteBlocks(std::initializer_list<const char*> states) {
        Write("sys/devices/system/memory/block_size_bytes", "8000000\n");
        int n = 0;
        for (const char* state : states) {
            Write("sys/devices/system/memory/memory" + std::to_string(n++) + "/online", state);
        }
        Write("sys/devices/system/memory/auto_online_blocks", "online\n");
    }
    std::uint64_t Installed() const { return InstalledBytes(root.Path().string()); }

    testenv::TempDir root;
};

TEST_F(InstalledBytesTest, FirmwareTableWinsOverWhatTheKernelHasOnline) {
    Write("sys/firmware/dmi/tables/DMI", MemoryDevice(4096) + MemoryDevice(4096) + kEnd);
    WriteBlocks({"1\n", "1\n"});
    EXPECT_EQ(Installed(), 8 * kGiB);
}

TEST_F(InstalledBytesTest, WithoutAUsableTableTheOnlineBlocksCount) {
    WriteBlocks({"1\n", "0\n", "1\n"});
    EXPECT_EQ(Installed(), 2 * 128 * kMiB);
    // A table that lists no device (as some virtual machines give) tells nothing either.
    Write("sys/firmware/dmi/tables/DMI", Structure(16, 0x17) + kEnd);
    EXPECT_EQ(Installed(), 2 * 128 * kMiB);
}

TEST_F(InstalledBytesTest, WithoutBlocksTheKernelsTotalCountsAndWithNothingZero) {
    EXPECT_EQ(Installed(), 0u);
    Write("proc/meminfo", "MemTotal:        2027264 kB\nMemFree:          123456 kB\n");
    EXPECT_EQ(Installed(), 2027264u * 1024);
    WriteBlocks({"0\n"});  // every block offline: the total still answers
    EXPECT_EQ(Installed(), 2027264u * 1024);
}

TEST_F(InstalledBytesTest, TheSystemStandInReadsUnderTheSystemRoot) {
    Write("sys/firmware/dmi/tables/DMI", MemoryDevice(512) + kEnd);
    testenv::ScopedEnv sysroot("VELUNDER_SYSROOT", root.Path().string() + "/");
    EXPECT_EQ(platform::LinuxSystemInfo().InstalledMemoryBytes(), 512 * kMiB);
}

TEST(FreeDiskSpaceTest, AnswersForAFolderAndNotForAMissingOne) {
    testenv::TempDir folder;
    platform::LinuxSystemInfo system;
    const auto space = system.FreeDiskSpace(folder.Path().string());
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0u);
    EXPECT_LE(space->freeForCaller, space->total);
    EXPECT_FALSE(system.FreeDiskSpace(folder / "missing"));
}

}  // namespace
