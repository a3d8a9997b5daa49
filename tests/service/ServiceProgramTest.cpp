// The whole service in a dry run on the simulated UPS: its device file edited as upssim does, its
// clock moved through a file, the event log and the state file read as the window and the
// operator would.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/NamedMutex.h"
#include "platform/RegistryStore.h"
#include "records/EventLogDigest.h"
#include "records/EventLogRecord.h"
#include "records/EventLogStore.h"
#include "records/PowerHistoryFile.h"
#include "records/PowerHistoryReader.h"
#include "tests/service/ServiceFixture.h"

namespace {

using namespace servicetest;

class ServiceProgram : public ServiceFixture {
protected:
    ServiceProgram() : ServiceFixture(true) {}
};

TEST_F(ServiceProgram, FailureOfTheStoredMinutesGivesOneProtectionAndBothRecords) {
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));

    // 90 V is under the low transfer point of 97 V, so this failure is recorded as EVT_PROBLEM_2.
    log.system.WriteDevice(kOnBatteryLowInput);
    // The record must exist while the clock still reads 10:00:00; the two stored minutes then end
    // exactly at 10:02:00.
    ASSERT_TRUE(LogHolds(1));
    // 119 s on battery, one second short of the limit.
    SetNow("2026-03-01T10:01:59");
    ASSERT_TRUE(PolledAt("2026-03-01T10:01:59"));
    EXPECT_EQ(Count(State(), "action="), 0);
    SetNow("2026-03-01T10:02:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:02:00"));
    // A further poll while still on battery would show a second protection if the service repeated
    // it.
    SetNow("2026-03-01T10:02:30");
    ASSERT_TRUE(PolledAt("2026-03-01T10:02:30"));
    log.system.WriteDevice(kOnUtility);
    ASSERT_TRUE(LogHolds(2));

    const std::string state = State();
    EXPECT_EQ(Count(state, "action="), 1) << state;
    EXPECT_EQ(Count(state, "action=2026-03-01T10:02:00 hibernate (2 minutes on battery): dry run"),
              1)
        << state;
    EXPECT_EQ(logind.hibernations() + logind.powerOffs(), 0);
    const auto records = log.ReadLog();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, EVT_PROBLEM_2);
    EXPECT_EQ(records[0].time.minute, 0);
    EXPECT_EQ(records[1].code, EVT_END_1);
    EXPECT_EQ(records[1].time.minute, 2);
    EXPECT_EQ(records[1].time.second, 30);
    // The figures the performance page shows: one problem of kind 2, lasting 2 min 30 s.
    EventLogStore store(settings::kEventloggingKey);
    const EventLogDigest digest = EventLogDigest::Read(store, EventTime{});
    EXPECT_EQ(digest.Period().Count(EVT_PROBLEM_2), 1);
    // From 10:00:00 to 10:02:30 is 150 s.
    EXPECT_EQ(digest.Period().ProblemSeconds(2), 150);
    EXPECT_FALSE(digest.IsProblemOpen());

    const testenv::ProcessResult result = Stop(*service);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("<5>dry run: would hibernate"), std::string::npos) << result.err;
}

