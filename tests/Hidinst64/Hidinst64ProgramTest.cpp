// The program as the installer runs it: copied with its package into a folder with blanks, on a
// fake sysfs tree, judged only by its exit code and what it wrote into the tree.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/Hidinst64/FakeSysfs.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Every file of the tree (links not followed) with its content.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    // The iterator does not follow folder links by default, so a link in sys/bus/hid/devices does
    // not list a device's files a second time.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // is_regular_file looks through a link at its target, so a link to a file has to be ruled
        // out separately.
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[fs::relative(entry.path(), root).string()] = FakeSysfs::Read(entry.path());
        }
    }
    return files;
}

// The files that differ between two snapshots, with their new content.
std::map<std::string, std::string> Changes(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after) {
    // Walks the later snapshot, so a new file counts, even an empty one, and a deleted one does
    // not. From {a: "", b: "x"} to {a: "n", b: "x", c: ""} the result is {a: "n", c: ""}.
    std::map<std::string, std::string> changed;
    for (const auto& [file, content] : after) {
        const auto it = before.find(file);
        if (it == before.end() || it->second != content) changed[file] = content;
    }
    return changed;
}

class Hidinst64ProgramTest : public ::testing::Test {
protected:
    // The package is copied beside the program, where the program looks for it. VELUNDER_SYSROOT
    // points the child process at the fake tree, so it has to be set before the first Run.
    Hidinst64ProgramTest() {
        fs::create_directories(folder);
        fs::copy_file(HIDINST64_PROGRAM, folder / "Hidinst64");
        fs::copy_file(HIDINST64_PACKAGE, folder / "qelups.inf");
        env.Set("VELUNDER_SYSROOT", sysfs.Root().string());
    }

    testenv::ProcessResult Run(std::vector<std::string> arguments = {}) {
        // The program's path goes in front as argument 0; it has blanks in it and must stay one
        // argument.
        arguments.insert(arguments.begin(), (folder / "Hidinst64").string());
        return testenv::RunProcess(arguments);
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
    fs::path folder = dir.Path() / "Program Files" / "QEL Velunder Personal Edition";
    FakeSysfs sysfs{dir.Path() / "fake root"};
};

TEST_F(Hidinst64ProgramTest, InstallBindsTheUpsOfTheSecondIdSilently) {
    const std::string ups = sysfs.Add({.product = 0x0001});
    const auto result = Run({"/S"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // The shipped package names hid-generic, the driver the device already has, so the device is
    // released from that driver and bound to it again: its name shows up in both files.
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), ups + "\n");
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "bind")), ups + "\n");
    EXPECT_NE(FakeSysfs::Read(sysfs.RulesFile("70-qelups.rules")).find("GROUP=\"nut\""),
              std::string::npos);
}

TEST_F(Hidinst64ProgramTest, InstallWritesTheRulesAndTheBindingAndNothingElse) {
    const std::string ups = sysfs.Add({.product = 0x0001});
    sysfs.Add({.vendor = 0x046d, .product = 0xc077});
    // Taken after the devices were added, so that building the tree does not count as a change.
    const auto before = Snapshot(sysfs.Root());
    EXPECT_EQ(Run().exitCode, 1);
    const auto changes = Changes(before, Snapshot(sysfs.Root()));
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.at("sys/bus/hid/drivers/hid-generic/unbind"), ups + "\n");
    EXPECT_EQ(changes.at("sys/bus/hid/drivers/hid-generic/bind"), ups + "\n");
    EXPECT_EQ(changes.count("etc/udev/rules.d/70-qelups.rules"), 1u);
}

TEST_F(Hidinst64ProgramTest, UninstallReleasesReauthorisesAndTriggersAndNothingElse) {
    const std::string ups = sysfs.Add({.product = 0x0000});
    const std::string mouse = sysfs.Add({.vendor = 0x046d, .product = 0xc077});
    const auto before = Snapshot(sysfs.Root());
    EXPECT_EQ(Run({"QEL_Uninstall_NPM"}).exitCode, 0);
    const auto changes = Changes(before, Snapshot(sysfs.Root()));
    const auto relative = [&](const fs::path& path) {
        return fs::relative(path, sysfs.Root()).string();
    };
    // The whole map is compared, so a further changed file, such as bind or a rules file, fails
    // the test. Both devices get the change event, added after the text uevent already had; the
    // mouse is otherwise left alone.
    const std::map<std::string, std::string> expected = {
        {"sys/bus/hid/drivers/hid-generic/unbind", ups + "\n"},
        {relative(sysfs.UsbFolder(ups) / "authorized"), "0\n1\n"},
        {relative(sysfs.DeviceFolder(ups) / "uevent"),
         before.at(relative(sysfs.DeviceFolder(ups) / "uevent")) + "change\n"},
        {relative(sysfs.DeviceFolder(mouse) / "uevent"),
         before.at(relative(sysfs.DeviceFolder(mouse) / "uevent")) + "change\n"},
    };
    EXPECT_EQ(changes, expected);
}

