// The service in NUT's shutdown protocol, in dry runs against a private upsd with NUT's dummy
// driver: beside NUT's real upsmon as primary and as secondary, two services on one UPS, and
// NUT's upsmon protecting this computer in the service's place. Every computer is a system root
// of its own (its credentials, its role, its run folder and hive); they share the UPS and the
// clock.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "records/EventLogRecord.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/service/FakeLogind.h"
#include "tests/service/NutUpsmon.h"
#include "tests/support/PrivateSystemBus.h"
#include "tests/support/PrivateUpsd.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOnUtility =
    "ups.status: OL\n"
    "battery.charge: 100\n"
    "battery.runtime: 1500\n"
    "input.voltage: 230\n";
// On battery, not low, with less runtime than the 5 minutes the policy keeps.
constexpr const char* kOnBatteryShortRuntime =
    "ups.status: OB\n"
    "battery.charge: 60\n"
    "battery.runtime: 200\n"
    "input.voltage: 0\n";

// The upsd users: upsmon's roles, as NUT's own upsmon has them.
constexpr const char* kUsers =
    "[monpri]\n  password = pri1\n  upsmon primary\n"
    "[monsec]\n  password = sec1\n  upsmon secondary\n";
constexpr const char* kPrimaryCredentials = "user = monpri\npassword = pri1\n";
constexpr const char* kSecondaryCredentials = "user = monsec\npassword = sec1\n";

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Waits without a time-out of its own that a slow machine could fail; the 60 s only ends a
// test that will never pass.
bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// One computer's files for the service under its system root: root's NUT credentials and role,
// the run folder, the hive and the policy store.
class Computer {
public:
    Computer(const std::string& root, const std::string& credentials, const char* role)
        : m_root(root) {
        fs::create_directories(m_root + "/etc/velunder");
        fs::create_directories(RunFolder());
        // The socket tables that tell whether root may send the credentials to upsd's port.
        if (!fs::exists(m_root + "/proc")) fs::create_directory_symlink("/proc", m_root + "/proc");
        WriteRootFile("nut-credentials", credentials);
        if (role) WriteRootFile("nut-role", std::string(role) + "\n");
    }

    std::string RunFolder() const { return m_root + "/run/velunder"; }
    std::string State() const { return ReadText(RunFolder() + "/qel-ups-service.state"); }
    std::string ServiceStore() const { return m_root + "/service.db"; }
    // The service with its own environment over the test's.
    std::vector<std::string> Command(const char* argument) const {
        std::vector<std::string> argv{"env", "VELUNDER_SYSROOT=" + m_root,
                                      "VELUNDER_RUN_DIR=" + RunFolder(),
                                      "VELUNDER_SERVICE_STORE=" + ServiceStore()};
        if (!m_machineStore.empty()) argv.push_back("VELUNDER_MACHINE_STORE=" + m_machineStore);
        argv.push_back(QEL_UPS_SERVICE_PATH);
        argv.push_back(argument);
        return argv;
    }
    // A policy store of its own, instead of the test's.
    void KeepPolicy(std::uint32_t mode, std::uint32_t minutes) {
        m_machineStore = m_root + "/machine.db";
        platform::RegistryStore store(platform::RegHive::LocalMachine, m_machineStore);
        store.SetValue(settings::kSettingsKey, "Runtime mode", platform::RegValue::Dword(mode));
        store.SetValue(settings::kSettingsKey, "Runtime when onbattery",
                       platform::RegValue::Dword(minutes));
    }
    std::unique_ptr<testenv::ChildProcess> Start(const char* argument = "--dry-run") const {
        return std::make_unique<testenv::ChildProcess>(Command(argument));
    }
    testenv::ProcessResult Status() const { return testenv::RunProcess(Command("--status")); }
    bool LoggedIn() const {
        return Eventually([&] { return Has(State(), ", logged in\n"); });
    }

private:
    void WriteRootFile(const std::string& name, const std::string& text) const {
        const std::string path = m_root + "/etc/velunder/" + name;
        testenv::WriteFile(path, text);
        chmod(path.c_str(), 0600);
    }

    std::string m_root;
    std::string m_machineStore;
};

class NutProtocol : public testing::Test {
protected:
    NutProtocol() {
        log.system.env.Set("VELUNDER_FAKE_NOW_FILE", log.system.dir / "now");
        std::ofstream(log.system.dir / "now") << "2026-03-01T10:00:00\n";
        log.system.env.Set("DEVGATE_BACKEND", "nut");
        log.system.env.Set("DEVGATE_NUT", upsd.Target());
        log.system.env.Set("DEVGATE_NUT_POLL_MS", "200");
        // Protect at 5 minutes of runtime left.
        log.SetMachineValue(settings::kSettingsKey, "Runtime mode", 1);
        log.SetMachineValue(settings::kSettingsKey, "Runtime remaining limit", 5);
    }
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "upsmon, upsd and the service run as root";
        ASSERT_TRUE(bus.Running()) << "no dbus-daemon";
        ASSERT_TRUE(logind.Start());
    }

    std::string UpsStatus() const {
        return testenv::RunProcess({"upsc", upsd.Target(), "ups.status"}).out;
    }
    static testenv::ProcessResult Stop(testenv::ChildProcess& service) {
        service.Signal(SIGTERM);
        return service.Wait();
    }

    EventLogTestEnv log;
    testenv::PrivateSystemBus bus{log.system.env};
    testenv::FakeLogind logind{true};
    testenv::PrivateUpsd upsd{kOnUtility, kUsers};
};

