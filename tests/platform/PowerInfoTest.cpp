// The power stand-in on a fake system root: the hibernation swap file is made for real in the
// test's temporary folder, while switching it on and rebuilding the boot image go to fake calls.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/PowerInfo.h"
#include "platform/linux/ResumeSettings.h"
#include "platform/linux/SwapFile.h"
#include "platform/linux/SwapUnit.h"
#include "tests/platform/FakeSwapCalls.h"
#include "tests/platform/FakeSystemRoot.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMemoryBytes = 16384 * 1024;
const std::string kUnit = std::string("etc/systemd/system/") + platform::swapunit::kUnitName;
const std::string kUnitLink =
    std::string("etc/systemd/system/swap.target.wants/") + platform::swapunit::kUnitName;
const std::string kRecord = "etc/initramfs-tools/conf.d/velunder-resume";

std::uint64_t InodeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PowerInfoTest : public ::testing::Test {
protected:
    std::string Line(const std::string& relative) const {
        std::string text = root.Read(relative);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    bool SwapListed() const {
        return root.Read("proc/swaps").find("\n" + root.SwapFile() + "\t") != std::string::npos;
    }
    platform::PowerCapabilities Caps() {
        const auto caps = power.ReadCapabilities();
        EXPECT_TRUE(caps);
        return caps.value_or(platform::PowerCapabilities{});
    }
    // The file's first page as root finds it, through a descriptor of its own.
    std::optional<platform::resume::Target> FileTarget() const {
        const int fd = open(root.SwapFile().c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0) return std::nullopt;
        const auto device = platform::resume::DeviceOf(fd);
        const auto page = platform::swapfile::FirstPhysicalPage(fd);
        close(fd);
        if (!device || !page) return std::nullopt;
        return platform::resume::Target{*device, *page};
    }
    // What a restart leaves: nothing switched on, the kernel pointed by the boot's own settings.
    void Restart(const std::string& resume = "0:0", const std::string& offset = "0") {
        root.Write("proc/swaps", "Filename\tType\tSize\tUsed\tPriority\n");
        root.Write("sys/power/resume", resume + "\n");
        root.Write("sys/power/resume_offset", offset + "\n");
    }
    void ExpectNothingReserved() {
        EXPECT_FALSE(fs::exists(fs::symlink_status(root.SwapFile())));
        EXPECT_FALSE(SwapListed());
        EXPECT_EQ(Line("sys/power/resume"), "0:0");
        EXPECT_EQ(Line("sys/power/resume_offset"), "0");
        EXPECT_FALSE(fs::exists(platform::resume::BootRecordPath(root.Path())));
        EXPECT_FALSE(fs::exists(fs::symlink_status(root.File(kUnit))));
        EXPECT_FALSE(fs::exists(fs::symlink_status(root.File(kUnitLink))));
        EXPECT_FALSE(power.IsHibernationAllowed());
    }

    testenv::FakeSystemRoot root;
    testenv::FakeSwapCalls calls{root.Path()};
    std::optional<std::string> logindAnswer;  // none: the machine has no logind
    platform::SystemPowerInfo power{root.Path(), calls, [this] { return logindAnswer; }};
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

TEST_F(PowerInfoTest, ReserveMakesAWholeRootOwnedSwapFileRegistersItAndPointsResumeAtIt) {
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
    const auto target = FileTarget();
    ASSERT_TRUE(target);
    EXPECT_GT(target->offset, 0u);
    if (const auto byBlockMap = FirstPageByBlockMap(root.SwapFile())) {
        EXPECT_EQ(target->offset, *byBlockMap);
    }
    EXPECT_EQ(Line("sys/power/resume"), target->device);
    EXPECT_EQ(Line("sys/power/resume_offset"), std::to_string(target->offset));
    EXPECT_EQ(root.Read(kRecord),
              "# Written by Dormex: resume from the hibernation file it keeps.\n"
              "RESUME=/dev/block/" +
                  target->device + "\nresume_offset=" + std::to_string(target->offset) + "\n");
    EXPECT_NE(root.Read(kUnit).find("\n[Swap]\nWhat=/var/lib/velunder/hibernate/hibernate.swap\n"),
              std::string::npos);
    EXPECT_EQ(fs::read_symlink(root.File(kUnitLink)),
              std::string("/etc/systemd/system/") + platform::swapunit::kUnitName);
    // Switched on through its descriptor, and it was this very file that the call reached.
    const std::string log = root.Read("swapcalls.log");
    EXPECT_TRUE(log.starts_with("swapon /proc/self/fd/")) << log;
    EXPECT_TRUE(log.ends_with(" inode " + std::to_string(st.st_ino) + "\nupdate-initramfs -u\n"))
        << log;
    const auto caps = Caps();
    EXPECT_TRUE(caps.hibernationFilePresent && caps.hibernationFileInUse);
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
    EXPECT_NE(root.Read(kRecord).find("\nRESUME=UUID=0a1b2c3d-aaaa-bbbb-cccc-0123456789ab\n"),
              std::string::npos);
}

// Releasing leaves the root as it was before the reserve, down to the kernel's earlier resume
// target (a partition here), which goes back rather than to no target at all.
TEST_F(PowerInfoTest, ReleaseRemovesEveryTraceAndGivesBackTheEarlierResumeTarget) {
    Restart("8:3", "0");
    const auto untouched = root.Snapshot();
    ASSERT_TRUE(power.ReserveHibernationFile());
    ASSERT_TRUE(power.ReleaseHibernationFile());
    EXPECT_EQ(root.Snapshot(), untouched);
    EXPECT_EQ(Line("sys/power/resume"), "8:3");

    const std::string log = root.Read("swapcalls.log");
    EXPECT_NE(log.find("update-initramfs -u\nswapoff /proc/self/fd/"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("update-initramfs -u\n")) << log;

    ASSERT_TRUE(power.ReserveHibernationFile());
    Restart();  // released after a restart: the file is off, the boot record still there
    ASSERT_TRUE(power.ReleaseHibernationFile());
    Restart("8:3", "0");
    EXPECT_EQ(root.Snapshot(), untouched);
}

// Reserved: the file is there, registered and starts where the boot record says; in use: also
// switched on with the kernel pointed at it. Each break below takes away one condition.
TEST_F(PowerInfoTest, ReservedAndInUseEachNeedAllTheirParts) {
    struct Break {
        const char* what;
        std::function<void(testenv::FakeSystemRoot&)> apply;
        bool reserved;
    };
    const std::vector<Break> breaks = {
        {"file switched off", [](auto& r) { r.Write("proc/swaps", "Filename\tType\n"); }, true},
        {"another resume device", [](auto& r) { r.Write("sys/power/resume", "8:1\n"); }, true},
        {"another resume offset", [](auto& r) { r.Write("sys/power/resume_offset", "1\n"); }, true},
        {"boot record gone", [](auto& r) { fs::remove(r.File(kRecord)); }, false},
        {"boot record elsewhere",
         [](auto& r) { r.Write(kRecord, "RESUME=/dev/block/8:1\nresume_offset=7\n"); }, false},
        {"unit gone", [](auto& r) { fs::remove(r.File(kUnit)); }, false},
        {"unit not enabled", [](auto& r) { fs::remove(r.File(kUnitLink)); }, false},
        {"unit for another file",
         [](auto& r) { r.Write(kUnit, "[Swap]\nWhat=/var/lib/velunder/hibernate.swap\n"); }, false},
    };
    ASSERT_TRUE(power.ReserveHibernationFile());
    const auto reserved = root.Snapshot();
    for (const auto& [what, apply, stillReserved] : breaks) {
        SCOPED_TRACE(what);
        std::map<std::string, std::string> files;
        for (const auto& name : {"sys/power/resume", "sys/power/resume_offset", "proc/swaps",
                                 kRecord.c_str(), kUnit.c_str()}) {
            files[name] = root.Read(name);
        }
        const auto link = fs::read_symlink(root.File(kUnitLink));
        ASSERT_TRUE(Caps().hibernationFileInUse);
        apply(root);
        const auto caps = Caps();
        EXPECT_EQ(caps.hibernationFilePresent, stillReserved);
        EXPECT_FALSE(caps.hibernationFileInUse);
        EXPECT_TRUE(caps.hibernationTracesLeft);
        for (const auto& [name, text] : files) root.Write(name, text);
        if (!fs::is_symlink(root.File(kUnitLink))) fs::create_symlink(link, root.File(kUnitLink));
    }
    EXPECT_EQ(root.Snapshot(), reserved);
}

TEST_F(PowerInfoTest, CapabilitiesUnreadableWhenTheKernelFilesAreMissing) {
    for (const char* missing :
         {"sys/power/resume", "sys/power/resume_offset", "proc/swaps", "sys/power/state"}) {
        SCOPED_TRACE(missing);
        testenv::FakeSystemRoot fresh;
        platform::SystemPowerInfo info(fresh.Path(), calls, [] { return std::nullopt; });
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
// switched on or off, replaced nor removed.
TEST_F(PowerInfoTest, NeverFollowsOrRemovesWhatSomeoneElsePutAtThePath) {
    root.Write("etc/target", "precious\n");
    fs::create_symlink(root.File("etc/target"), root.SwapFile());
    EXPECT_FALSE(power.ReserveHibernationFile());
    EXPECT_FALSE(Caps().hibernationTracesLeft);
    EXPECT_TRUE(fs::is_symlink(root.SwapFile()));
    EXPECT_EQ(root.Read("etc/target"), "precious\n");

    fs::remove(root.SwapFile());
    root.Write("var/lib/velunder/hibernate/hibernate.swap", "a user's file\n");
    ASSERT_EQ(chown(root.SwapFile().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(power.ReserveHibernationFile());
    EXPECT_FALSE(Caps().hibernationTracesLeft);
    EXPECT_EQ(root.Read("var/lib/velunder/hibernate/hibernate.swap"), "a user's file\n");
    EXPECT_FALSE(SwapListed());
    EXPECT_EQ(root.Read("swapcalls.log"), "");
}

// Only root may enter the file's folder: one that others may enter or write is not used, and a
// missing one is made root-only.
TEST_F(PowerInfoTest, TheFileIsKeptOnlyInARootOnlyFolder) {
    const std::string folder = root.File("var/lib/velunder/hibernate");
    for (const auto mode : {fs::perms::owner_all | fs::perms::others_exec,
                            fs::perms::owner_all | fs::perms::group_all}) {
        fs::permissions(folder, mode);
        EXPECT_FALSE(power.ReserveHibernationFile());
        EXPECT_FALSE(fs::exists(root.SwapFile()));
    }
    fs::remove(folder);
    ASSERT_TRUE(power.ReserveHibernationFile());
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
}

// After a restart the reserved file is off until its unit runs; enable switches the same file
// on again without a new boot image, and makes it afresh once it no longer starts where the boot
// record says.
TEST_F(PowerInfoTest, AReservedFileThatIsOffIsSwitchedOnAgainOrMadeAfreshWhenItMoved) {
    ASSERT_TRUE(power.ReserveHibernationFile());
    const auto inode = InodeOf(root.SwapFile());
    const auto record = root.Read(kRecord);
    Restart();
    EXPECT_TRUE(Caps().hibernationFilePresent) << "reserved across the restart";
    EXPECT_FALSE(Caps().hibernationFileInUse);
    std::filesystem::remove(root.File("swapcalls.log"));

    ASSERT_TRUE(power.ReserveHibernationFile());
    EXPECT_EQ(InodeOf(root.SwapFile()), inode);
    EXPECT_EQ(root.Read(kRecord), record);
    const std::string log = root.Read("swapcalls.log");
    EXPECT_TRUE(log.starts_with("swapon /proc/self/fd/") &&
                log.ends_with(" inode " + std::to_string(inode) + "\n") &&
                std::count(log.begin(), log.end(), '\n') == 1)
        << "switched on, no new boot image: " << log;
    EXPECT_TRUE(Caps().hibernationFileInUse);
    EXPECT_TRUE(power.IsHibernationAllowed());

    Restart();
    root.Write(kRecord, "RESUME=/dev/block/8:1\nresume_offset=7\n");  // no longer the file
    ASSERT_TRUE(power.ReserveHibernationFile());
    EXPECT_NE(InodeOf(root.SwapFile()), inode) << "made afresh";
    EXPECT_TRUE(root.Read("swapcalls.log").ends_with("update-initramfs -u\n"));
    EXPECT_TRUE(Caps().hibernationFileInUse);
}

// A file and boot record of an earlier version without the registration (the package upgrade):
// enable registers the file it finds, switched on or not, without making a new one.
TEST_F(PowerInfoTest, EnableCompletesAMissingRegistration) {
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "switched off" : "switched on");
        ASSERT_TRUE(power.ReserveHibernationFile());
        const auto inode = InodeOf(root.SwapFile());
        ASSERT_TRUE(platform::swapunit::Unregister(root.Path()));
        if (restarted) Restart(Line("sys/power/resume"), Line("sys/power/resume_offset"));
        fs::remove(root.File("swapcalls.log"));
        EXPECT_FALSE(Caps().hibernationFilePresent);

        ASSERT_TRUE(power.ReserveHibernationFile());
        EXPECT_EQ(InodeOf(root.SwapFile()), inode);
        EXPECT_TRUE(Caps().hibernationFileInUse);
        EXPECT_EQ(root.Read("swapcalls.log").find("update-initramfs"), std::string::npos);
        ASSERT_TRUE(power.ReleaseHibernationFile());
    }
}

// The reserve holds the folder's lock while it works: a second run waits for it.
TEST_F(PowerInfoTest, TheFolderIsLockedWhileTheFileIsSwitchedOn) {
    testenv::TempDir scratch;
    const std::string probe = scratch.File("probe");
    const std::string answer = scratch.File("answer");
    std::ofstream(probe) << "#!/bin/sh\nflock -n " << root.File("var/lib/velunder/hibernate")
                         << " true; echo $? > " << answer << "\n";
    fs::permissions(probe, fs::perms::owner_all);
    testenv::ScopedEnv env;
    env.Set("VELUNDER_FAKESWAP_BEFORE_SWAPON", probe);
    ASSERT_TRUE(power.ReserveHibernationFile());
    std::ifstream in(answer);
    std::string code;
    in >> code;
    EXPECT_EQ(code, "1") << "the probe got the lock";
}

// Hibernation is allowed by logind's answer; without logind, by the kernel's resume target being
// an active swap area at least as large as memory: our file or a partition alike.
TEST_F(PowerInfoTest, AllowedByLogindOrElseByAResumeTargetLargeEnough) {
    std::string partition;
    for (const auto& entry : fs::directory_iterator("/dev")) {
        if (entry.is_block_file()) {
            partition = entry.path();
            break;
        }
    }
    struct stat st {};
    if (partition.empty() || stat(partition.c_str(), &st) != 0) {
        GTEST_SKIP() << "no block device to stand for a partition";
    }
    const std::string device =
        std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    fs::create_directories(root.File("dev"));
    fs::create_symlink(partition, root.File("dev/part2"));
    auto withPartition = [&](const std::string& kilobytes) {
        root.Write("proc/swaps", "Filename\tType\tSize\tUsed\tPriority\n" + root.File("dev/part2") +
                                     "\tpartition\t" + kilobytes + "\t0\t-2\n");
    };
    struct Case {
        const char* what;
        std::optional<std::string> logind;
        std::function<void()> setUp;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"logind says yes", "yes", [] {}, true},
        {"logind says no, whatever the kernel", "no",
         [&] {
             Restart(device, "0");
             withPartition("16384");
         },
         false},
        {"logind asks for a password", "challenge", [] {}, false},
        {"nothing to resume from", std::nullopt, [] {}, false},
        {"a partition", std::nullopt,
         [&] {
             Restart(device, "0");
             withPartition("16384");
         },
         true},
        {"a partition too small", std::nullopt,
         [&] {
             Restart(device, "0");
             withPartition("16380");
         },
         false},
        {"a partition not resumed from", std::nullopt, [&] { withPartition("16384"); }, false},
        {"a partition switched off", std::nullopt, [&] { Restart(device, "0"); }, false},
    };
    for (const auto& [what, logind, setUp, allowed] : cases) {
        SCOPED_TRACE(what);
        Restart();
        logindAnswer = logind;
        setUp();
        EXPECT_EQ(power.IsHibernationAllowed(), allowed);
    }
}

// Under a system root of its own (a DPKG_ROOT tree the package's scripts run Dormex on), the files
// are another system's: this machine's swap is never switched for them. (The path named does not
// exist, so that the call would change nothing even if it were made.)
TEST(SystemSwapCallsTest, UnderAnotherSystemRootTheMachinesSwapIsLeftAlone) {
    testenv::TempDir tree;
    testenv::ScopedEnv env("VELUNDER_SYSROOT", tree.Path().string());
    auto& calls = platform::SwapCalls::System();
    EXPECT_EQ(calls.SwapOn(tree.File("missing.swap")), EPERM);
    EXPECT_EQ(calls.SwapOff(tree.File("missing.swap")), EPERM);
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
            {"no systemd units folder",
             [](auto& r, auto&) { fs::remove_all(r.File("etc/systemd")); }},
            {"boot image not rebuilt", [](auto&, auto& c) { c.refreshSucceeds = false; }},
            {"memory size unknown", [](auto& r, auto&) { r.Write("proc/meminfo", "\n"); }},
        };
    for (const auto& [what, fail] : failures) {
        SCOPED_TRACE(what);
        testenv::FakeSystemRoot fresh;
        testenv::FakeSwapCalls freshCalls(fresh.Path());
        platform::SystemPowerInfo info(fresh.Path(), freshCalls, [] { return std::nullopt; });
        fresh.Write("sys/power/resume", "8:3\n");
        fail(fresh, freshCalls);
        const auto before = fresh.Snapshot();
        EXPECT_FALSE(info.ReserveHibernationFile());
        EXPECT_EQ(fresh.Snapshot(), before);
    }
}

}  // namespace
