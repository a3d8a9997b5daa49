// The power stand-in on a fake system root: the hibernation swap file is made for real in the
// test's temporary folder, while switching it on and rebuilding the boot image go to fake calls.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/PowerInfo.h"
#include "platform/linux/ResumeSettings.h"
#include "platform/linux/SwapFile.h"
#include "tests/platform/FakeSwapCalls.h"
#include "tests/platform/FakeSystemRoot.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMemoryBytes = 16384 * 1024;

class PowerInfoTest : public ::testing::Test {
protected:
    std::string Line(const std::string& relative) const {
        std::string text = root.Read(relative);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    bool SwapListed() const {
        return root.Read("proc/swaps").find(root.SwapFile()) != std::string::npos;
    }
    void ExpectNothingReserved() {
        EXPECT_FALSE(fs::exists(fs::symlink_status(root.SwapFile())));
        EXPECT_FALSE(SwapListed());
        EXPECT_EQ(Line("sys/power/resume"), "0:0");
        EXPECT_EQ(Line("sys/power/resume_offset"), "0");
        EXPECT_FALSE(fs::exists(platform::resume::BootRecordPath(root.Path())));
        EXPECT_FALSE(power.IsHibernationAllowed());
    }

    testenv::FakeSystemRoot root;
    testenv::FakeSwapCalls calls{root.Path()};
    platform::SystemPowerInfo power{root.Path(), calls};
};

// The block number of the file's first block by the older block map, independent of the extent
// map the stand-in asks; nullopt where the file system does not offer it.
std::optional<std::uint64_t> FirstPageByBlockMap(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    int block = 0;
    int blockSize = 0;
    const bool ok =
        fd >= 0 && ioctl(fd, FIBMAP, &block) == 0 && ioctl(fd, FIGETBSZ, &blockSize) == 0;
    if (fd >= 0) close(fd);
    if (!ok || block <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(block) * blockSize / sysconf(_SC_PAGESIZE);
}

TEST_F(PowerInfoTest, ReserveMakesAWholeRootOwnedSwapFileAndPointsResumeAtIt) {
    ASSERT_FALSE(power.IsHibernationAllowed());
    ASSERT_TRUE(power.ReserveHibernationFile());

    struct stat st {};
    ASSERT_EQ(lstat(root.SwapFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), kMemoryBytes);
    EXPECT_GE(static_cast<std::uint64_t>(st.st_blocks) * 512, kMemoryBytes) << "holes";

    const long page = sysconf(_SC_PAGESIZE);
    std::vector<char> header(page);
    std::ifstream(root.SwapFile(), std::ios::binary).read(header.data(), page);
    EXPECT_EQ(std::string(header.end() - 10, header.end()), "SWAPSPACE2");
    std::uint32_t info[2] = {};
    std::memcpy(info, header.data() + 1024, sizeof info);
    EXPECT_EQ(info[0], 1u) << "version";
    EXPECT_EQ(info[1], kMemoryBytes / page - 1) << "last page";

    EXPECT_TRUE(SwapListed());
    const auto device = platform::resume::DeviceOf(root.SwapFile());
    const auto offset = platform::swapfile::FirstPhysicalPage(root.SwapFile());
    ASSERT_TRUE(device && offset);
    EXPECT_GT(*offset, 0u);
    if (const auto byBlockMap = FirstPageByBlockMap(root.SwapFile())) {
        EXPECT_EQ(*offset, *byBlockMap);
    }
    EXPECT_EQ(Line("sys/power/resume"), *device);
    EXPECT_EQ(Line("sys/power/resume_offset"), std::to_string(*offset));
    EXPECT_EQ(root.Read("etc/initramfs-tools/conf.d/velunder-resume"),
              "# Written by Dormex: resume from the hibernation file it keeps.\n"
              "RESUME=/dev/block/" +
                  *device + "\nresume_offset=" + std::to_string(*offset) + "\n");
    EXPECT_EQ(root.Read("swapcalls.log"), "swapon " + root.SwapFile() + "\nupdate-initramfs -u\n");
    EXPECT_TRUE(power.IsHibernationAllowed());
}

TEST_F(PowerInfoTest, BootRecordNamesTheFileSystemByUuidWhenUdevKnowsIt) {
    const auto device = platform::resume::DeviceOf(root.Path());
    ASSERT_TRUE(device);
    fs::create_directories(root.File("run/udev/data"));
    root.Write("run/udev/data/b" + *device,
               "S:disk/by-uuid/1b2c\nE:ID_FS_TYPE=ext4\n"
               "E:ID_FS_UUID=0a1b2c3d-aaaa-bbbb-cccc-0123456789ab\n");
    ASSERT_TRUE(power.ReserveHibernationFile());
    EXPECT_NE(root.Read("etc/initramfs-tools/conf.d/velunder-resume")
                  .find("\nRESUME=UUID=0a1b2c3d-aaaa-bbbb-cccc-0123456789ab\n"),
              std::string::npos);
}

TEST_F(PowerInfoTest, ReleaseUndoesEveryPartOfTheReserve) {
    const auto untouched = root.Snapshot();
    ASSERT_TRUE(power.ReserveHibernationFile());
    ASSERT_TRUE(power.ReleaseHibernationFile());
    ExpectNothingReserved();
    EXPECT_EQ(root.Read("swapcalls.log"), "swapon " + root.SwapFile() +
                                              "\nupdate-initramfs -u\nswapoff " + root.SwapFile() +
                                              "\nupdate-initramfs -u\n");
    EXPECT_EQ(root.Snapshot(), untouched);
}

// Each change below leaves the file in place but breaks one condition: hibernation is allowed
// only while the kernel can hibernate, the file is switched on and resume points at it.
TEST_F(PowerInfoTest, AllowedOnlyWhileTheFileIsActiveAndResumePointsAtIt) {
    const std::vector<std::pair<const char*, std::function<void(testenv::FakeSystemRoot&)>>>
        breaks = {
            {"kernel without disk state",
             [](auto& r) { r.Write("sys/power/state", "freeze mem\n"); }},
            {"another resume device", [](auto& r) { r.Write("sys/power/resume", "8:1\n"); }},
            {"another resume offset", [](auto& r) { r.Write("sys/power/resume_offset", "1\n"); }},
            {"file switched off", [](auto& r) { r.Write("proc/swaps", "Filename\tType\n"); }},
            {"boot record gone",
             [](auto& r) { fs::remove(r.File("etc/initramfs-tools/conf.d/velunder-resume")); }},
        };
    ASSERT_TRUE(power.ReserveHibernationFile());
    const auto reserved = root.Snapshot();
    for (const auto& [what, apply] : breaks) {
        SCOPED_TRACE(what);
        const std::map<std::string, std::string> files = {
            {"sys/power/state", root.Read("sys/power/state")},
            {"sys/power/resume", root.Read("sys/power/resume")},
            {"sys/power/resume_offset", root.Read("sys/power/resume_offset")},
            {"proc/swaps", root.Read("proc/swaps")},
            {"etc/initramfs-tools/conf.d/velunder-resume",
             root.Read("etc/initramfs-tools/conf.d/velunder-resume")}};
        ASSERT_TRUE(power.IsHibernationAllowed());
        apply(root);
        EXPECT_FALSE(power.IsHibernationAllowed());
        for (const auto& [name, text] : files) root.Write(name, text);
    }
    EXPECT_EQ(root.Snapshot(), reserved);
}

TEST_F(PowerInfoTest, CapabilitiesUnreadableWhenTheKernelFilesAreMissing) {
    for (const char* missing :
         {"sys/power/resume", "sys/power/resume_offset", "proc/swaps", "sys/power/state"}) {
        SCOPED_TRACE(missing);
        testenv::FakeSystemRoot fresh;
        platform::SystemPowerInfo info(fresh.Path(), calls);
        ASSERT_TRUE(info.ReadCapabilities());
        fs::remove(fresh.File(missing));
        EXPECT_FALSE(info.ReadCapabilities());
        EXPECT_FALSE(info.IsHibernationAllowed());
    }
}

TEST_F(PowerInfoTest, WithoutS4OnlyThePowerStatesAreNeeded) {
    root.Write("sys/power/state", "freeze mem\n");
    fs::remove(root.File("sys/power/resume"));
    fs::remove(root.File("proc/swaps"));
    const auto caps = power.ReadCapabilities();
    ASSERT_TRUE(caps);
    EXPECT_FALSE(caps->systemS4);
    EXPECT_FALSE(caps->hibernationFilePresent);
}

// Whatever stands at the fixed path and is not root's own regular file is neither followed,
// replaced nor removed.
TEST_F(PowerInfoTest, NeverFollowsOrRemovesWhatSomeoneElsePutAtThePath) {
    const std::string target = root.File("etc/target");
    root.Write("etc/target", "precious\n");
    fs::create_symlink(target, root.SwapFile());
    EXPECT_FALSE(power.ReserveHibernationFile());
    EXPECT_FALSE(platform::swapfile::RemoveOwn(root.SwapFile()));
    EXPECT_TRUE(fs::is_symlink(root.SwapFile()));
    EXPECT_EQ(root.Read("etc/target"), "precious\n");

    fs::remove(root.SwapFile());
    root.Write("var/lib/velunder/hibernate.swap", "a user's file\n");
    ASSERT_EQ(chown(root.SwapFile().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(power.ReserveHibernationFile());
    EXPECT_FALSE(platform::swapfile::RemoveOwn(root.SwapFile()));
    EXPECT_EQ(root.Read("var/lib/velunder/hibernate.swap"), "a user's file\n");
    EXPECT_FALSE(SwapListed());
}

TEST_F(PowerInfoTest, AFileLeftFromAnEarlierBootIsMadeAfresh) {
    ASSERT_TRUE(power.ReserveHibernationFile());
    root.Write("proc/swaps", "Filename\tType\n");  // a restart switched it off
    root.Write("sys/power/resume", "0:0\n");
    ASSERT_FALSE(power.IsHibernationAllowed());
    EXPECT_TRUE(power.ReserveHibernationFile());
    EXPECT_TRUE(power.IsHibernationAllowed());
}

// A reserve that fails on the way takes back every step it made.
TEST_F(PowerInfoTest, AFailedReserveLeavesNothingBehind) {
    const std::vector<std::pair<
        const char*, std::function<void(testenv::FakeSystemRoot&, testenv::FakeSwapCalls&)>>>
        failures = {
            {"swap area refused", [](auto&, auto& c) { c.swapOnSucceeds = false; }},
            {"boot record unwritable",
             [](auto& r, auto&) {
                 fs::remove(r.File("etc/initramfs-tools/conf.d"));
                 r.Write("etc/initramfs-tools/conf.d", "not a folder");
             }},
            {"boot image not rebuilt", [](auto&, auto& c) { c.refreshSucceeds = false; }},
            {"memory size unknown", [](auto& r, auto&) { r.Write("proc/meminfo", "\n"); }},
        };
    for (const auto& [what, fail] : failures) {
        SCOPED_TRACE(what);
        testenv::FakeSystemRoot fresh;
        testenv::FakeSwapCalls freshCalls(fresh.Path());
        platform::SystemPowerInfo info(fresh.Path(), freshCalls);
        fail(fresh, freshCalls);
        const auto before = fresh.Snapshot();
        EXPECT_FALSE(info.ReserveHibernationFile());
        EXPECT_EQ(fresh.Snapshot(), before);
    }
}

}  // namespace
