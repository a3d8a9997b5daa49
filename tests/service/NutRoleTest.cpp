// Which part of NUT's protocol the service plays, and when NUT's own upsmon on this computer
// protects it from the same UPS: read from root's files under a system root of the test's.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "service/NutRole.h"
#include "service/UpsmonBeside.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using devgate::ParseNutTarget;
using service::NutRole;

// A row holds the text of a whole upsmon.conf, the upsd that the service reads, and whether the
// two meet; the UPS asked about is ups1 in each row.
struct MonitorCase {
    const char* what;
    const char* conf;
    // Has no UPS name, and a port only where one is written: a MONITOR line without a port still
    // matches localhost:3493, while one with port 3494 does not match plain localhost.
    const char* target;
    bool monitors;
};

const MonitorCase kMonitorCases[] = {
    {"the same UPS, localhost for 127.0.0.1", "MONITOR ups1@localhost 1 u p primary\n", "127.0.0.1",
     true},
    {"no host is this computer", "MONITOR ups1 1 u p primary\n", "localhost:3493", true},
    {"a remote upsd named alike", "MONITOR ups1@NAS.lan 2 u p secondary\n", "nas.lan", true},
    {"power value 0: the UPS does not feed this computer", "MONITOR ups1@localhost 0 u p primary\n",
     "localhost", false},
    {"another UPS", "MONITOR ups2@localhost 1 u p primary\n", "localhost", false},
    {"another port", "MONITOR ups1@localhost:3494 1 u p primary\n", "localhost", false},
    {"another host", "MONITOR ups1@other 1 u p primary\n", "nas.lan", false},
    {"a note", "# MONITOR ups1@localhost 1 u p primary\n", "localhost", false},
    {"among other lines",
     "POLLFREQ 5\nMONITOR ups2@localhost 1 u p primary\n"
     "MONITOR ups1@localhost 1 u p primary\n",
     "localhost", true},
};

TEST(UpsmonConfTest, AMonitorLineWithPowerNamesTheUps) {
    // The parsed target is dereferenced unchecked, so each target in the table must be one that
    // ParseNutTarget accepts.
    for (const MonitorCase& c : kMonitorCases) {
        EXPECT_EQ(service::UpsmonConfMonitors(c.conf, *ParseNutTarget(c.target), "ups1"),
                  c.monitors)
            << c.what;
    }
}

TEST(NutRoleTest, ParsesOnlyTheTwoRoles) {
    // Comment lines and surrounding blanks are skipped; an unknown word or an empty text gives no
    // role at all, which leaves the choice to the caller instead of guessing one.
    EXPECT_EQ(service::ParseNutRole("# chosen by hand\nsecondary\n"), NutRole::Secondary);
    EXPECT_EQ(service::ParseNutRole("  primary  "), NutRole::Primary);
    EXPECT_EQ(service::ParseNutRole("master\n"), std::nullopt);
    EXPECT_EQ(service::ParseNutRole(""), std::nullopt);
}

// The settings store's writers must not make a secondary the computer that turns the UPS off.
TEST(NutRoleTest, RootsFileOverridesTheTargetOnlyWhenNobodyElseMayWriteIt) {
    testenv::TempDir root;
    testenv::ScopedEnv env("VELUNDER_SYSROOT", root.Path().string());
    const auto local = *ParseNutTarget("ups1@127.0.0.1");
    const auto remote = *ParseNutTarget("ups1@nas.lan");
    // With no role file under the root, the target decides: an upsd on the loopback address makes
    // the service primary, one on another host makes it secondary.
    EXPECT_EQ(service::NutRoleFor(local), NutRole::Primary);
    EXPECT_EQ(service::NutRoleFor(remote), NutRole::Secondary);

    // The skip stands after the default roles so that those are checked for other users too; from
    // here on the file must belong to root.
    if (geteuid() != 0) GTEST_SKIP() << "root's files";
    fs::create_directories(root / "etc/velunder");
    testenv::WriteFile(service::RootNutRolePath(), "secondary\n");
    chmod(service::RootNutRolePath().c_str(), 0644);
    EXPECT_EQ(service::NutRoleFor(local), NutRole::Secondary);
    // The contents stay the same and just the group's write bit (0020) is added, so the return to
    // the local target's default, Primary, can come from the mode alone.
    chmod(service::RootNutRolePath().c_str(), 0664);
    EXPECT_EQ(service::NutRoleFor(local), NutRole::Primary) << "a file the group may write";
}

// upsmon runs when its unit's control group holds a process or its pid file names a live upsmon.
TEST(UpsmonBesideTest, ItsConfigurationAloneIsNotEnough) {
    testenv::TempDir root;
    testenv::ScopedEnv env("VELUNDER_SYSROOT", root.Path().string());
    fs::create_directories(root / "etc/nut");
    testenv::WriteFile(service::UpsmonConfPath(), "MONITOR ups1@localhost 1 u p primary\n");
    const auto target = *ParseNutTarget("ups1@localhost");
    // The MONITOR line does match the target here, so the answer is false for want of a running
    // upsmon.
    EXPECT_FALSE(service::UpsmonProtectsBeside(target, "ups1"));

    fs::create_directories(fs::path(service::UpsmonPidPath()).parent_path());
    // Gives the root a view of the live processes, so that the pid written next is found alive and
    // is turned down for belonging to this test program, not to upsmon.
    fs::create_directory_symlink("/proc", root / "proc");
    testenv::WriteFile(service::UpsmonPidPath(), std::to_string(getpid()) + "\n");
    EXPECT_FALSE(service::UpsmonProtectsBeside(target, "ups1")) << "a pid file left for another";

    fs::create_directories(fs::path(service::UpsmonUnitProcsPath()).parent_path());
    // The pid file still names the wrong process, so the true answer comes from the control
    // group's list. The ups2 check then shows that a running upsmon does not count for a UPS its
    // configuration leaves out.
    testenv::WriteFile(service::UpsmonUnitProcsPath(), "4242\n");
    EXPECT_TRUE(service::UpsmonProtectsBeside(target, "ups1"));
    EXPECT_FALSE(service::UpsmonProtectsBeside(target, "ups2"));
}

}  // namespace