// Each minute's polls become one line of the history, written when the next minute begins;
// vlnlog exports them in UTC (the zone here too, so that the fake local times read the same).
TEST_F(ServiceProgram, EachMinuteOfPollsGoesToThePowerHistory) {
    // Must come before Start, because the service takes over the environment it is started with.
    log.system.env.Set("TZ", "UTC");
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    SetNow("2026-03-01T10:00:30");
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:30"));
    log.system.WriteDevice(kOnBatteryLowInput);
    // Makes sure that a poll on battery falls into the 10:00 minute, whose line is later checked
    // for both voltages.
    ASSERT_TRUE(LogHolds(1));
    // A poll reads the clock more than once; the history itself tells which minute it is in.
    const auto historyHolds = [](std::size_t minutes) {
        return Eventually([&] {
            // Each try opens the history anew, and a file that cannot be opened yet just means
            // waiting on.
            PowerHistoryReader reader;
            return reader.Open(powerhistory::RootHistoryPath()) &&
                   reader.Samples(INT64_MIN, INT64_MAX).size() >= minutes;
        });
    };
    // The first poll in 10:01 completes the line for 10:00. The poll at 10:02:00 does the same for
    // 10:01.
    SetNow("2026-03-01T10:01:10");
    ASSERT_TRUE(historyHolds(1));
    SetNow("2026-03-01T10:02:00");
    ASSERT_TRUE(historyHolds(2));
    Stop(*service);

    const testenv::ProcessResult csv = testenv::RunProcess(
        {VLN_VLNLOG, "history", "--csv", "2026-03-01T10:00:00Z", "2026-03-01T11:00:00Z"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    std::vector<std::string> lines;
    std::istringstream text(csv.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // One line ahead of the samples and two minutes. The minute 10:02 had only begun when the
    // service stopped and is not among them.
    ASSERT_EQ(lines.size(), 3u) << csv.out;
    // The minute the UPS went to battery in, from 120 V down to 90 V; then a minute on battery.
    // The UPS reports no load.
    EXPECT_TRUE(lines[1].starts_with("2026-03-01T10:00:00Z,")) << lines[1];
    // The lowest voltage of the minute comes before the highest: 90 V on battery, 120 V on utility
    // power.
    EXPECT_NE(lines[1].find(",90,120,"), std::string::npos) << lines[1];
    // The empty fields are the load, which the device file does not give; the charge follows with
    // 90 and 100 percent.
    EXPECT_NE(lines[1].find(",,,90,100,"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("2026-03-01T10:01:00Z,")) << lines[2];
    // Three figures for each quantity, all equal as the UPS did not change in this minute: 90 V,
    // no load, 90 percent and 1200 s.
    EXPECT_NE(lines[2].find(",90,90,90,,,,90,90,90,1200,1200,1200"), std::string::npos) << lines[2];
}

TEST_F(ServiceProgram, AtTheRuntimeLimitItHibernatesWhereLogindAllows) {
    // Replaces the two minutes on battery that the fixture stores. The device file will report 300
    // s of runtime, which is exactly the five minutes set here.
    log.SetMachineValue(settings::kSettingsKey, "Runtime mode", 1);
    log.SetMachineValue(settings::kSettingsKey, "Runtime remaining limit", 5);
    auto service = Start(false);
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    log.system.WriteDevice(kOnBatteryRuntimeAtLimit);
    ASSERT_TRUE(Eventually([&] { return logind.hibernations() > 0; }));
    // One more poll with the battery still at the limit, so that a repeated request would be
    // counted below.
    SetNow("2026-03-01T10:00:05");
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:05"));

    EXPECT_EQ(logind.hibernations(), 1);
    EXPECT_EQ(logind.powerOffs(), 0);
    EXPECT_FALSE(logind.askedInteractively());
    EXPECT_EQ(Count(State(), "hibernate (at most 5 minutes of runtime left): requested"), 1)
        << State();
    EXPECT_EQ(log.ReadLog().at(0).code, EVT_PROBLEM_1);
    Stop(*service);
}

class ServiceWithoutHibernation : public ServiceFixture {
protected:
    ServiceWithoutHibernation() : ServiceFixture(false) {}
};

TEST_F(ServiceWithoutHibernation, OnLowBatteryItPowersOff) {
    auto service = Start(false);
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    // The clock stands still and 900 s of runtime are left, so only the low battery flag can be
    // the reason for protecting.
    log.system.WriteDevice(kOnBatteryLow);
    ASSERT_TRUE(Eventually([&] { return logind.powerOffs() > 0; }));
    SetNow("2026-03-01T10:00:05");
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:05"));

    EXPECT_EQ(logind.powerOffs(), 1);
    EXPECT_EQ(logind.hibernations(), 0);
    EXPECT_EQ(Count(State(), "power off (low battery): requested"), 1) << State();
    Stop(*service);
}

// The return of power one second before the limit must cancel the protection for good, and not
// only put it off.
TEST_F(ServiceProgram, UtilityBackOneSecondBeforeProtectsNothing) {
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    log.system.WriteDevice(kOnBatteryLowInput);
    ASSERT_TRUE(LogHolds(1));
    SetNow("2026-03-01T10:01:59");
    ASSERT_TRUE(PolledAt("2026-03-01T10:01:59"));
    log.system.WriteDevice(kOnUtility);
    // The service must have seen the utility power before the clock jumps; otherwise the half hour
    // would count as time on battery.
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
    // The device reports battery power, a low battery and 100 s of runtime along with the running
    // test. Without the test this would be reason enough to protect.
    log.system.WriteDevice(kTestingOnBattery);
    // Half an hour is far beyond the two stored minutes, so time on battery during a test is shown
    // not to count.
    SetNow("2026-03-01T10:30:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:30:00"));
    EXPECT_NE(State().find("power=battery (self-test)"), std::string::npos) << State();
    log.system.WriteDevice(kTestPassed);
    ASSERT_TRUE(LogHolds(1));
    // A later poll shows the same passed result again, which must not give a second record.
    SetNow("2026-03-01T10:31:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:31:00"));

    const auto records = log.ReadLog();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, EVT_SELFTEST_1);
    EXPECT_EQ(Count(State(), "action="), 0) << State();
    Stop(*service);
}

// The log's mutex is machine-wide: a user in a logon session of their own holds off the service,
// which keeps the records until the user lets go, for two minutes of its clock here.
TEST_F(ServiceProgram, RecordsWaitInOrderWhileAnotherUserHoldsTheLog) {
    // Has to come before Start: it makes the run folder itself, and mkdir fails if the folder is
    // already there.
    if (!InstallAsForAllUsers()) GTEST_SKIP() << "needs root and setpriv";
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    auto holder = StartAsOtherUser(
        {VLN_PLATFORM_TESTHELPER, "hold", OtherUsersLocks(), EventLogStore::kMutexName});
    // Reading both lines waits until the other user really holds the mutex. Without this the
    // service could write its first record before it is held off.
    ASSERT_TRUE(holder->ReadLine().has_value());  // existed=...
    ASSERT_EQ(holder->ReadLine(), "acquired");

    log.system.WriteDevice(kOnBatteryLowInput);
    ASSERT_TRUE(
        Eventually([&] { return State().find("records-waiting=1\n") != std::string::npos; }));
    // 61 s after the first record began to wait, which is over the minute that brings the warning
    // checked at the end.
    SetNow("2026-03-01T10:01:01");
    ASSERT_TRUE(PolledAt("2026-03-01T10:01:01"));
    log.system.WriteDevice(kOnUtility);
    // The end of the problem joins the queue behind its start; neither may be dropped or overtake
    // the other.
    ASSERT_TRUE(
        Eventually([&] { return State().find("records-waiting=2\n") != std::string::npos; }));
    SetNow("2026-03-01T10:02:00");
    ASSERT_TRUE(PolledAt("2026-03-01T10:02:00"));
    EXPECT_NE(State().find("records-waiting=2\n"), std::string::npos) << State();
    EXPECT_TRUE(log.ReadLog().empty());
    holder->WriteLine("release");
    ASSERT_EQ(holder->ReadLine(), "released");

    // The service writes the waiting records by itself once the mutex is free, with no change of
    // the UPS or the clock.
    ASSERT_TRUE(LogHolds(2));
    const auto records = log.ReadLog();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, EVT_PROBLEM_2);
    // The records carry the times at which the service saw the events, minutes 0 and 1, and not
    // 10:02, when they could at last be written.
    EXPECT_EQ(records[0].time.minute, 0);
    EXPECT_EQ(records[1].code, EVT_END_1);
    EXPECT_EQ(records[1].time.minute, 1);
    const testenv::ProcessResult result = Stop(*service);
    EXPECT_NE(result.err.find("<4>event log: records waiting for over a minute: "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("<5>event log: waiting records written\n"), std::string::npos)
        << result.err;
}

// Another user reads the log as the window does, all along, while the service appends to it.
TEST_F(ServiceProgram, AnotherUserReadingAllAlongNeverSeesATornLog) {
    if (!InstallAsForAllUsers()) GTEST_SKIP() << "needs root and setpriv";
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    const std::string stop = log.system.dir / "stop";
    // The helper goes on reading until the stop file appears, so its reads overlap with the
    // appends below.
    auto reader = StartAsOtherUser({VLN_EVENTLOG_HELPER, "watch", stop});

    constexpr std::size_t kProblems = 3;
    for (std::size_t i = 0; i < kProblems; ++i) {
        SetNow("2026-03-01T10:0" + std::to_string(i) + ":00");
        log.system.WriteDevice(kOnBatteryLowInput);
        // Each round adds a start and an end, so the log holds 1, 3 and 5 records here and 2, 4
        // and 6 at the end of a round. Waiting for each one keeps the service from missing a short
        // failure between two polls.
        ASSERT_TRUE(LogHolds(2 * i + 1));
        SetNow("2026-03-01T10:0" + std::to_string(i) + ":30");
        log.system.WriteDevice(kOnUtility);
        ASSERT_TRUE(LogHolds(2 * i + 2));
    }
    // Created only after the sixth record is in the log, so the reader's last look can find all of
    // them.
    ASSERT_TRUE(testenv::WriteFile(stop, ""));
    const testenv::ProcessResult read = reader->Wait();
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    // The newline after the 6 keeps a larger count such as 60 from matching.
    EXPECT_NE(read.out.find(" torn 0 records 6\n"), std::string::npos) << read.out << read.err;
    Stop(*service);
}

TEST_F(ServiceProgram, AProblemLeftOpenIsClosedAtStartOnUtility) {
    // The log must hold the open problem before the service starts, as it is judged at the start.
    log.WriteLog({MakeRecord(2026, 2, 28, 23, 0, 0, EVT_PROBLEM_1)});
    auto service = Start();
    ASSERT_TRUE(LogHolds(2));
    const auto records = log.ReadLog();
    // EVT_END_2 and not EVT_END_1: the service did not see the power return, it only found the
    // problem open. The record has the time of the start, 10:00, and not that of the failure at
    // 23:00.
    EXPECT_EQ(records[1].code, EVT_END_2);
    EXPECT_EQ(records[1].time.hour, 10);
    Stop(*service);
}

// What the window reads of the UPS and of the protection comes from the service's own hive.
TEST_F(ServiceProgram, KeepsTheUpsValuesAndWhetherItCanProtectInItsOwnHive) {
    using platform::RegValue;
    // A dry run counts as unable to protect, so the flag read below is 1 for it and 0 for a
    // service that may really act.
    const struct {
        bool dryRun;
        std::uint32_t cannotProtect;
    } cases[] = {{true, 1}, {false, 0}};
    // Both runs use the same hive, so the second also shows that the service replaces what the
    // first one stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dryRun ? "dry run" : "protecting");
        platform::RegistryStore hive(platform::RegHive::LocalMachine,
                                     platform::RegistryStore::ServiceStorePath());
        // A protection of an earlier run is over when the service starts again.
        ASSERT_EQ(
            hive.SetValue(settings::kSettingsKey, settings::kShutdownStarted, RegValue::Dword(1)),
            platform::RegResult::Ok);
        log.system.WriteDevice(std::string(kOnUtility) +
                               "ups.model: Simulated UPS 1500\nups.serial: SIM1500-000001\n");
        // The second run gets a later time because the state file of the first could still satisfy
        // a wait for the same time.
        SetNow(c.dryRun ? "2026-03-01T10:00:00" : "2026-03-01T10:00:05");
        auto service = Start(c.dryRun);
        ASSERT_TRUE(PolledAt(c.dryRun ? "2026-03-01T10:00:00" : "2026-03-01T10:00:05"));
        // The values are read after the service has ended, so nothing changes them between the
        // checks.
        Stop(*service);

        // Reports the name of a value that cannot be read and goes on, so one missing value does
        // not hide the others.
        const auto value = [&](const char* key, const char* name) {
            RegValue stored;
            EXPECT_EQ(hive.GetValue(key, name, &stored), platform::RegResult::Ok) << name;
            return stored;
        };
        EXPECT_EQ(value(settings::kTechnicalDataKey, settings::kUPSModel),
                  RegValue::Sz("Simulated UPS 1500"));
        EXPECT_EQ(value(settings::kTechnicalDataKey, settings::kUPSSerialNumber),
                  RegValue::Sz("SIM1500-000001"));
        EXPECT_EQ(value(settings::kShutdownKey, settings::kAbortShutdownImminent),
                  RegValue::Dword(c.cannotProtect));
        EXPECT_EQ(value(settings::kSettingsKey, settings::kShutdownStarted), RegValue::Dword(0));
        // The window's hive is left alone.
        platform::RegistryStore machine(
            platform::RegHive::LocalMachine,
            platform::RegistryStore::PathOf(platform::RegHive::LocalMachine));
        RegValue none;
        EXPECT_EQ(machine.GetValue(settings::kTechnicalDataKey, settings::kUPSModel, &none),
                  platform::RegResult::NotFound);
    }
}

