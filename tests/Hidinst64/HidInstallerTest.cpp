// Installing and removing the UPS's devices on fake sysfs trees, with the driver package in a
// folder whose path has blanks.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "Hidinst64/DriverPackage.h"
#include "Hidinst64/HidInstaller.h"
#include "Hidinst64/UdevRule.h"
#include "tests/Hidinst64/FakeSysfs.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRule = "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"fe31\", GROUP=\"nut\"";
// Names another driver than the hid-generic the fake devices start with, so what is released and
// what is bound land in the files of two drivers and can be checked apart.
const std::string kPackage =
    std::string("; test package\ndriver = usbhid-ups\nrule = ") + kRule + "\n";

// The members are built in the order they are declared, each from ones above it, and the
// constructor body runs last. So the installer exists before the package file does: the package
// has to be read when InstallDriver runs, which is also what lets a test rewrite or delete it
// first.
class HidInstallerTest : public ::testing::Test {
protected:
    HidInstallerTest() {
        fs::create_directories(packageFolder);
        std::ofstream(packageFolder / "qelups.inf") << kPackage;
        sysfs.AddDriver("usbhid-ups");
    }

    // Writes into the fake file add up, one name and newline per bound device, so the text shows
    // which devices were bound and in what order.
    std::string BoundToUps() const {
        return FakeSysfs::Read(sysfs.DriverFile("usbhid-ups", "bind"));
    }
    std::string Authorized(const std::string& device) const {
        return FakeSysfs::Read(sysfs.UsbFolder(device) / "authorized");
    }

    testenv::TempDir dir;
    fs::path packageFolder = dir.Path() / "Program Files" / "QEL Velunder";
    FakeSysfs sysfs{dir.Path() / "root"};
    platform::DeviceTree tree{sysfs.Root().string()};
    std::ostringstream complaints;
    HidInstaller installer{tree, packageFolder.string(), complaints};
};

// The ids are tried in order. No device has the first, the device of the second is released from
// hid-generic and bound, and the search ends there, so the 0002 device shows up in neither file.
TEST_F(HidInstallerTest, DeviceOfTheSecondIdIsBoundAndTheThirdIdIsNotTried) {
    const std::string second = sysfs.Add({.product = 0x0001});
    sysfs.Add({.product = 0x0002});
    EXPECT_EQ(installer.InstallDriver(), 1);
    EXPECT_EQ(BoundToUps(), second + "\n");
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), second + "\n");
}

TEST_F(HidInstallerTest, EveryPresentDeviceOfTheIdIsBound) {
    const std::string a = sysfs.Add({.product = 0x0000});
    sysfs.Add({.vendor = 0x046d, .product = 0x0000});
    const std::string b = sysfs.Add({.product = 0x0000, .onUsb = false});
    // 1 says that something was bound; it is no count, as two devices are bound here.
    EXPECT_EQ(installer.InstallDriver(), 1);
    EXPECT_EQ(BoundToUps(), a + "\n" + b + "\n");
}

TEST_F(HidInstallerTest, PreInstallCopiesTheRulesEvenWhenNoUpsIsPresent) {
    sysfs.Add({.vendor = 0x046d});
    EXPECT_EQ(installer.InstallDriver(), 0);
    // The text is the package's rules alone, each ended by a newline; its comment and driver lines
    // are left out. The file is written although the result is 0.
    EXPECT_EQ(FakeSysfs::Read(sysfs.RulesFile("70-qelups.rules")), std::string(kRule) + "\n");
    EXPECT_EQ(BoundToUps(), "");
}

// udev runs its rules as root: one rule the package may not install spoils the whole package.
TEST_F(HidInstallerTest, APackageWithARefusedRuleInstallsAndBindsNothing) {
    const std::string ups = sysfs.Add({.product = 0x0000});
    const std::string refused = "ATTRS{idVendor}==\"fe31\", RUN+=\"/bin/sh -c 'id >/tmp/x'\"";
    // The good rule stays first in the package, so copying rule by rule until the refused one
    // would leave a rules file behind and fail the test.
    std::ofstream(packageFolder / "qelups.inf", std::ios::trunc)
        << kPackage << "rule = " << refused << "\n";
    EXPECT_EQ(installer.InstallDriver(), 0);
    EXPECT_FALSE(fs::exists(sysfs.RulesFile("70-qelups.rules")));
    EXPECT_EQ(BoundToUps(), "");
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), "");
    EXPECT_NE(complaints.str().find(refused), std::string::npos) << complaints.str();
}

