// The whole service in a dry run on the simulated UPS: its device file edited as upssim does, its
// clock moved through a file, the event log and the state file read as the window and the
// operator would.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "core/SettingsKeys.h"
#include "records/EventLogRecord.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/Process.h"

namespace {

constexpr const char* kOnUtility =
    "ups.status: OL\n"
    "ups.test.result: No test initiated\n"
    "battery.charge: 100\n"
    "battery.runtime: 1500\n"
    "input.voltage: 120\n"
    "input.transfer.low: 97\n"
    "input.transfer.high: 127\n"
    "input.frequency: 60\n";
constexpr const char* kOnBatteryLowInput =
    "ups.status: OB\n"
    "ups.test.result: No test initiated\n"
    "battery.charge: 90\n"
    "battery.runtime: 1200\n"
    "input.voltage: 90\n"
    "input.transfer.low: 97\n"
    "input.transfer.high: 127\n"
    "input.frequency: 60\n";
constexpr const char* kTestingOnBattery =
    "ups.status: OB LB CAL\n"
    "ups.test.result: In progress\n"
    "battery.charge: 9\n"
    "battery.runtime: 100\n"
    "input.voltage: 120\n";
constexpr const char* kTestPassed =
    "ups.status: OL\n"
    "ups.test.result: Done and passed\n"
    "battery.charge: 80\n"
    "battery.runtime: 1300\n"
    "input.voltage: 120\n";

class ServiceProgram : public testing::Test {
protected:
    ServiceProgram() {
        log.system.env.Set("VELUNDER_RUN_DIR", RunDir());
        log.system.env.Set("VELUNDER_FAKE_NOW_FILE", log.system.dir / "now");
        log.SetMachineValue(settings::kSettingsKey, "Runtime mode", 0);
        log.SetMachineValue(settings::kSettingsKey, "Runtime when onbattery", 2);
        SetNow("2026-03-01T10:00:00");
        log.system.WriteDevice(kOnUtility);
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
    std::unique_ptr<testenv::ChildProcess> Start() {
        return std::make_unique<testenv::ChildProcess>(
            std::vector<std::string>{QEL_UPS_SERVICE_PATH, "--dry-run"});
    }
    testenv::ProcessResult Stop(testenv::ChildProcess& service) {
        service.Signal(SIGTERM);
        return service.Wait();
    }

    EventLogTestEnv log;
};

TEST_F(ServiceProgram, FailureOfTheStoredMinutesGivesOneProtectionAndBothRecords) {
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));

    log.system.WriteDevice(kOnBatteryLowInput);
    ASSERT_TRUE(LogHolds(1));
    SetNow("2026-03-01T10:01:59");
    ASSERT_TRUE(PolledAt("2026-03-01T10:01:59"));
    EXPECT_EQ(Count(State(), "action="), 0);
    SetNow("2026-03-01T10:02:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:02:00"));
    SetNow("2026-03-01T10:02:30");
    ASSERT_TRUE(PolledAt("2026-03-01T10:02:30"));
    log.system.WriteDevice(kOnUtility);
    ASSERT_TRUE(LogHolds(2));

    const std::string state = State();
    EXPECT_EQ(Count(state, "action="), 1) << state;
    EXPECT_EQ(
        Count(state, "action=2026-03-01T10:02:00 protect the computer (2 minutes on battery)"), 1)
        << state;
    const auto records = log.ReadLog();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, EVT_PROBLEM_2);
    EXPECT_EQ(records[0].time.minute, 0);
    EXPECT_EQ(records[1].code, EVT_END_1);
    EXPECT_EQ(records[1].time.minute, 2);
    EXPECT_EQ(records[1].time.second, 30);

    const testenv::ProcessResult result = Stop(*service);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("<5>dry run: would protect the computer"), std::string::npos)
        << result.err;
}

TEST_F(ServiceProgram, UtilityBackOneSecondBeforeProtectsNothing) {
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    log.system.WriteDevice(kOnBatteryLowInput);
    ASSERT_TRUE(LogHolds(1));
    SetNow("2026-03-01T10:01:59");
    ASSERT_TRUE(PolledAt("2026-03-01T10:01:59"));
    log.system.WriteDevice(kOnUtility);
    ASSERT_TRUE(LogHolds(2));
    SetNow("2026-03-01T10:30:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:30:00"));

    EXPECT_EQ(Count(State(), "action="), 0) << State();
    EXPECT_EQ(log.ReadLog().size(), 2u);
    Stop(*service);
}

TEST_F(ServiceProgram, SelfTestOnBatteryIsNoProblemAndRecordsItsResult) {
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    log.system.WriteDevice(kTestingOnBattery);
    SetNow("2026-03-01T10:30:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:30:00"));
    EXPECT_NE(State().find("power=battery (self-test)"), std::string::npos) << State();
    log.system.WriteDevice(kTestPassed);
    ASSERT_TRUE(LogHolds(1));
    SetNow("2026-03-01T10:31:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:31:00"));

    const auto records = log.ReadLog();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, EVT_SELFTEST_1);
    EXPECT_EQ(Count(State(), "action="), 0) << State();
    Stop(*service);
}

TEST_F(ServiceProgram, AProblemLeftOpenIsClosedAtStartOnUtility) {
    log.WriteLog({MakeRecord(2026, 2, 28, 23, 0, 0, EVT_PROBLEM_1)});
    auto service = Start();
    ASSERT_TRUE(LogHolds(2));
    const auto records = log.ReadLog();
    EXPECT_EQ(records[1].code, EVT_END_2);
    EXPECT_EQ(records[1].time.hour, 10);
    Stop(*service);
}

TEST_F(ServiceProgram, OneCopyRunsAtATime) {
    auto first = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    auto second = Start();
    const testenv::ProcessResult refused = second->Wait();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("<3>cannot start: another copy of the service runs"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(Stop(*first).exitCode, 0);
}

}  // namespace