TEST_F(Hidinst64ProgramTest, WithNoUpsInstallAndUninstallBothExitZero) {
    // 0 stands for two things here: the install bound nothing, and the uninstall met no failure.
    EXPECT_EQ(Run().exitCode, 0);
    EXPECT_EQ(Run({"QEL_Uninstall_NPM"}).exitCode, 0);
}

TEST_F(Hidinst64ProgramTest, TheUninstallWordAfterOtherWordsRemovesInLowerCaseItInstalls) {
    const std::string ups = sysfs.Add({.product = 0x0002, .revision = 0x0001});
    const auto lower = Run({"/quiet", "qel_uninstall_npm"});
    EXPECT_EQ(lower.exitCode, 1);
    // Exit code 1 could also mean a failed removal; the untouched authorized file shows that this
    // run installed.
    EXPECT_EQ(FakeSysfs::Read(sysfs.UsbFolder(ups) / "authorized"), "");

    const auto result = Run({"/quiet", "QEL_Uninstall_NPM"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(FakeSysfs::Read(sysfs.UsbFolder(ups) / "authorized"), "0\n1\n");
}

// udev runs its rules as root: the package may not smuggle in a program or a wider access.
TEST_F(Hidinst64ProgramTest, ARefusedRuleIsNamedOnStandardErrorAndNothingIsWritten) {
    sysfs.Add({.product = 0x0000});
    const std::string rule = "ACTION==\"add\", ATTRS{idVendor}==\"fe31\", RUN+=\"/bin/sh -c id\"";
    // Appended, so the accepted rules of the shipped package stay in front of it. The shipped file
    // must end in a newline for this to become a line of its own.
    std::ofstream(folder / "qelups.inf", std::ios::app) << "rule = " << rule << "\n";
    const auto before = Snapshot(sysfs.Root());
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find(rule), std::string::npos) << result.err;
    EXPECT_EQ(Snapshot(sysfs.Root()), before);
}

TEST_F(Hidinst64ProgramTest, APackageInAFolderOthersCouldChangeIsNotRead) {
    sysfs.Add({.product = 0x0000});
    // The group's right to write to the folder is all that differs from the setup the other tests
    // install from.
    fs::permissions(folder, fs::perms::group_write, fs::perm_options::add);
    const auto before = Snapshot(sysfs.Root());
    EXPECT_EQ(Run().exitCode, 0);
    EXPECT_EQ(Snapshot(sysfs.Root()), before);
}

// Releasing the UPS for a driver that is not there would leave it with none.
TEST_F(Hidinst64ProgramTest, APackageNamingAnAbsentDriverLeavesTheUpsBound) {
    sysfs.Add({.product = 0x0000});
    // The 20 below is the length of "driver = hid-generic". If the shipped package worded that
    // line otherwise, find would give npos and replace would throw.
    std::string package = FakeSysfs::Read(folder / "qelups.inf");
    package.replace(package.find("driver = hid-generic"), 20, "driver = qel-absent");
    std::ofstream(folder / "qelups.inf", std::ios::trunc) << package;
    EXPECT_EQ(Run().exitCode, 0);
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), "");
}

// Run as root by the installer, the program must not look for libraries in a folder a runpath
// names (an empty entry meaning the caller's current folder).
TEST_F(Hidinst64ProgramTest, TheProgramHasNoRunpath) {
    const auto dynamic = testenv::RunProcess({"readelf", "-d", HIDINST64_PROGRAM});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.err;
    EXPECT_EQ(dynamic.out.find("RUNPATH"), std::string::npos) << dynamic.out;
    // A search of its own, as the letters RPATH do not occur in a row in RUNPATH.
    EXPECT_EQ(dynamic.out.find("RPATH"), std::string::npos) << dynamic.out;
}

TEST_F(Hidinst64ProgramTest, WithoutThePackageBesideItNothingIsInstalled) {
    sysfs.Add({.product = 0x0000});
    fs::remove(folder / "qelups.inf");
    EXPECT_EQ(Run().exitCode, 0);
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "bind")), "");
    EXPECT_FALSE(fs::exists(sysfs.RulesFile("70-qelups.rules")));
}

}  // namespace
