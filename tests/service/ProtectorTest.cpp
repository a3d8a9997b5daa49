// The service's decisions, told as stories of readings at given seconds: which records each
// reading gives and when protection falls due.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "records/EventLogRecord.h"
#include "service/Protector.h"

namespace service {
namespace {

// Plays sequences of UPS readings to a Protector and compares, after each one, the records it
// gives and whether protection falls due. Small helpers build the readings: Online and OnBattery
// are the bases, and the others take a reading by value and change the few fields a story needs,
// so they can be nested. The scenarios run through one parameterized test, in which the
// Protector's memory of earlier readings is what is being tested. Plain tables then check the
// functions without such memory: ProblemOf, the event code mapping and PolicyOf.
UpsReading Online() {
    UpsReading r;
    r.linked = true;
    r.testResult = "No test initiated";
    r.inputVoltage = 120;
    r.lowTransfer = 97;
    r.highTransfer = 127;
    r.inputFrequency = 60;
    r.runtimeSeconds = 1500;
    return r;
}
// Keeps the transfer points, frequency and runtime of Online. The 1500 s of runtime lie above the
// five-minute limit, so a story must lower them before they can cause protection.
UpsReading OnBattery(double volts = 0) {
    UpsReading r = Online();
    r.onBattery = true;
    r.inputVoltage = volts;
    return r;
}
UpsReading Runtime(UpsReading r, double seconds) {
    r.runtimeSeconds = seconds;
    return r;
}
// An empty runtime means the UPS does not report it, which is different from a runtime of 0.
UpsReading NoRuntime(UpsReading r) {
    r.runtimeSeconds.reset();
    return r;
}
UpsReading Low(UpsReading r) {
    r.lowBattery = true;
    return r;
}
UpsReading Testing(UpsReading r) {
    r.selfTestRunning = true;
    r.testResult = "In progress";
    return r;
}
UpsReading Result(UpsReading r, const char* result) {
    r.testResult = result;
    return r;
}
UpsReading Overloaded(UpsReading r) {
    r.overload = true;
    return r;
}
// A reading left at its defaults stands for a UPS that cannot be reached.
UpsReading Unlinked() { return UpsReading{}; }

// One reading at a given second of the story with what must come of it. A step that names no
// protect reason demands that none is given, so a repeated protection fails the test.
struct Step {
    int second;
    UpsReading reading;
    std::vector<UpsChange> records;
    std::optional<ProtectReason> protect = std::nullopt;
};

// The steps run in order on one Protector. With problemOpenInLog it starts as if the event log
// ended with a problem that has no end.
struct Scenario {
    const char* name;
    ProtectionPolicy policy;
    std::vector<Step> steps;
    bool problemOpenInLog = false;
};

// The two numbers are the minutes on battery and the minutes of runtime left; the mode chooses
// which one applies.
constexpr ProtectionPolicy kAfterFiveMinutes{ProtectionMode::AfterMinutesOnBattery, 5, 5};
constexpr ProtectionPolicy kAtFiveMinutesLeft{ProtectionMode::AtRuntimeLeft, 5, 5};
using enum UpsChange;

// The minutes count from the first problem reading: battery at 100 s makes protection due at 400
// s, not at 399 s, and once per failure. A self-test neither counts nor protects, even with a low
// battery; if the UPS is still on battery after it, the count starts there, at 10 s and so until
// 310 s. Lost contact decides nothing but does not stop the count: battery at 2 s and contact
// again at 401 s is due at once.
const Scenario kScenarios[] = {
    {"FailureAndReturnRecordStartAndEnd",
     kAfterFiveMinutes,
     {{0, Online(), {}}, {10, OnBattery(0), {ProblemNoInput}}, {20, Online(), {UtilityBack}}}},
    {"KindFollowsTheInput",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {1, OnBattery(90), {ProblemLowInput}},
      {2, Online(), {UtilityBack}},
      {3, OnBattery(140), {ProblemHighInput}}}},
    {"StoredMinutesOnBatteryProtectOnce",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {100, OnBattery(), {ProblemNoInput}},
      {399, OnBattery(), {}},
      {400, OnBattery(), {}, ProtectReason::MinutesOnBattery},
      {401, OnBattery(), {}},
      {402, Low(OnBattery()), {}}}},
    {"UtilityBackOneSecondBeforeCancels",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {100, OnBattery(), {ProblemNoInput}},
      {399, Online(), {UtilityBack}},
      {400, Online(), {}},
      {1000, Online(), {}}}},
    {"ANewFailureCountsItsOwnMinutes",
     kAfterFiveMinutes,
     {{0, OnBattery(), {ProblemNoInput}},
      {300, OnBattery(), {}, ProtectReason::MinutesOnBattery},
      {310, Online(), {UtilityBack}},
      {320, OnBattery(), {ProblemNoInput}},
      {619, OnBattery(), {}},
      {620, OnBattery(), {}, ProtectReason::MinutesOnBattery}}},
    {"RuntimeLeftAtTheLimit",
     kAtFiveMinutesLeft,
     {{0, Online(), {}},
      {1, Runtime(OnBattery(), 301), {ProblemNoInput}},
      {2, Runtime(OnBattery(), 300), {}, ProtectReason::RuntimeLeft}}},
    {"RuntimeNotReportedWaitsForLowBattery",
     kAtFiveMinutesLeft,
     {{0, Online(), {}},
      {1, NoRuntime(OnBattery()), {ProblemNoInput}},
      {1000, NoRuntime(OnBattery()), {}},
      {1001, Low(NoRuntime(OnBattery())), {}, ProtectReason::LowBattery}}},
    {"LowBatteryInEitherMode",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {1, OnBattery(), {ProblemNoInput}},
      {2, Low(OnBattery()), {}, ProtectReason::LowBattery}}},
    {"SelfTestOnBatteryIsNoProblem",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {1, Testing(OnBattery(120)), {}},
      {400, Low(Testing(OnBattery(120))), {}},
      {401, Result(Online(), "Done and passed"), {SelfTestPassed}}}},
    {"FailedSelfTestRecordsItsResult",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {1, Testing(Online()), {}},
      {2, Result(Online(), "Done and error"), {SelfTestFailed}}}},
    {"FailureAfterTheTestIsAProblemFromThen",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {1, Testing(OnBattery()), {}},
      {10, Result(OnBattery(), "Done and passed"), {SelfTestPassed, ProblemNoInput}},
      {309, Result(OnBattery(), "Done and passed"), {}},
      {310, Result(OnBattery(), "Done and passed"), {}, ProtectReason::MinutesOnBattery}}},
    {"NoticesOnlyWhileNoProblemIsOpen",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {1, Overloaded(Online()), {Overload}},
      {2, Online(), {}},
      {3, OnBattery(), {ProblemNoInput}},
      {4, Overloaded(OnBattery()), {}},
      {5, Overloaded(Online()), {UtilityBack}}}},
    {"WhatTheUpsShowsAtStartIsNotNews",
     kAfterFiveMinutes,
     {{0, Result(Overloaded(Online()), "Done and passed"), {}}, {1, Online(), {}}}},
    {"StartOnBatteryIsAProblem",
     kAfterFiveMinutes,
     {{0, OnBattery(), {ProblemNoInput}}, {1, Online(), {UtilityBack}}}},
    {"AnUnlinkedUpsChangesNothing",
     kAfterFiveMinutes,
     {{0, Online(), {}},
      {1, Unlinked(), {}},
      {2, OnBattery(), {ProblemNoInput}},
      {3, Unlinked(), {}},
      {400, Unlinked(), {}},
      {401, OnBattery(), {}, ProtectReason::MinutesOnBattery}}},
    {"OpenProblemClosedWhenStartingOnUtility",
     kAfterFiveMinutes,
     {{0, Unlinked(), {}}, {1, Online(), {ClosedAtStart}}, {2, Online(), {}}},
     true},
    {"OpenProblemContinuedWhenStartingOnBattery",
     kAfterFiveMinutes,
     {{0, OnBattery(), {}},
      {300, OnBattery(), {}, ProtectReason::MinutesOnBattery},
      {301, Online(), {UtilityBack}}},
     true},
    {"OpenProblemClosedAfterASelfTestAtStart",
     kAfterFiveMinutes,
     {{0, Testing(OnBattery(120)), {}},
      {1, Result(Online(), "Done and passed"), {ClosedAtStart, SelfTestPassed}}},
     true},
};

