// The service's upsmon part against a private upsd with NUT's dummy driver: what it makes of FSD
// across a protection, a return and a restart of upsd; and the older upsd's word for the primary,
// against the scripted server.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "service/UpsmonSession.h"
#include "tests/support/PrivateUpsd.h"
#include "tests/support/Process.h"
#include "tests/support/ScriptedNutServer.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using service::NutRole;
using service::UpsmonSession;

constexpr const char* kUsers =
    "[monpri]\n  password = pri1\n  upsmon primary\n"
    "[monsec]\n  password = sec1\n  upsmon secondary\n";

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A system root with root's NUT credentials for one user; the real socket tables tell whether
// root may send them to the loopback port.
class RootWithCredentials {
public:
    explicit RootWithCredentials(const std::string& user, const std::string& password) {
        fs::create_directories(dir / "etc/velunder");
        fs::create_directory_symlink("/proc", dir / "proc");
        const std::string path = dir / "etc/velunder/nut-credentials";
        testenv::WriteFile(path, "user = " + user + "\npassword = " + password + "\n");
        chmod(path.c_str(), 0600);
    }
    testenv::TempDir dir;
};

devgate::NutSettings SettingsFor(const std::string& target) {
    devgate::NutSettings settings;
    settings.target = *devgate::ParseNutTarget(target);
    return settings;
}

class UpsmonSessionTest : public testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "root's credentials rule";
    }
};

// The FSD a secondary protected on stands until upsd restarts: once back and logged in again, the
// secondary does not protect on it a second time; the next FSD is news again.
TEST_F(UpsmonSessionTest, AnFsdActedOnIsNotActedOnAgainUntilUpsdRestarts) {
    testenv::PrivateUpsd upsd("ups.status: OL\nbattery.charge: 100\n", kUsers);
    const auto serving = [&] {
        return Eventually([&] {
            return testenv::RunProcess({"upsc", upsd.Target(), "ups.status"}).out == "OL\n";
        });
    };
    ASSERT_TRUE(serving());
    RootWithCredentials secondaryRoot("monsec", "sec1");
    RootWithCredentials primaryRoot("monpri", "pri1");
    testenv::ScopedEnv env("VELUNDER_SYSROOT", secondaryRoot.dir.Path().string());
    UpsmonSession secondary(SettingsFor(upsd.Target()), NutRole::Secondary);
    ASSERT_TRUE(Eventually([&] { return !secondary.Poll() && secondary.LoggedIn(); }));

    // The primary sets FSD; no other login keeps it waiting once the secondary has gone.
    const auto primarySetsFsd = [&] {
        env.Set("VELUNDER_SYSROOT", primaryRoot.dir.Path().string());
        UpsmonSession primary(SettingsFor(upsd.Target()), NutRole::Primary);
        EXPECT_TRUE(Eventually([&] { return (primary.Poll(), primary.LoggedIn()); }));
        EXPECT_EQ(primary.ForceOthersDown(std::chrono::seconds(0)), 1) << "the secondary";
        env.Set("VELUNDER_SYSROOT", secondaryRoot.dir.Path().string());
    };
    primarySetsFsd();
    EXPECT_TRUE(secondary.Poll());

    secondary.LeaveForProtection();
    EXPECT_FALSE(secondary.LoggedIn());
    EXPECT_FALSE(secondary.Poll()) << "held out until the protection is over";
    EXPECT_FALSE(secondary.LoggedIn());

    secondary.Rejoin();
    EXPECT_FALSE(secondary.Poll()) << "the same FSD, already acted on";
    EXPECT_TRUE(secondary.LoggedIn());

    upsd.StopServer();
    upsd.StartServer();
    ASSERT_TRUE(serving());
    ASSERT_TRUE(Eventually([&] { return !secondary.Poll() && secondary.LoggedIn(); }));
    primarySetsFsd();
    EXPECT_TRUE(secondary.Poll()) << "a new FSD after the restart";
}

// An upsd older than 2.8.0 knows the primary's role only as MASTER.
TEST_F(UpsmonSessionTest, ThePrimaryFallsBackToMasterForAnOlderUpsd) {
    testenv::ScriptedNutServer server("old", {{"ups.status", "OL"}}, {});
    RootWithCredentials root("monpri", "pri1");
    testenv::ScopedEnv env("VELUNDER_SYSROOT", root.dir.Path().string());
    UpsmonSession primary(SettingsFor("127.0.0.1:" + std::to_string(server.Port())),
                          NutRole::Primary);
    ASSERT_TRUE(Eventually([&] { return (primary.Poll(), primary.LoggedIn()); }));
    EXPECT_EQ(primary.FindUps(), "old");
    const auto received = server.Received();
    const auto login = std::find(received.begin(), received.end(), "LOGIN old");
    ASSERT_NE(login, received.end());
    const std::vector<std::string> after(login + 1, received.end());
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], "PRIMARY old");
    EXPECT_EQ(after[1], "MASTER old");
}

}  // namespace