TEST_F(HidInstallerTest, WithoutThePackageNothingIsInstalledOrBound) {
    sysfs.Add({.product = 0x0000});
    fs::remove(packageFolder / "qelups.inf");
    EXPECT_EQ(installer.InstallDriver(), 0);
    EXPECT_FALSE(fs::exists(sysfs.RulesFile("70-qelups.rules")));
    EXPECT_EQ(BoundToUps(), "");
    // The device is not released either; with no driver to bind it to, it would be left with none.
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), "");
}

TEST_F(HidInstallerTest, AFailedBindingMovesOnToTheNextId) {
    sysfs.Add({.product = 0x0000, .driver = "broken"});
    // With no unbind file the device cannot be released, so the first id fails. The second has no
    // device, and the third is bound and makes the result 1.
    fs::remove(sysfs.DriverFile("broken", "unbind"));
    const std::string third = sysfs.Add({.product = 0x0002});
    EXPECT_EQ(installer.InstallDriver(), 1);
    EXPECT_EQ(BoundToUps(), third + "\n");
}

TEST_F(HidInstallerTest, UninstallWithNoUpsRemovesNothingAndSucceeds) {
    const std::string mouse = sysfs.Add({.vendor = 0x046d, .product = 0xc077});
    EXPECT_EQ(installer.Uninstall(), 0);
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), "");
    EXPECT_EQ(Authorized(mouse), "");

    // And with no HID bus at all.
    platform::DeviceTree bare((dir.Path() / "bare").string());
    // The folder was never created: a missing tree counts as having nothing to remove, not as a
    // failure.
    EXPECT_EQ(HidInstaller(bare, packageFolder.string(), complaints).Uninstall(), 0);
}

TEST_F(HidInstallerTest, UninstallRemovesEveryUpsAndLetsUdevLookAgain) {
    const std::string first = sysfs.Add({.product = 0x0000});
    const std::string mouse = sysfs.Add({.vendor = 0x046d, .product = 0xc077});
    const std::string third = sysfs.Add({.product = 0x0002, .revision = 0x0104});
    EXPECT_EQ(installer.Uninstall(), 0);
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")),
              first + "\n" + third + "\n");
    // 0 then 1, in that order: the kernel drops the USB device and then sets it up anew. The
    // reverse would leave it switched off.
    EXPECT_EQ(Authorized(first), "0\n1\n");
    EXPECT_EQ(Authorized(third), "0\n1\n");
    EXPECT_EQ(Authorized(mouse), "");
    // Each HID device is sent a change event, the mouse too. The uevent file already has text in
    // it, so just its end is compared.
    for (const auto& name : {first, mouse, third}) {
        EXPECT_TRUE(FakeSysfs::Read(sysfs.DeviceFolder(name) / "uevent").ends_with("change\n"));
    }
}

TEST_F(HidInstallerTest, AFailedRemovalGivesOneButTheOthersAreStillRemoved) {
    const std::string broken = sysfs.Add({.product = 0x0000});
    fs::remove(sysfs.UsbFolder(broken) / "authorized");
    const std::string good = sysfs.Add({.product = 0x0001});
    // For Uninstall 1 means a failure, while for InstallDriver it means success. The failure at
    // the first id sets the result but does not stop the search for the second.
    EXPECT_EQ(installer.Uninstall(), 1);
    EXPECT_EQ(Authorized(good), "0\n1\n");
}

TEST_F(HidInstallerTest, AnUnreadableDeviceEndsTheRemovalWalk) {
    const std::string unreadable = sysfs.Add({.product = 0x0000});
    fs::remove(sysfs.DeviceFolder(unreadable) / "uevent");
    const std::string later = sysfs.Add({.product = 0x0000});
    // The unreadable device comes first in the walk and stops it, so the later one of the same id
    // keeps its authorisation, and the result is still 0.
    EXPECT_EQ(installer.FindAndRemoveDevices(kUpsHardwareIds[0]), 0);
    EXPECT_EQ(Authorized(later), "");
}

TEST(HardwareIdMatchTest, ATextContainingTheIdMatchesInExactCase) {
    struct Case {
        std::vector<std::string> texts;
        const char* id;
        bool matches;
    };
    const Case cases[] = {
        {{"HID\\Vid_fe31&Pid_0002&Rev_0104", "HID\\Vid_fe31&Pid_0002"}, kUpsHardwareIds[2], true},
        {{"HID\\Vid_fe31&Pid_0002&Rev_0104"}, kUpsHardwareIds[2], true},
        {{"HID\\VID_FE31&PID_0002&REV_0104"}, kUpsHardwareIds[2], false},
        {{"HID\\Vid_fe31&Pid_0001"}, kUpsHardwareIds[2], false},
        {{"USB\\HID\\Vid_fe31&Pid_0000"}, kUpsHardwareIds[0], true},
        {{}, kUpsHardwareIds[0], false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesHardwareId(c.texts, c.id), c.matches)
            << (c.texts.empty() ? "" : c.texts[0]) << " / " << c.id;
    }
}

