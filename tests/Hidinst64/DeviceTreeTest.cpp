// The HID devices of a sysfs tree: their hardware ids, and what binding, removing and triggering
// write into the tree.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/DeviceTree.h"
#include "tests/Hidinst64/FakeSysfs.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's writes. The order of
// the members matters: the fake tree is built inside the temporary folder, and the device tree
// takes its root from the fake.
class DeviceTreeTest : public ::testing::Test {
protected:
    testenv::TempDir dir;
    FakeSysfs sysfs{dir.Path() / "root"};
    platform::DeviceTree tree{sysfs.Root().string()};
};

TEST_F(DeviceTreeTest, RootComesFromTheEnvironmentAndDefaultsToTheSystemRoot) {
    testenv::ScopedEnv env;
    env.Set("VELUNDER_SYSROOT", std::nullopt);
    EXPECT_EQ(platform::DeviceTree::SystemRoot(), "/");
    // An empty value counts as unset; taken literally it would give an empty root.
    env.Set("VELUNDER_SYSROOT", "");
    EXPECT_EQ(platform::DeviceTree::SystemRoot(), "/");
    env.Set("VELUNDER_SYSROOT", dir.Path().string());
    // A tree built without an argument takes its root from the variable, while the other tests
    // pass theirs in.
    EXPECT_EQ(platform::DeviceTree().Root(), dir.Path().string());
}

TEST_F(DeviceTreeTest, HardwareIdsAreMadeFromHidIdAndTheUsbRevisionInLowerCaseHex) {
    struct Case {
        FakeSysfs::Device device;
        Strings expected;
    };
    // The expected order is part of the check: the id with the revision comes before the general
    // one. The fake writes HID_ID in upper case with eight digits, so 0000ABCD has to become abcd.
    // Behind the hub the only bcdDevice above the interface is the hub's 0111, which must not turn
    // up as Rev_0111.
    const Case cases[] = {
        {{.vendor = 0xfe31, .product = 0x0001, .revision = 0x0100},
         {"HID\\Vid_fe31&Pid_0001&Rev_0100", "HID\\Vid_fe31&Pid_0001"}},
        {{.vendor = 0xABCD, .product = 0xEF02, .revision = 0x12af},
         {"HID\\Vid_abcd&Pid_ef02&Rev_12af", "HID\\Vid_abcd&Pid_ef02"}},
        // Not on USB: there is no revision to tell.
        {{.vendor = 0xfe31, .product = 0x0002, .onUsb = false}, {"HID\\Vid_fe31&Pid_0002"}},
        // A hub is not the device's own USB device.
        {{.vendor = 0xfe31, .product = 0x0000, .behindHub = true}, {"HID\\Vid_fe31&Pid_0000"}},
    };
    for (const auto& c : cases) {
        const std::string name = sysfs.Add(c.device);
        EXPECT_EQ(tree.HardwareIds(name), c.expected) << name;
    }
}

TEST_F(DeviceTreeTest, DeviceWithoutHidIdHasNoIdsAndOneWithoutUeventCannotBeRead) {
    const std::string noId = sysfs.Add({});
    std::ofstream(sysfs.DeviceFolder(noId) / "uevent", std::ios::trunc) << "DRIVER=hid-generic\n";
    const std::string badId = sysfs.Add({});
    // The product field is missing, so the line cannot give an id; it counts as no id and not as a
    // read failure.
    std::ofstream(sysfs.DeviceFolder(badId) / "uevent", std::ios::trunc) << "HID_ID=0003:FE31\n";
    const std::string unreadable = sysfs.Add({});
    fs::remove(sysfs.DeviceFolder(unreadable) / "uevent");

    EXPECT_EQ(tree.HardwareIds(noId), Strings{});
    EXPECT_EQ(tree.HardwareIds(badId), Strings{});
    // An empty list means the device was read and has no ids; nullopt means it could not be read.
    // The name ".." would lead out of the devices folder, and it gets nullopt like an unknown
    // device.
    EXPECT_EQ(tree.HardwareIds(unreadable), std::nullopt);
    EXPECT_EQ(tree.HardwareIds("no-such-device"), std::nullopt);
    EXPECT_EQ(tree.HardwareIds(".."), std::nullopt);
}

TEST_F(DeviceTreeTest, PresentDevicesAreTheBusFolderSortedAndNoneWithoutTheBus) {
    // The names end in ":0002.0001" and ":0000.0002", so the sorted order is the reverse of the
    // order in which they were added.
    const std::string first = sysfs.Add({.product = 2});
    const std::string second = sysfs.Add({.product = 0});
    EXPECT_EQ(tree.PresentHidDevices(), (Strings{second, first}));  // Pid 0000 before 0002

    platform::DeviceTree empty((dir.Path() / "nothing").string());
    EXPECT_EQ(empty.PresentHidDevices(), std::nullopt);
}

