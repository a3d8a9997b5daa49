// The whole service following a protection to its end: a hibernation that does not come becomes
// one power-off, a resume ends the protection; and on the computer whose upsd serves the UPS (a
// scripted NUT server on loopback), the UPS is asked to turn off after the hibernation image is
// written, or NUT's power-down flag is requested and made by the stop step as the system goes down.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/RegistryStore.h"
#include "tests/service/FakeSystemd.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/ScriptedNutServer.h"

namespace {

using namespace servicetest;
namespace fs = std::filesystem;

constexpr const char* kPowerDownRequest = "ups-power-down.request";

class Protecting : public ServiceFixture {
protected:
    explicit Protecting(bool canHibernate = true, bool logindRefuses = false)
        : ServiceFixture(canHibernate, logindRefuses) {
        log.system.env.Set("VELUNDER_FAKE_SLEPT_FILE", log.system.dir / "slept");
        Sleep(0);
        log.SetMachineValue(settings::kSettingsKey, "Runtime mode", 1);
        log.SetMachineValue(settings::kSettingsKey, "Runtime remaining limit", 5);
    }
    // The seconds the computer slept since it booted, as the boot-time clock would tell; replaced
    // whole, as the clock's file is.
    void Sleep(long seconds) {
        std::ofstream(log.system.dir / "slept.new") << seconds << "\n";
        fs::rename(log.system.dir / "slept.new", log.system.dir / "slept");
    }
    bool Has(const std::string& part) { return State().find(part) != std::string::npos; }
    // ShutdownStarted in the service's hive is this value.
    bool ShutdownStarted(std::uint32_t expected) {
        platform::RegistryStore hive(platform::RegHive::LocalMachine,
                                     platform::RegistryStore::ServiceStorePath());
        platform::RegValue value;
        hive.GetValue(settings::kSettingsKey, settings::kShutdownStarted, &value);
        return value == platform::RegValue::Dword(expected);
    }
    bool PowerDownRequested() const { return fs::exists(fs::path(RunDir()) / kPowerDownRequest); }
};

TEST_F(Protecting, AHibernationThatDoesNotComeEndsInOnePowerOff) {
    auto service = Start(false);
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    log.system.WriteDevice(kOnBatteryRuntimeAtLimit);
    ASSERT_TRUE(Eventually([&] { return Has("protecting=hibernate\n"); })) << State();
    EXPECT_TRUE(ShutdownStarted(1));
    SetNow("2026-03-01T10:01:59");
    ASSERT_TRUE(PolledAt("2026-03-01T10:01:59"));
    EXPECT_EQ(logind.powerOffs(), 0);

    SetNow("2026-03-01T10:02:00");
    ASSERT_TRUE(Eventually([&] { return logind.powerOffs() == 1; }));
    SetNow("2026-03-01T10:05:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:05:00"));
    EXPECT_EQ(logind.hibernations(), 1);
    EXPECT_EQ(logind.powerOffs(), 1);
    const std::string state = State();
    EXPECT_NE(state.find("protecting=power-off\nprotect-cause=runtime-left\n"), std::string::npos)
        << state;
    EXPECT_NE(state.find("action=2026-03-01T10:02:00 power off (no hibernation 2 minutes after "
                         "the request): requested\n"),
              std::string::npos)
        << state;
    EXPECT_TRUE(ShutdownStarted(1));
    // The simulator is no UPS that NUT could turn off.
    EXPECT_FALSE(PowerDownRequested());
    Stop(*service);
}