TEST(CommandLineTest, TheUninstallWordAnywhereInExactCaseSelectsUninstall) {
    using Args = std::vector<std::string>;
    EXPECT_FALSE(SelectsUninstall(Args{}));
    EXPECT_FALSE(SelectsUninstall(Args{"/install", "now"}));
    EXPECT_TRUE(SelectsUninstall(Args{"QEL_Uninstall_NPM"}));
    EXPECT_TRUE(SelectsUninstall(Args{"/quiet", "remove", "QEL_Uninstall_NPM"}));
    EXPECT_TRUE(SelectsUninstall(Args{"/quiet remove QEL_Uninstall_NPM=1"}));
    EXPECT_FALSE(SelectsUninstall(Args{"qel_uninstall_npm"}));
    // The word is looked for inside one argument at a time, so one split over two is not found.
    EXPECT_FALSE(SelectsUninstall(Args{"QEL_Uninstall", "_NPM"}));
}

TEST(DriverPackageTest, PackagesAreReadWholeOrRefused) {
    // Comment and blank lines are skipped, blanks and the carriage return are trimmed, and a line
    // is split at its first equals sign, so "rule = a=b" gives the rule a=b. Parse does not judge
    // the rules: c is no udev rule and is still taken.
    const auto good =
        DriverPackage::Parse("# note\n\n driver = hid-generic \r\nrule = a=b\nrule = c\n");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->driver, "hid-generic");
    EXPECT_EQ(good->RulesText(), "a=b\nc\n");

    for (const char* bad : {"", "rule = y\n", "driver = x\nflavour = z\n",
                            "driver = x\njust words\n", "driver = x\ndriver = z\n", "driver =\n",
                            // The rules' file name is not the package's to choose.
                            "driver = x\nrules-file = 99-override.rules\n"}) {
        EXPECT_FALSE(DriverPackage::Parse(bad)) << bad;
    }
    EXPECT_FALSE(DriverPackage::Load("/nonexistent/qelups.inf"));
}

// The package is read only where nobody but root (or the running user) could have changed it.
TEST(DriverPackageTest, APackageOthersCouldChangeIsNotRead) {
    testenv::TempDir dir;
    const fs::path folder = dir.Path() / "velunder";
    const fs::path package = folder / "qelups.inf";
    fs::create_directories(folder);
    std::ofstream(package) << "driver = hid-generic\n";
    chmod(folder.c_str(), 0755);
    chmod(package.c_str(), 0644);
    // Shows that the untouched package loads, so each refusal below comes from its own spoiling.
    // It also shows that a package needs no rules.
    ASSERT_TRUE(DriverPackage::Load(package.string()));
    fs::create_directory_symlink(folder, dir.Path() / "link");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        fs::path path;
        bool needsRoot = false;
    };
    // The lambdas hold references and run in the loop, not while the table is built. The chown
    // cases change the owner and leave the group alone (-1).
    const Case cases[] = {
        {"group-writable folder", [&] { chmod(folder.c_str(), 0775); }, package},
        {"group-writable file", [&] { chmod(package.c_str(), 0664); }, package},
        {"folder of another user", [&] { chown(folder.c_str(), 65534, -1); }, package, true},
        {"file of another user", [&] { chown(package.c_str(), 65534, -1); }, package, true},
        {"reached through a link", [] {}, dir.Path() / "link" / "qelups.inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) continue;
        c.spoil();
        EXPECT_FALSE(DriverPackage::Load(c.path.string()));
        // Back to the good state, or a case could be refused for what the one before it did.
        chmod(folder.c_str(), 0755);
        chmod(package.c_str(), 0644);
        if (geteuid() == 0) {
            chown(folder.c_str(), 0, -1);
            chown(package.c_str(), 0, -1);
        }
    }
}

TEST(DriverPackageTest, TheShippedPackageNamesADriverAndAcceptedRulesForEveryUpsId) {
    // Load checks owner and modes here too, so the folder the package is kept in must not be
    // writable by others.
    const auto shipped = DriverPackage::Load(HIDINST64_PACKAGE);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->driver, "hid-generic");
    EXPECT_NE(shipped->RulesText().find("ATTRS{idProduct}==\"000[0-2]\""), std::string::npos);
    for (const std::string& rule : shipped->rules) {
        EXPECT_EQ(RuleRefusal(rule), std::nullopt) << rule;
    }
}

}  // namespace