TEST_F(DeviceTreeTest, BindingReleasesTheOldDriverThenBindsTheNamedOne) {
    sysfs.AddDriver("usbhid-ups");
    const std::string bound = sysfs.Add({.driver = "hid-generic"});
    const std::string unbound = sysfs.Add({.driver = ""});

    EXPECT_TRUE(tree.BindDriver(bound, "usbhid-ups"));
    EXPECT_TRUE(tree.BindDriver(unbound, "usbhid-ups"));

    // The device without a driver leaves no line here: there was nothing to release.
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), bound + "\n");
    // The fake's files are plain ones that keep what is written, so two binds must leave two lines
    // in order; a write that truncates would lose the first.
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("usbhid-ups", "bind")),
              bound + "\n" + unbound + "\n");
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "bind")), "");
}

TEST_F(DeviceTreeTest, BindingToAnUnknownDriverOrByAPathFailsWithoutCreatingFiles) {
    const std::string device = sysfs.Add({.driver = ""});
    EXPECT_FALSE(tree.BindDriver(device, "no-such-driver"));
    EXPECT_FALSE(fs::exists(sysfs.DriverFile("no-such-driver", "bind")));
    // Driver and device are each taken as one name within their folder, so a name with a path in
    // it is refused on either side.
    EXPECT_FALSE(tree.BindDriver(device, "../hid-generic"));
    EXPECT_FALSE(tree.BindDriver("../" + device, "hid-generic"));
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "bind")), "");
}

// Releasing first and failing afterwards would leave the UPS with no driver at all.
TEST_F(DeviceTreeTest, ABindingThatCannotBeMadeLeavesTheDeviceWithItsDriver) {
    const std::string device = sysfs.Add({.driver = "hid-generic"});
    EXPECT_FALSE(tree.BindDriver(device, "no-such-driver"));
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), "")
        << "not released for a driver that is not there";

    // The kernel refuses the device: a write to the driver's bind fails.
    fs::create_directories(sysfs.DriverFile("refusing", "bind").parent_path());
    // On Linux /dev/full can be opened, but a write to it fails with ENOSPC. The driver therefore
    // looks present, and the failure comes only at the bind, after the old driver has let go.
    fs::create_symlink("/dev/full", sysfs.DriverFile("refusing", "bind"));
    std::ofstream(sysfs.DriverFile("refusing", "unbind"));
    EXPECT_FALSE(tree.BindDriver(device, "refusing"));
    // One line only, from the second attempt: the attempt with the missing driver wrote nothing
    // here.
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), device + "\n");
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "bind")), device + "\n")
        << "given back to the driver it had";
}

TEST_F(DeviceTreeTest, RemovingUnbindsAndReauthorisesTheUsbDevice) {
    const std::string device = sysfs.Add({});
    EXPECT_TRUE(tree.RemoveDevice(device));
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")), device + "\n");
    // Writing 0 makes the kernel drop the USB device's configuration and writing 1 lets it be set
    // up again, much like replugging, so the order of the two lines matters.
    EXPECT_EQ(FakeSysfs::Read(sysfs.UsbFolder(device) / "authorized"), "0\n1\n");
    // The fake makes no such file, so finding one would mean that the removal had written to it.
    // In the real sysfs that write would take the device away without bringing it back.
    EXPECT_FALSE(fs::exists(sysfs.UsbFolder(device) / "remove"));
}

TEST_F(DeviceTreeTest, RemovingADeviceBehindAHubOrOffUsbOnlyUnbindsIt) {
    const std::string behindHub = sysfs.Add({.behindHub = true});
    const std::string offUsb = sysfs.Add({.onUsb = false});
    EXPECT_TRUE(tree.RemoveDevice(behindHub));
    EXPECT_TRUE(tree.RemoveDevice(offUsb));
    // Here UsbFolder is the hub's folder. Taking away the hub's authorization would cut off
    // everything else plugged into it.
    EXPECT_EQ(FakeSysfs::Read(sysfs.UsbFolder(behindHub) / "authorized"), "");
    EXPECT_EQ(FakeSysfs::Read(sysfs.DriverFile("hid-generic", "unbind")),
              behindHub + "\n" + offUsb + "\n");
}