// The UPS's primary protects by its policy: every other computer is told first (FSD), and the
// primary goes down once they have logged out, powering off rather than hibernating.
TEST_F(NutProtocol, ThePrimaryTellsNutsUpsmonToShutDownFirst) {
    if (!testenv::NutUpsmon::CanRun()) GTEST_SKIP() << "no mount namespace for NUT's upsmon";
    testenv::NutUpsmon upsmon(upsd.Target(), "monsec", "sec1", false, upsd.dir / "run");
    ASSERT_TRUE(Eventually([&] { return upsmon.LoggedIn(); })) << upsmon.LogText();
    Computer self(log.system.dir.Path().string(), kPrimaryCredentials, nullptr);
    auto service = self.Start();
    ASSERT_TRUE(self.LoggedIn()) << self.State();
    EXPECT_TRUE(Has(self.State(), "nut=primary, logged in\n")) << self.State();

    upsd.WriteDevice(kOnBatteryShortRuntime);
    ASSERT_TRUE(Eventually([&] { return Has(self.State(), "action="); })) << self.State();

    EXPECT_TRUE(Has(UpsStatus(), "FSD")) << UpsStatus();
    EXPECT_TRUE(Has(upsmon.LogText(), "do_notify: ntype 0x0003 (FSD)")) << upsmon.LogText();
    EXPECT_TRUE(upsmon.ShutdownRan()) << "upsmon's shutdown came before the primary's";
    const std::string state = self.State();
    EXPECT_TRUE(Has(state, "power off (at most 5 minutes of runtime left): dry run")) << state;
    EXPECT_TRUE(Has(state, "NUT's power-down flag: dry run, not requested")) << state;
    EXPECT_EQ(logind.hibernations() + logind.powerOffs(), 0);
    const testenv::ProcessResult result = Stop(*service);
    EXPECT_TRUE(Has(result.err, "<5>NUT: FSD set for dummy")) << result.err;
    EXPECT_TRUE(Has(result.err, "<5>NUT: the other computers have logged out")) << result.err;
    const auto records = log.ReadLog();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].code, EVT_PROBLEM_1);
}

// NUT's upsmon is the primary; an FSD on utility power, without low battery, has the service
// log out and protect.
TEST_F(NutProtocol, ASecondaryProtectsOnThePrimarysFsd) {
    if (!testenv::NutUpsmon::CanRun()) GTEST_SKIP() << "no mount namespace for NUT's upsmon";
    testenv::NutUpsmon upsmon(upsd.Target(), "monpri", "pri1", true, upsd.dir / "run");
    ASSERT_TRUE(Eventually([&] { return upsmon.LoggedIn(); })) << upsmon.LogText();
    Computer self(log.system.dir.Path().string(), kSecondaryCredentials, "secondary");
    auto service = self.Start();
    ASSERT_TRUE(self.LoggedIn()) << self.State();
    EXPECT_TRUE(Has(self.State(), "nut=secondary, logged in\n")) << self.State();

    const testenv::ProcessResult fsd = upsmon.ForceShutdown();
    ASSERT_EQ(fsd.exitCode, 0) << fsd.out << fsd.err;
    ASSERT_TRUE(Eventually([&] { return Has(self.State(), "action="); })) << self.State();
    // The primary waits for its secondaries: it shuts down once the service has logged out.
    ASSERT_TRUE(Eventually([&] { return upsmon.ShutdownRan(); })) << upsmon.LogText();

    const std::string state = self.State();
    EXPECT_TRUE(Has(state, "nut=secondary, not logged in\n")) << state;
    EXPECT_TRUE(Has(state, "(FSD: another computer on the UPS shuts them all down): dry run"))
        << state;
    EXPECT_TRUE(Has(state, "power=utility\n")) << state;
    const testenv::ProcessResult result = Stop(*service);
    EXPECT_TRUE(Has(result.err, "<5>NUT: the UPS shows FSD")) << result.err;
    EXPECT_TRUE(Has(result.err, "<5>NUT: logged out of upsd before protecting")) << result.err;
    EXPECT_TRUE(log.ReadLog().empty()) << "no power problem";
}

