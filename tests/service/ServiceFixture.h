#pragma once
// The whole service as its tests run it: a private machine store, event log and run folder, the
// simulated UPS's device file, a clock moved through a file, and logind's stand-in on a private
// system bus; the state file read as the operator would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/SettingsKeys.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/service/FakeLogind.h"
#include "tests/support/Files.h"
#include "tests/support/PrivateSystemBus.h"
#include "tests/support/Process.h"

namespace servicetest {

inline constexpr const char* kOnUtility =
    "ups.status: OL\n"
    "ups.test.result: No test initiated\n"
    "battery.charge: 100\n"
    "battery.runtime: 1500\n"
    "input.voltage: 120\n"
    "input.transfer.low: 97\n"
    "input.transfer.high: 127\n"
    "input.frequency: 60\n";
inline constexpr const char* kOnBatteryLowInput =
    "ups.status: OB\n"
    "ups.test.result: No test initiated\n"
    "battery.charge: 90\n"
    "battery.runtime: 1200\n"
    "input.voltage: 90\n"
    "input.transfer.low: 97\n"
    "input.transfer.high: 127\n"
    "input.frequency: 60\n";
inline constexpr const char* kOnBatteryRuntimeAtLimit =
    "ups.status: OB\n"
    "battery.charge: 40\n"
    "battery.runtime: 300\n"
    "input.voltage: 0\n";
inline constexpr const char* kOnBatteryLow =
    "ups.status: OB LB\n"
    "battery.charge: 8\n"
    "battery.runtime: 900\n"
    "input.voltage: 0\n";
inline constexpr const char* kTestingOnBattery =
    "ups.status: OB LB CAL\n"
    "ups.test.result: In progress\n"
    "battery.charge: 9\n"
    "battery.runtime: 100\n"
    "input.voltage: 120\n";
inline constexpr const char* kTestPassed =
    "ups.status: OL\n"
    "ups.test.result: Done and passed\n"
    "battery.charge: 80\n"
    "battery.runtime: 1300\n"
    "input.voltage: 120\n";

class ServiceFixture : public testing::Test {
protected:
    explicit ServiceFixture(bool canHibernate, bool logindRefuses = false)
        : logind(canHibernate, logindRefuses) {
        log.system.env.Set("VELUNDER_RUN_DIR", RunDir());
        log.system.env.Set("VELUNDER_FAKE_NOW_FILE", log.system.dir / "now");
        log.SetMachineValue(settings::kSettingsKey, "Runtime mode", 0);
        log.SetMachineValue(settings::kSettingsKey, "Runtime when onbattery", 2);
        SetNow("2026-03-01T10:00:00");
        log.system.WriteDevice(kOnUtility);
    }

    // Every test has logind's stand-in on a private bus, so that no request, dry run or not, can
    // reach the machine's own logind.
    void SetUp() override {
        ASSERT_TRUE(bus.Running()) << "no dbus-daemon";
        ASSERT_TRUE(logind.Start());
    }

    std::string RunDir() const { return log.system.dir / "run"; }
    void SetNow(const std::string& local) {
        std::ofstream(log.system.dir / "now.new") << local << "\n";
        std::rename((log.system.dir / "now.new").c_str(), (log.system.dir / "now").c_str());
    }
    std::string State() const {
        std::ifstream file(RunDir() + "/qel-ups-service.state");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
    // Waits (without a time-out of its own that a slow machine could fail) until the service
    // has polled at the clock's present reading.
    bool PolledAt(const std::string& local) {
        return Eventually(
            [&] { return State().find("checked=" + local + "\n") != std::string::npos; });
    }
    bool LogHolds(std::size_t records) {
        return Eventually([&] { return log.ReadLog().size() >= records; });
    }
    static bool Eventually(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    std::unique_ptr<testenv::ChildProcess> Start(bool dryRun = true) {
        std::vector<std::string> argv{QEL_UPS_SERVICE_PATH};
        if (dryRun) argv.push_back("--dry-run");
        return std::make_unique<testenv::ChildProcess>(argv);
    }
    testenv::ProcessResult Stop(testenv::ChildProcess& service) {
        service.Signal(SIGTERM);
        return service.Wait();
    }

    // The run folder as the package makes it, with the event log's machine-wide lock, and the
    // test's folders open to other users, as an installed system's are: false where the test
    // cannot run another user's program.
    bool InstallAsForAllUsers() {
        if (geteuid() != 0 || testenv::RunProcess({"setpriv", "--version"}).exitCode != 0) {
            return false;
        }
        const std::string lockFile = RunDir() + "/QEL_MERO_EVENTLOG_MUTEX.lock";
        return chmod(log.system.dir.Path().c_str(), 0755) == 0 &&
               mkdir(RunDir().c_str(), 0755) == 0 && chmod(RunDir().c_str(), 0755) == 0 &&
               testenv::WriteFile(lockFile, "") && chmod(lockFile.c_str(), 0644) == 0 &&
               mkdir(OtherUsersLocks().c_str(), 0700) == 0 &&
               chown(OtherUsersLocks().c_str(), 65534, 65534) == 0;
    }
    // The lock folder of the other user's logon session.
    std::string OtherUsersLocks() const { return log.system.dir / "nobody-locks"; }
    // A program run as user nobody in a logon session of its own.
    std::unique_ptr<testenv::ChildProcess> StartAsOtherUser(std::vector<std::string> argv) {
        argv.insert(argv.begin(),
                    {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                     "--inh-caps=-all", "--", "env", "VELUNDER_LOCK_DIR=" + OtherUsersLocks()});
        return std::make_unique<testenv::ChildProcess>(argv);
    }

    EventLogTestEnv log;
    testenv::PrivateSystemBus bus{log.system.env};
    testenv::FakeLogind logind;
};

}  // namespace servicetest