TEST_F(DeviceTreeTest, RemovalFailsWhenTheKernelRefusesAWrite) {
    const std::string noUnbind = sysfs.Add({.driver = "broken"});
    // A missing file stands in for a refused write. This works only because the tree never creates
    // a control file that is not there.
    fs::remove(sysfs.DriverFile("broken", "unbind"));
    const std::string noAuthorized = sysfs.Add({});
    fs::remove(sysfs.UsbFolder(noAuthorized) / "authorized");

    EXPECT_FALSE(tree.RemoveDevice(noUnbind));
    EXPECT_FALSE(tree.RemoveDevice(noAuthorized));
    EXPECT_FALSE(tree.RemoveDevice("gone"));
    // A failed unbind ends the removal before the USB step, so the device is not reset while its
    // driver still holds it.
    EXPECT_EQ(FakeSysfs::Read(sysfs.UsbFolder(noUnbind) / "authorized"), "");
}

TEST_F(DeviceTreeTest, UdevRulesAreWrittenWholeIntoTheRulesFolder) {
    EXPECT_TRUE(tree.InstallUdevRules("70-qelups.rules", "old\n"));
    // A second install under the same name must replace the first text, not add to it.
    EXPECT_TRUE(tree.InstallUdevRules("70-qelups.rules", "SUBSYSTEM==\"usb\"\n"));
    EXPECT_EQ(FakeSysfs::Read(sysfs.RulesFile("70-qelups.rules")), "SUBSYSTEM==\"usb\"\n");
    // Counts the folder's entries: just the rules file may be there, with no temporary file left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(sysfs.RulesFile("").parent_path()),
                            fs::directory_iterator()),
              1);
    EXPECT_FALSE(tree.InstallUdevRules("../../passwd", "x"));
}

// udev reads the rules as root: a name planted in the folder is replaced, never followed.
TEST_F(DeviceTreeTest, UdevRulesReplaceALinkAtTheirNameWithoutFollowingIt) {
    const fs::path elsewhere = dir.Path() / "elsewhere";
    std::ofstream(elsewhere) << "kept\n";
    fs::create_symlink(elsewhere, sysfs.RulesFile("70-qelups.rules"));
    // This link sits at the temporary name used while writing. It must not be written through, and
    // it must be gone afterwards.
    fs::create_symlink(elsewhere, sysfs.RulesFile(".70-qelups.rules.new"));
    EXPECT_TRUE(tree.InstallUdevRules("70-qelups.rules", "rule\n"));
    EXPECT_FALSE(fs::is_symlink(sysfs.RulesFile("70-qelups.rules")));
    // symlink_status looks at the link itself. A plain exists would follow it and answer for the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(sysfs.RulesFile(".70-qelups.rules.new"))));
    EXPECT_EQ(FakeSysfs::Read(sysfs.RulesFile("70-qelups.rules")), "rule\n");
    EXPECT_EQ(FakeSysfs::Read(elsewhere), "kept\n");
}

TEST_F(DeviceTreeTest, UdevRulesGoOnlyIntoAFolderOthersCannotChange) {
    const fs::path rules = sysfs.RulesFile("").parent_path();
    // Lies outside the fake root, so a file in it can only have come through the link.
    const fs::path real = dir.Path() / "real rules";
    fs::create_directories(real);
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"group-writable",
         [&] { fs::permissions(rules, fs::perms::group_write, fs::perm_options::add); }},
        {"a link to a folder",
         [&] {
             // A link cannot be made where the folder still stands, so the empty folder goes
             // first.
             fs::remove(rules);
             fs::create_directory_symlink(real, rules);
         }},
        {"missing", [&] { fs::remove(rules); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        EXPECT_FALSE(tree.InstallUdevRules("70-qelups.rules", "rule\n"));
        EXPECT_TRUE(fs::is_empty(real));
        // Fits all three cases: it deletes an empty folder, deletes a link but not its target, and
        // does nothing when the name is missing. It would throw on a folder with files in it, so
        // it relies on the install having left nothing.
        fs::remove(rules);
        fs::create_directories(rules);
        // Sets mode 0755 outright, because a umask such as 002 would leave the new folder
        // group-writable and spoil the next case.
        fs::permissions(rules, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    }
    // With the folder restored the same call succeeds, which shows that the refusals came from the
    // folder's state.
    EXPECT_TRUE(tree.InstallUdevRules("70-qelups.rules", "rule\n"));
}

TEST_F(DeviceTreeTest, TriggeringSendsAChangeEventToEveryHidDevice) {
    const std::string first = sysfs.Add({});
    // A device off USB is included because the event is sent per HID device, not per USB device.
    const std::string second = sysfs.Add({.onUsb = false});
    EXPECT_TRUE(tree.TriggerHidDevices());
    for (const auto& name : {first, second}) {
        const std::string uevent = FakeSysfs::Read(sysfs.DeviceFolder(name) / "uevent");
        // The newline in front shows that the event was appended after the fake's own text. A
        // truncating write would leave "change\n" alone and fail here.
        EXPECT_TRUE(uevent.ends_with("\nchange\n")) << uevent;
    }
}

}  // namespace