// Two services on one UPS: the primary's FSD, not the secondary's own policy, has the secondary
// log out and protect, and the primary goes down after it.
TEST_F(NutProtocol, TwoServicesOnOneUpsGoDownInTurn) {
    Computer primary(log.system.dir.Path().string(), kPrimaryCredentials, nullptr);
    testenv::TempDir otherRoot;
    Computer secondary(otherRoot.Path().string(), kSecondaryCredentials, "secondary");
    // Its own policy would protect only after an hour on battery.
    secondary.KeepPolicy(0, 60);
    auto second = secondary.Start();
    ASSERT_TRUE(secondary.LoggedIn()) << secondary.State();
    auto first = primary.Start();
    ASSERT_TRUE(primary.LoggedIn()) << primary.State();

    upsd.WriteDevice(kOnBatteryShortRuntime);
    ASSERT_TRUE(Eventually([&] { return Has(primary.State(), "action="); })) << primary.State();
    ASSERT_TRUE(Eventually([&] { return Has(secondary.State(), "action="); })) << secondary.State();

    EXPECT_TRUE(Has(secondary.State(),
                    "hibernate (FSD: another computer on the UPS shuts them "
                    "all down): dry run"))
        << "a secondary may hibernate: " << secondary.State();
    EXPECT_TRUE(Has(secondary.State(), "nut=secondary, not logged in\n")) << secondary.State();
    EXPECT_FALSE(Has(secondary.State(), "power-down flag")) << "only the primary turns it off";
    EXPECT_TRUE(Has(primary.State(), "power off (at most 5 minutes of runtime left): dry run"))
        << "the primary that set FSD never hibernates: " << primary.State();
    EXPECT_TRUE(Has(primary.State(), "NUT's power-down flag: dry run, not requested"))
        << primary.State();
    const testenv::ProcessResult secondResult = Stop(*second);
    const testenv::ProcessResult firstResult = Stop(*first);
    EXPECT_TRUE(Has(secondResult.err, "<5>NUT: logged out of upsd before protecting"))
        << secondResult.err;
    EXPECT_TRUE(Has(firstResult.err, "<5>NUT: the other computers have logged out"))
        << firstResult.err;
}

// NUT's upsmon on this computer, monitoring the UPS: the service leaves protection to it and
// still writes the records; once upsmon has stopped, the service protects again (alone on the
// UPS, without FSD).
TEST_F(NutProtocol, BesideNutsUpsmonTheServiceLeavesProtectionToIt) {
    if (!testenv::NutUpsmon::CanRun()) GTEST_SKIP() << "no mount namespace for NUT's upsmon";
    Computer self(log.system.dir.Path().string(), kPrimaryCredentials, nullptr);
    auto upsmon = std::make_unique<testenv::NutUpsmon>(upsd.Target(), "monpri", "pri1", true,
                                                       log.system.dir / "run");
    ASSERT_TRUE(Eventually([&] { return upsmon->LoggedIn(); })) << upsmon->LogText();
    fs::create_directories(log.system.dir / "etc/nut");
    fs::copy_file(upsmon->dir / "upsmon.conf", log.system.dir / "etc/nut/upsmon.conf");
    auto service = self.Start();
    ASSERT_TRUE(Eventually([&] {
        return Has(self.State(), "nut=protection left to NUT's upsmon");
    })) << self.State();

    upsd.WriteDevice(kOnBatteryShortRuntime);
    ASSERT_TRUE(Eventually([&] { return Has(self.State(), "action="); })) << self.State();
    EXPECT_TRUE(Has(self.State(), " left to NUT's upsmon (at most 5 minutes of runtime left)\n"))
        << self.State();
    EXPECT_FALSE(Has(UpsStatus(), "FSD")) << UpsStatus();
    ASSERT_TRUE(Eventually([&] { return !log.ReadLog().empty(); }));
    EXPECT_EQ(log.ReadLog().at(0).code, EVT_PROBLEM_1);
    // The window counts the computer as protected, though this service runs dry.
    platform::RegistryStore hive(platform::RegHive::LocalMachine, self.ServiceStore());
    platform::RegValue cannotProtect;
    ASSERT_EQ(
        hive.GetValue(settings::kShutdownKey, settings::kAbortShutdownImminent, &cannotProtect),
        platform::RegResult::Ok);
    EXPECT_EQ(cannotProtect, platform::RegValue::Dword(0));
    const testenv::ProcessResult status = self.Status();
    EXPECT_TRUE(Has(status.out, "protection: left to NUT's upsmon on this computer")) << status.out;
    EXPECT_TRUE(Has(status.out, "would do now: nothing: NUT's upsmon protects this computer"))
        << status.out;

    upsmon.reset();
    upsd.WriteDevice(kOnUtility);
    ASSERT_TRUE(Eventually([&] { return log.ReadLog().size() >= 2; }));
    upsd.WriteDevice(kOnBatteryShortRuntime);
    ASSERT_TRUE(Eventually([&] {
        return Has(self.State(), "hibernate (at most 5 minutes of runtime left): dry run");
    })) << self.State();
    EXPECT_FALSE(Has(UpsStatus(), "FSD")) << UpsStatus();
    const testenv::ProcessResult result = Stop(*service);
    EXPECT_TRUE(Has(result.err, "<5>NUT's upsmon protects this computer from the UPS"))
        << result.err;
    EXPECT_TRUE(Has(result.err, "<5>NUT's upsmon no longer protects this computer")) << result.err;
}

}  // namespace