// The alarm's quiet hours go on at the hour the period begins; a dry run only records the
// command, and the simulated UPS's alarm stays as it was.
TEST_F(ServiceProgram, QuietHoursBeginningAreRecordedInADryRun) {
    log.SetMachineValue(settings::kSettingsKey, settings::kNotificationAlarmChoice, 2);
    // The quiet hours run from 20 to 8 o'clock and so pass midnight.
    log.SetMachineValue(settings::kSettingsKey, settings::kNotificationOffBetweenHours, 1);
    log.SetMachineValue(settings::kSettingsKey, settings::kNotificationOffStartHour, 20);
    log.SetMachineValue(settings::kSettingsKey, settings::kNotificationOffEndHour, 8);
    log.system.WriteDevice(std::string(kOnUtility) + "ups.beeper.status: enabled\n");
    // One second before the quiet hours: the service must start without silencing anything.
    SetNow("2026-03-01T19:59:59");
    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T19:59:59"));
    EXPECT_EQ(Count(State(), "action="), 0);
    SetNow("2026-03-01T20:00:00");
    ASSERT_TRUE(PolledAt("2026-03-01T20:00:00"));
    // A second poll inside the period. The alarm still reads as enabled, since the dry run changed
    // nothing, yet the command must not be recorded again.
    SetNow("2026-03-01T20:00:05");
    ASSERT_TRUE(PolledAt("2026-03-01T20:00:05"));

    const std::string state = State();
    EXPECT_EQ(Count(state, "action="), 1) << state;
    EXPECT_EQ(Count(state,
                    "action=2026-03-01T20:00:00 silence the alarm (beeper.disable): dry "
                    "run, not done"),
              1)
        << state;
    // Reads the device file itself, which would show disabled if the command had been sent.
    std::ifstream device(log.system.DeviceFile());
    std::stringstream text;
    text << device.rdbuf();
    EXPECT_NE(text.str().find("ups.beeper.status: enabled"), std::string::npos);
    Stop(*service);
}