class ProtectorScenario : public testing::TestWithParam<Scenario> {};

TEST_P(ProtectorScenario, RecordsAndProtectionFollowTheReadings) {
    const Scenario& scenario = GetParam();
    // Made once per story and not per step, since the start of a problem, the self-test and the
    // protection already given must carry over.
    Protector protector(scenario.problemOpenInLog);
    const TimePoint start = std::chrono::system_clock::from_time_t(1'700'000'000);
    for (const Step& step : scenario.steps) {
        // Names the second in a failure, as the loop would otherwise not tell which step went
        // wrong.
        SCOPED_TRACE("second " + std::to_string(step.second));
        const Decision decision = protector.Observe(step.reading, scenario.policy,
                                                    start + std::chrono::seconds(step.second));
        EXPECT_EQ(decision.records, step.records);
        EXPECT_EQ(decision.protect, step.protect);
    }
}

// Each story becomes a test of its own under its name, so the names must be unique and hold only
// characters googletest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Stories, ProtectorScenario, testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// One reading on battery and the kind of problem it must be taken for.
struct KindCase {
    const char* name;
    UpsReading reading;
    UpsChange expected;
};

// Sets all three input figures, so an argument of nullopt clears what OnBattery had filled in. The
// transfer points stay at 97 and 127 V.
UpsReading Input(std::optional<double> volts, std::optional<double> frequency,
                 std::optional<double> nominal = std::nullopt) {
    UpsReading r = OnBattery();
    r.inputVoltage = volts;
    r.inputFrequency = frequency;
    r.nominalFrequency = nominal;
    return r;
}
// For a UPS that does not report the limits between which it stays on utility power.
UpsReading NoTransferPoints(UpsReading r) {
    r.lowTransfer.reset();
    r.highTransfer.reset();
    return r;
}

// Half the low point is 48.5 V, so 48 V is no input and 49 V is low input. The frequency cases fit
// a tolerance of five percent: 3 Hz around 60, which 56.9 exceeds and 57.1 does not, and 2.5 Hz
// around 50, which 47.4 exceeds. Voltage is judged before frequency, and a reading that shows no
// cause counts as no input.
TEST(ProblemOf, NamesTheCauseTheReadingShows) {
    const KindCase cases[] = {
        {"VoltageNotReported", Input(std::nullopt, 60), ProblemNoInput},
        {"BelowHalfTheLowPoint", Input(48, 60), ProblemNoInput},
        {"BelowTheLowPoint", Input(49, 60), ProblemLowInput},
        {"AboveTheHighPoint", Input(128, 60), ProblemHighInput},
        {"AtThePointsIsInRange", Input(97, 60), ProblemNoInput},
        {"FrequencyOffNominal", Input(120, 56.9, 60), ProblemFrequency},
        {"FrequencyWithinTolerance", Input(120, 57.1, 60), ProblemNoInput},
        {"NearestMainsFrequencyWithoutNominal", Input(120, 47.4), ProblemFrequency},
        {"NoTransferPointsLowVoltage", NoTransferPoints(Input(40, 50)), ProblemNoInput},
        {"NoTransferPointsNoCause", NoTransferPoints(Input(180, 50)), ProblemNoInput},
        {"VoltageBeforeFrequency", Input(90, 40), ProblemLowInput},
    };
    for (const KindCase& c : cases) EXPECT_EQ(ProblemOf(c.reading), c.expected) << c.name;
}

TEST(EventMappings, EveryChangeHasItsOwnKnownCode) {
    std::set<std::uint32_t> codes;
    for (const EventMapping& mapping : EventMappings()) {
        EXPECT_FALSE(EventCodeName(mapping.code).empty()) << mapping.nutCondition;
        EXPECT_EQ(CodeOf(mapping.change), mapping.code);
        // The set drops duplicates, so its size equals the number of mappings only if no two
        // changes share a code. A shared code would make two kinds of event look the same in the
        // log.
        codes.insert(mapping.code);
    }
    EXPECT_EQ(codes.size(), EventMappings().size());
    EXPECT_EQ(CodeOf(ProblemNoInput), EVT_PROBLEM_1);
    EXPECT_EQ(CodeOf(ProblemLowInput), EVT_PROBLEM_2);
    EXPECT_EQ(CodeOf(ProblemHighInput), EVT_PROBLEM_3);
    EXPECT_EQ(CodeOf(ProblemFrequency), EVT_PROBLEM_4);
}

// Each value falls back on its own default: the runtime mode and five minutes for both limits. 1
// and 120 minutes are still accepted, 0 and 121 are not, and missing values count as out of range.
// The huge numbers would be negative if read as signed.
TEST(PolicyOf, ValuesOutOfRangeTakeTheDefaults) {
    struct Case {
        StoredPolicy stored;
        ProtectionPolicy expected;
    };
    const Case cases[] = {
        {{0u, 3u, 7u}, {ProtectionMode::AfterMinutesOnBattery, 3, 7}},
        {{1u, 1u, 120u}, {ProtectionMode::AtRuntimeLeft, 1, 120}},
        {{}, {ProtectionMode::AtRuntimeLeft, 5, 5}},
        {{2u, 0u, 121u}, {ProtectionMode::AtRuntimeLeft, 5, 5}},
        {{0xFFFFFFFFu, 0xFFFFFFFFu, 0x80000000u}, {ProtectionMode::AtRuntimeLeft, 5, 5}},
    };
    for (const Case& c : cases) {
        const ProtectionPolicy policy = PolicyOf(c.stored);
        EXPECT_EQ(policy.mode, c.expected.mode);
        EXPECT_EQ(policy.minutesOnBattery, c.expected.minutesOnBattery);
        EXPECT_EQ(policy.runtimeLeftMinutes, c.expected.runtimeLeftMinutes);
    }
}

}  // namespace
}  // namespace service