TEST_F(Protecting, AResumeEndsTheProtectionUntilANewProblem) {
    auto service = Start(false);
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    log.system.WriteDevice(kOnBatteryRuntimeAtLimit);
    ASSERT_TRUE(Eventually([&] { return ShutdownStarted(1); }));

    // Slept first: a poll that sees the later time sees the sleep too, and never powers off.
    Sleep(3600);
    SetNow("2026-03-01T11:00:30");
    ASSERT_TRUE(Eventually([&] { return Has(" resumed\n"); })) << State();
    EXPECT_FALSE(Has("protecting=")) << State();
    EXPECT_TRUE(ShutdownStarted(0));
    // Still the same failure: the request it answered is not made again, nor powered off.
    SetNow("2026-03-01T11:10:00");
    ASSERT_TRUE(PolledAt("2026-03-01T11:10:00"));
    EXPECT_EQ(logind.hibernations(), 1);
    EXPECT_EQ(logind.powerOffs(), 0);

    log.system.WriteDevice(kOnUtility);
    ASSERT_TRUE(Eventually([&] { return Has("power=utility\n"); }));
    log.system.WriteDevice(kOnBatteryRuntimeAtLimit);
    ASSERT_TRUE(Eventually([&] { return logind.hibernations() == 2; }));
    EXPECT_TRUE(Eventually([&] { return ShutdownStarted(1); }));
    Stop(*service);
}

// The UPS served by upsd on this computer, as a scripted server on loopback.
class OnLocalUpsd : public Protecting {
protected:
    explicit OnLocalUpsd(bool canHibernate = true, bool logindRefuses = false)
        : Protecting(canHibernate, logindRefuses) {
        log.system.env.Set("DEVGATE_BACKEND", "nut");
        log.system.env.Set("DEVGATE_NUT", "ups@127.0.0.1:" + std::to_string(server.Port()));
        log.system.env.Set("DEVGATE_NUT_POLL_MS", "50");
        // 4,000,000 KiB in use: a 205 s image at 20 MB/s, and a minute to power down.
        fs::create_directories(log.system.dir / "proc");
        std::ofstream(log.system.dir / "proc/meminfo")
            << "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
               "MemAvailable:   12000000 kB\n";
    }
    void FailUtility(const char* status) {
        server.Set("input.voltage", "0");
        server.Set("battery.runtime", "300");
        server.Set("ups.status", status);
    }
    // The lines that change the UPS, in order.
    std::vector<std::string> Changes() const {
        std::vector<std::string> changes;
        for (const auto& line : server.Received()) {
            if (line.starts_with("SET VAR") || line.starts_with("INSTCMD")) {
                changes.push_back(line);
            }
        }
        return changes;
    }

    testenv::ScriptedNutServer server{"ups",
                                      {{"ups.status", "OL"},
                                       {"battery.charge", "100"},
                                       {"battery.runtime", "1500"},
                                       {"input.voltage", "120"},
                                       {"ups.delay.shutdown", "20"}},
                                      {"shutdown.return", "shutdown.stop"}};
};

TEST_F(OnLocalUpsd, BeforeHibernatingTheUpsIsAskedToTurnOffOnceTheImageIsWritten) {
    auto service = Start(false);
    ASSERT_TRUE(Eventually([&] { return Has("power=utility\n"); })) << State();
    FailUtility("OB");
    ASSERT_TRUE(Eventually([&] { return logind.hibernations() == 1; }));
    ASSERT_TRUE(Eventually([&] { return Changes().size() == 2; }));
    EXPECT_EQ(Changes(), (std::vector<std::string>{"SET VAR ups ups.delay.shutdown \"265\"",
                                                   "INSTCMD ups shutdown.return"}));

    // The computer did not hibernate and runs on utility power again: the UPS keeps it on.
    server.Set("ups.status", "OL");
    ASSERT_TRUE(Eventually([&] { return Changes().size() == 3; }));
    EXPECT_EQ(Changes().back(), "INSTCMD ups shutdown.stop");
    EXPECT_TRUE(Eventually([&] { return !Has("protecting="); })) << State();
    Stop(*service);
}

TEST_F(OnLocalUpsd, InADryRunTheUpsIsNotAsked) {
    auto service = Start(true);
    ASSERT_TRUE(Eventually([&] { return Has("power=utility\n"); })) << State();
    FailUtility("OB");
    ASSERT_TRUE(Eventually([&] {
        return Has(" UPS output off after 265 s, back with utility power: dry run, not done\n");
    })) << State();
    SetNow("2026-03-01T10:05:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:05:00"));
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(logind.hibernations() + logind.powerOffs(), 0);
    Stop(*service);
}

class RefusedOnLocalUpsd : public OnLocalUpsd {
protected:
    RefusedOnLocalUpsd() : OnLocalUpsd(true, true) {}
};