TEST_F(ServiceProgram, TellsSystemdItIsReadyAfterItsFirstLookAtTheUps) {
    const std::string socketPath = log.system.dir / "notify";
    // Plays systemd's part: the service sends its readiness as a datagram to the socket named in
    // NOTIFY_SOCKET.
    const int notify = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // Bound before the service starts, so that the message has somewhere to arrive and waits there
    // until it is read.
    ASSERT_EQ(bind(notify, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    log.system.env.Set("NOTIFY_SOCKET", socketPath);

    auto service = Start();
    char message[256] = {};
    pollfd ready{notify, POLLIN, 0};
    // Waits up to 30 s. A service that sends nothing fails the test here instead of blocking it in
    // recv.
    ASSERT_EQ(poll(&ready, 1, 30'000), 1);
    const ssize_t size = recv(notify, message, sizeof message - 1, 0);
    ASSERT_GT(size, 0);
    EXPECT_EQ(std::string(message, size), "READY=1");
    // Checked without any wait, on purpose: when READY=1 has come, the state file must already
    // show the first poll.
    EXPECT_NE(State().find("checked=2026-03-01T10:00:00\n"), std::string::npos) << State();
    Stop(*service);
    close(notify);
}

TEST_F(ServiceProgram, StatusTellsWhatItSeesAndWouldDoNow) {
    // Runs the program a second time just to ask, beside the running service or without one; it
    // prints its answer and ends by itself.
    const auto status = [] {
        testenv::ChildProcess child({QEL_UPS_SERVICE_PATH, "--status"});
        return child.Wait();
    };
    // Asked before any service has started, so the answer about the UPS and the policy cannot come
    // from a running one. The two minutes are the fixture's stored setting.
    testenv::ProcessResult answer = status();
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_NE(answer.out.find("service: not running\n"), std::string::npos) << answer.out;
    EXPECT_NE(answer.out.find("policy: protect after 2 minutes on battery\n"), std::string::npos)
        << answer.out;
    EXPECT_NE(answer.out.find("would do now: nothing: utility power\n"), std::string::npos)
        << answer.out;

    auto service = Start();
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    log.system.WriteDevice(kOnBatteryLowInput);
    // The answer about an open problem depends on the log, so the record must be there before
    // asking.
    ASSERT_TRUE(LogHolds(1));
    answer = status();
    EXPECT_NE(answer.out.find("service: running\n"), std::string::npos) << answer.out;
    EXPECT_NE(answer.out.find("event log: a problem is open\n"), std::string::npos) << answer.out;
    EXPECT_NE(answer.out.find("problem kind: EVT_PROBLEM_2\n"), std::string::npos) << answer.out;
    EXPECT_NE(answer.out.find("would do now: protect after 2 minutes on battery\n"),
              std::string::npos)
        << answer.out;

    // No wait is needed here: the status program looks at the UPS itself and does not depend on
    // the service's next poll.
    log.system.WriteDevice(kOnBatteryLow);
    answer = status();
    EXPECT_NE(answer.out.find("would do now: protect now (low battery)\n"), std::string::npos)
        << answer.out;
    Stop(*service);
}

TEST_F(ServiceProgram, OneCopyRunsAtATime) {
    auto first = Start();
    // The first copy must be up before the second starts, or it would be open which of the two is
    // refused.
    ASSERT_TRUE(PolledAt("2026-03-01T10:00:00"));
    auto second = Start();
    // The second copy has to end by itself with exit code 1; no signal is sent to it.
    const testenv::ProcessResult refused = second->Wait();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("<3>cannot start: another copy of the service runs"),
              std::string::npos)
        << refused.err;
    // The first copy must still be running and stop in the normal way, untouched by the refused
    // start.
    EXPECT_EQ(Stop(*first).exitCode, 0);
}

}  // namespace
