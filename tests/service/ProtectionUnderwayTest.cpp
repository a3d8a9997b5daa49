// A protection logind took, followed to its end; the UPS's turn-off delay before a hibernation;
// the protection's lines of the state file.

#include <gtest/gtest.h>

#include "service/ProtectionState.h"
#include "service/ProtectionUnderway.h"
#include "service/UpsOffDelay.h"

namespace service {
namespace {

using namespace std::chrono_literals;
using Turn = ProtectionUnderway::Turn;

// Checks three pieces that carry a protection through after it was decided: ProtectionUnderway,
// which follows a request to its end, UpsOffDelay, which sizes the UPS's turn-off delay, and
// ProtectionStateLines, which prints the situation. The first two are driven by tables of plain
// numbers. The state lines are built from a Protector, a ProtectionUnderway and a LastProblem that
// StateFixture holds together and that change from step to step. The tests pass in each time
// themselves, counted from this fixed moment, so the epoch seconds in the expected texts can be
// worked out by hand.
const TimePoint kRequest = TimePoint{} + 1'770'000'000s;

// One look at a requested protection: what was asked, how long ago, how much of that time the
// computer slept, and the turn that look must report. Turn::None means it is still underway.
struct FollowCase {
    const char* name;
    ProtectAction action;
    std::chrono::seconds after;  // since the request
    std::chrono::seconds slept;  // since the request
    bool onBattery;
    Turn turn;
};

// The deadline for a hibernation is 120 s, inclusive: 119 s is still waiting, 120 s is missed. Any
// sleep wins over the deadline, so 130 s with 1 s slept is a resume and not a miss. Returning
// utility power ends a waiting hibernation but not a power-off.
const FollowCase kFollowCases[] = {
    {"HibernatingStill", ProtectAction::Hibernate, 119s, 0s, true, Turn::None},
    {"NoHibernationByTheDeadline", ProtectAction::Hibernate, 120s, 0s, true,
     Turn::HibernationMissed},
    {"SleptAndResumed", ProtectAction::Hibernate, 3600s, 3500s, true, Turn::Resumed},
    {"SleptBrieflyAfterTheDeadline", ProtectAction::Hibernate, 130s, 1s, true, Turn::Resumed},
    {"UtilityBackBeforeTheHibernation", ProtectAction::Hibernate, 30s, 0s, false,
     Turn::UtilityBack},
    {"PowerOffIsNotCalledBackByUtility", ProtectAction::PowerOff, 600s, 0s, false, Turn::None},
};

TEST(ProtectionUnderway, EndsAtTheRightTurn) {
    for (const FollowCase& c : kFollowCases) {
        SCOPED_TRACE(c.name);
        ProtectionUnderway underway;
        // The sleep total starts at 42 s, not 0, so that only its growth since the request can
        // count as sleep.
        underway.Requested(c.action, ProtectReason::LowBattery, kRequest, 42s);
        EXPECT_EQ(underway.Check(kRequest + c.after, 42s + c.slept, c.onBattery), c.turn);
        EXPECT_EQ(underway.Active(), c.turn == Turn::None);
        // Each end comes once: a missed hibernation is not powered off twice.
        if (c.turn != Turn::None) {
            EXPECT_EQ(underway.Check(kRequest + c.after + 1s, 42s + c.slept, c.onBattery),
                      Turn::None);
        }
    }
}

// The time to write the memory in use is rounded up to whole seconds: one byte over 4 GB gives 201
// + 60 = 261 s. The runtime caps the result, but the floor of 30 s wins over the cap, as the
// runtime of 5 s shows. With the memory unknown the delay is 360 s.
TEST(UpsOffDelay, OutlastsTheImageWithinTheRuntime) {
    const struct {
        const char* name;
        std::optional<std::uint64_t> inUse;
        std::optional<double> runtime;
        std::chrono::seconds delay;
    } cases[] = {
        // 4 GB at 20 MB/s is 200 s, plus the minute for freezing and powering down.
        {"FromTheMemoryInUse", 4'000'000'000, 1800, 260s},
        {"RoundedUp", 4'000'000'001, std::nullopt, 261s},
        {"CappedByTheRuntime", 4'000'000'000, 200, 200s},
        {"NeverAtOnce", 4'000'000'000, 5, 30s},
        {"MemoryUnknown", std::nullopt, std::nullopt, 360s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpsOffDelay(c.inUse, c.runtime), c.delay);
    }
}

// 16000000 less 12000000 kB is 4000000 kB, times 1024 for bytes; MemFree plays no part. There is
// no answer when a line is missing, when more is available than the total, or when a label only
// begins like the wanted one.
TEST(UpsOffDelay, MemoryInUseIsTotalLessAvailable) {
    EXPECT_EQ(MemoryInUse("MemTotal:       16000000 kB\nMemFree:  100 kB\n"
                          "MemAvailable:   12000000 kB\n"),
              4'000'000ull * 1024);
    EXPECT_EQ(MemoryInUse("MemTotal:       16000000 kB\n"), std::nullopt);
    EXPECT_EQ(MemoryInUse("MemTotal: 10 kB\nMemAvailable: 20 kB\n"), std::nullopt);
    EXPECT_EQ(MemoryInUse("MemTotalX: 10 kB\nMemAvailable: 5 kB\n"), std::nullopt);
}

// With 0 V at the input the problem is of the kind shown as 1 in the last-problem lines below. No
// runtime is set, so the runtime policy has no moment to predict.
UpsReading OnBattery(bool low = false) {
    UpsReading r;
    r.linked = true;
    r.onBattery = true;
    r.lowBattery = low;
    r.inputVoltage = 0;
    return r;
}
UpsReading Online() {
    UpsReading r;
    r.linked = true;
    r.inputVoltage = 120;
    return r;
}

struct StateFixture : testing::Test {
    std::string Lines(const ProtectionPolicy& policy,
                      ProtectAction pending = ProtectAction::Hibernate) {
        return ProtectionStateLines({protector, policy, pending, underway, lastProblem});
    }
    void See(const UpsReading& reading, const ProtectionPolicy& policy, TimePoint at) {
        lastProblem.Note(protector.Observe(reading, policy, at).records, at);
    }
    Protector protector{false};
    ProtectionUnderway underway;
    LastProblem lastProblem;
};

constexpr ProtectionPolicy kAfterFiveMinutes{ProtectionMode::AfterMinutesOnBattery, 5, 5};
constexpr ProtectionPolicy kAtFiveMinutesLeft{ProtectionMode::AtRuntimeLeft, 5, 5};

TEST_F(StateFixture, PendingProtectionWithItsMomentWhereKnown) {
    See(Online(), kAfterFiveMinutes, kRequest);
    EXPECT_EQ(Lines(kAfterFiveMinutes), "");
    // On battery from 1770000010, so five minutes end 300 s later, at 1770000310.
    See(OnBattery(), kAfterFiveMinutes, kRequest + 10s);
    EXPECT_EQ(Lines(kAfterFiveMinutes),
              "protect-pending=hibernate\nprotect-at=1770000310\n"
              "protect-cause=minutes-on-battery\nlast-problem=1 1770000010\n");
    // The same state printed under the other policy: with no runtime reported there is no
    // protect-at line.
    EXPECT_EQ(Lines(kAtFiveMinutesLeft, ProtectAction::PowerOff),
              "protect-pending=power-off\nprotect-cause=runtime-left\n"
              "last-problem=1 1770000010\n");
    // The return of power adds its own time behind the start of the problem and takes the pending
    // lines away.
    See(Online(), kAfterFiveMinutes, kRequest + 70s);
    EXPECT_EQ(Lines(kAfterFiveMinutes), "last-problem=1 1770000010 1770000070\n");
}

TEST_F(StateFixture, ProtectingReplacesPendingUntilItIsOver) {
    See(Online(), kAtFiveMinutesLeft, kRequest);
    // A low battery makes protection due at this very reading, without waiting for the runtime
    // limit.
    See(OnBattery(true), kAtFiveMinutesLeft, kRequest + 1s);
    // Issued but not (yet) taken by logind: nothing is pending any more.
    EXPECT_EQ(Lines(kAtFiveMinutesLeft), "last-problem=1 1770000001\n");
    underway.Requested(ProtectAction::Hibernate, ProtectReason::LowBattery, kRequest + 1s, 0s);
    EXPECT_EQ(Lines(kAtFiveMinutesLeft),
              "protecting=hibernate\nprotect-cause=low-battery\nlast-problem=1 1770000001\n");
    // 3500 s of sleep since the request mean the computer hibernated and resumed, which ends the
    // protection and removes its lines.
    underway.Check(kRequest + 3600s, 3500s, true);
    EXPECT_EQ(Lines(kAtFiveMinutesLeft), "last-problem=1 1770000001\n");
}

}  // namespace
}  // namespace service