TEST_F(RefusedOnLocalUpsd, TheUpsKeepsItsOutputOnWhenLogindRefuses) {
    auto service = Start(false);
    ASSERT_TRUE(Eventually([&] { return Has("power=utility\n"); })) << State();
    FailUtility("OB");
    ASSERT_TRUE(Eventually([&] { return Changes().size() == 3; }));
    EXPECT_EQ(Changes(), (std::vector<std::string>{"SET VAR ups ups.delay.shutdown \"265\"",
                                                   "INSTCMD ups shutdown.return",
                                                   "INSTCMD ups shutdown.stop"}));
    EXPECT_EQ(logind.hibernations(), 1);
    EXPECT_EQ(logind.powerOffs(), 1);
    EXPECT_TRUE(Eventually([&] { return Has("): refused\n"); })) << State();
    EXPECT_FALSE(PowerDownRequested());
    Stop(*service);
}

class PoweringOffOnLocalUpsd : public OnLocalUpsd {
protected:
    PoweringOffOnLocalUpsd() : OnLocalUpsd(false) {}
};

TEST_F(PoweringOffOnLocalUpsd, NutsPowerDownFlagIsRequestedAndInADryRunOnlyRecorded) {
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "protecting");
        server.Set("ups.status", "OL");
        auto service = Start(dryRun);
        ASSERT_TRUE(Eventually([&] { return Has("power=utility\n"); })) << State();
        FailUtility("OB LB");
        ASSERT_TRUE(Eventually([&] { return Has("power off (low battery): "); })) << State();
        EXPECT_EQ(Has("NUT's power-down flag: dry run, not requested\n"), dryRun) << State();
        EXPECT_EQ(Has("NUT's power-down flag: requested\n"), !dryRun) << State();
        EXPECT_EQ(PowerDownRequested(), !dryRun);
        EXPECT_EQ(logind.powerOffs(), dryRun ? 0 : 1);
        // Nothing is asked of the UPS now: NUT's shutdown hook turns it off at the very end.
        EXPECT_TRUE(Changes().empty());
        Stop(*service);
    }
}

// The unit's stop step, outside the sandbox: the flag only where the service asked for it and
// systemd is taking the system down; upsmon.conf names where NUT looks for it.
TEST_F(Protecting, TheStopStepMakesTheFlagOnlyAsTheSystemGoesDown) {
    const struct {
        const char* name;
        bool requested;
        const char* systemState;
        const char* upsmonConf;  // nullptr: none
        const char* flag;        // nullptr: no flag made
    } cases[] = {
        {"RequestedGoingDown", true, "stopping", "POWERDOWNFLAG \"/etc/nut/off-now\"\n",
         "etc/nut/off-now"},
        {"NutsDefault", true, "stopping", nullptr, "etc/killpower"},
        {"NamedRelativeIsIgnored", true, "stopping", "POWERDOWNFLAG ../off\n", "etc/killpower"},
        {"OnlyRestarted", true, "running", nullptr, nullptr},
        {"NotRequested", false, "stopping", nullptr, nullptr},
    };
    fs::create_directories(RunDir());
    fs::create_directories(log.system.dir / "etc/nut");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log.system.dir / "etc/killpower");
        fs::remove(log.system.dir / "etc/nut/off-now");
        fs::remove(log.system.dir / "etc/nut/upsmon.conf");
        if (c.upsmonConf) std::ofstream(log.system.dir / "etc/nut/upsmon.conf") << c.upsmonConf;
        fs::remove(fs::path(RunDir()) / kPowerDownRequest);
        if (c.requested) std::ofstream(fs::path(RunDir()) / kPowerDownRequest).close();
        testenv::FakeSystemd systemd(c.systemState);
        ASSERT_TRUE(systemd.Start());

        testenv::ChildProcess step({QEL_UPS_SERVICE_PATH, "--power-down-flag"});
        const testenv::ProcessResult result = step.Wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        for (const char* flag : {"etc/killpower", "etc/nut/off-now"}) {
            EXPECT_EQ(fs::exists(log.system.dir / flag), c.flag && std::string(c.flag) == flag)
                << flag;
        }
    }
}

}  // namespace
