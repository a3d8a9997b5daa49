// The package's hibernation steps on a DPKG_ROOT tree whose Dormex is the build with faked swap
// calls: the upgrade step that moves an earlier version's hibernation file into its root-only
// folder, and the removal that releases it. No real swap area or boot image is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/PowerInfo.h"
#include "platform/UniqueFd.h"
#include "platform/linux/ResumeSettings.h"
#include "platform/linux/SwapFile.h"
#include "platform/linux/SwapUnit.h"
#include "tests/platform/FakeSystemRoot.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const std::string kOldFile = "var/lib/velunder/hibernate.swap";
const std::string kRecord = "etc/initramfs-tools/conf.d/velunder-resume";
const std::string kUnit = std::string("etc/systemd/system/") + platform::swapunit::kUnitName;
const std::string kEnabled = "Reserved Hibernation File Enabled\n";

std::uint64_t InodeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PackageStepsTest : public ::testing::Test {
protected:
    PackageStepsTest() {
        fs::create_directories(tree.File("usr/lib/velunder"));
        fs::copy_file(VLN_FAKESWAP_DORMEX, Dormex());
        env.Set("DPKG_ROOT", tree.Path());
        tree.Write("sys/power/resume", "8:3\n");  // the machine's swap partition, from before
    }
    std::string Dormex() const { return tree.File("usr/lib/velunder/Dormex"); }
    testenv::ProcessResult RunDormex(const std::string& word) {
        testenv::ScopedEnv sysroot("VELUNDER_SYSROOT", tree.Path());
        return testenv::RunProcess({Dormex(), word});
    }
    // The post-install step's part for the hibernation file, as the configure step runs it.
    testenv::ProcessResult RunUpgradeStep() {
        return testenv::RunProcess({"sh", "-c", "set -e; root=\"$DPKG_ROOT\"; . \"$0\"",
                                    VLN_PACKAGING_DIR "/postinst-dormex.sh"});
    }
    // What an earlier version's enable left: the file in the group's folder, the kernel and the
    // boot record pointing at it, no registration.
    void ReserveTheEarlierWay(bool switchedOn) {
        const platform::UniqueFd folder(
            open(tree.File("var/lib/velunder").c_str(), O_RDONLY | O_DIRECTORY));
        const auto file = platform::swapfile::Create(folder.Get(), "hibernate.swap", 16 << 20);
        ASSERT_TRUE(file);
        const auto device = platform::resume::DeviceOf(file.Get());
        const auto page = platform::swapfile::FirstPhysicalPage(file.Get());
        ASSERT_TRUE(device && page);
        const platform::resume::Target target{*device, *page};
        ASSERT_TRUE(platform::resume::PointKernel(tree.Path(), target));
        ASSERT_TRUE(platform::resume::WriteBootRecord(tree.Path(), target));
        if (switchedOn) {
            tree.Write("proc/swaps",
                       tree.Read("proc/swaps") + tree.File(kOldFile) + "\tfile\t16384\t0\t-2\n");
        }
    }

    testenv::FakeSystemRoot tree;
    testenv::ScopedEnv env;
};

// Switched on (upgraded while running) or off (after a restart, as the earlier version left it).
class UpgradeTest : public PackageStepsTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Files, UpgradeTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "SwitchedOn" : "SwitchedOff";
});

// The rename keeps the file's blocks, so the boot record stays right and no boot image is made;
// the file is then registered for every boot, and disable finds it in its new place.
TEST_P(UpgradeTest, AReservedFileMovesByRenameAndIsRegistered) {
    ReserveTheEarlierWay(GetParam());
    const auto inode = InodeOf(tree.File(kOldFile));
    const auto record = tree.Read(kRecord);
    const auto kernel = tree.Read("sys/power/resume_offset");

    const auto result = RunUpgradeStep();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree.File(kOldFile))));
    EXPECT_EQ(InodeOf(tree.SwapFile()), inode) << "moved, not copied";
    EXPECT_EQ(tree.Read(kRecord), record);
    EXPECT_EQ(tree.Read("sys/power/resume_offset"), kernel);
    EXPECT_TRUE(fs::exists(tree.File(kUnit)));
    EXPECT_EQ(tree.Read("swapcalls.log").find("update-initramfs"), std::string::npos);
    EXPECT_EQ(RunDormex("query").out, kEnabled);

    EXPECT_EQ(RunDormex("disable").exitCode, 0);
    EXPECT_FALSE(fs::exists(tree.SwapFile()));
    EXPECT_FALSE(fs::exists(tree.File(kRecord)));
}

// The earlier folder was the group's: a file there that is not root's own, or a link, is never
// brought into the root-only folder nor registered.
TEST_F(PackageStepsTest, UpgradeLeavesWhatAGroupMemberPutThereBehind) {
    tree.Write("etc/target", "root's file\n");
    const std::vector<std::pair<const char*, std::function<void()>>> plants = {
        {"a member's file",
         [&] {
             tree.Write(kOldFile, "SWAPSPACE2");
             ASSERT_EQ(chown(tree.File(kOldFile).c_str(), 65534, 27), 0);
         }},
        {"a link", [&] { fs::create_symlink(tree.File("etc/target"), tree.File(kOldFile)); }},
    };
    tree.Write(kRecord, "RESUME=/dev/block/8:1\nresume_offset=7\n");
    for (const auto& [what, plant] : plants) {
        SCOPED_TRACE(what);
        fs::remove(tree.File(kOldFile));
        plant();
        const auto result = RunUpgradeStep();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_FALSE(fs::exists(fs::symlink_status(tree.SwapFile())));
        EXPECT_FALSE(fs::exists(tree.File(kUnit)));
        EXPECT_EQ(tree.Read("etc/target"), "root's file\n");
        EXPECT_EQ(tree.Read("swapcalls.log"), "");
    }
}

// Removing the package releases a reserved file as disable does; an upgrade's removal of the old
// version leaves it reserved.
TEST_F(PackageStepsTest, RemovalLeavesNoTraceAndAnUpgradeKeepsTheReservation) {
    const auto before = tree.Snapshot();
    const auto nothingOn = tree.Read("proc/swaps");
    ASSERT_EQ(RunDormex("enable").exitCode, 0);
    const auto reserved = tree.Snapshot();
    const std::string prerm = VLN_PACKAGING_DIR "/prerm";

    for (const char* step : {"upgrade", "failed-upgrade", "deconfigure"}) {
        EXPECT_EQ(testenv::RunProcess({prerm, step}).exitCode, 0) << step;
        EXPECT_EQ(tree.Snapshot(), reserved) << step;
    }
    // After a restart, with the file not switched on yet.
    tree.Write("proc/swaps", nothingOn);
    const auto result = testenv::RunProcess({prerm, "remove"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tree.Snapshot(), before) << "every trace gone, the earlier resume target back";
    EXPECT_NE(tree.Read("swapcalls.log").find("update-initramfs -u\n"), std::string::npos);
}

}  // namespace
