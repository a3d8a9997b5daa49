/*
 * Checks which event bits come out when one device state follows another. Device-file text is
 * parsed into states, and pairs of them go through Derive, which is given nothing but the two
 * states. The last test uses a deriver object instead: Observe feeds it states one after another,
 * and Take hands over the bits gathered since the last Take. The first Observe sets the starting
 * point, so it must come before the change that is to be noticed.
 */
#include <gtest/gtest.h>

#include "devgate/Devgate.h"
#include "devgate/DeviceFile.h"
#include "devgate/EventDeriver.h"

namespace devgate {
namespace {

// States start from this text: full charge, a runtime above the short limit, and settings that a
// step can alter. It has no ups.status line, because State adds one or leaves it out.
const std::string kHealthy =
    "battery.charge: 100\nbattery.runtime: 1500\ninput.sensitivity: M\noutlet.2.setting: 5\n"
    "ups.beeper.status: enabled\ninput.voltage: 120\nups.test.result: No test initiated\n";

DeviceState State(LinkState link, const std::string& status, const std::string& more = "") {
    auto file = DeviceFile::Parse(kHealthy + more);
    if (!status.empty()) file.Set("ups.status", status);
    return {link, file.Values(), 0};
}
DeviceState Linked(const std::string& status, const std::string& more = "") {
    return State(LinkState::Linked, status, more);
}

// The comparison with expected is for equality, so a step fails on an extra event as well as on a
// missing one.
struct Step {
    const char* what;
    DeviceState before;
    DeviceState after;
    std::uint32_t expected;
};

// Where two things change at once, the bits are joined: from "OB LB" to "OL" the power is back and
// the low-battery condition ends, hence two events. The runtime rows mark the limit: at charge 100
// on utility, 300 raises the event and 301 does not; at charge 94 or on battery even 200 raises
// none.
TEST(EventDeriver, StepsBetweenStatesRaiseTheirEvents) {
    // Its variables are the same as those of Linked("OL"), so the "unplugged" row differs in the
    // link alone.
    const auto absent = State(LinkState::Absent, "OL");
    const auto unreachable = State(LinkState::Unreachable, "");
    const Step steps[] = {
        {"arrives on utility", absent, Linked("OL"), EventLinkMade},
        {"arrives on battery", absent, Linked("OB DISCHRG"), EventLinkMade2},
        {"arrives without status", unreachable, Linked(""), EventLinkMade},
        {"unplugged", Linked("OL"), absent, EventLinkLost},
        {"unplugged on battery", Linked("OB"), absent, EventLinkLost},
        {"cannot be read", Linked("OL"), unreachable, EventLinkLost2},
        {"still no link", absent, unreachable, 0},
        {"no link, values change", absent, State(LinkState::Absent, "OB LB"), 0},
        {"utility lost", Linked("OL"), Linked("OB DISCHRG"), EventUtilityLost},
        {"utility back", Linked("OB"), Linked("OL CHRG"), EventUtilityBack},
        {"status appears on battery", Linked(""), Linked("OB"), EventUtilityLost},
        {"charging", Linked("OL"), Linked("OL CHRG"), 0},
        {"low battery", Linked("OB"), Linked("OB LB"), EventLowBattery},
        {"back from low battery", Linked("OB LB"), Linked("OL"),
         EventUtilityBack | EventConditionChanged},
        {"overload", Linked("OL"), Linked("OL OVER"), EventOverload},
        {"overload over", Linked("OL OVER"), Linked("OL"), EventConditionChanged},
        {"replace battery", Linked("OL"), Linked("OL RB"), EventReplaceBattery},
        {"alarm", Linked("OL"), Linked("OL ALARM"), EventUpsAlarm},
        // Each event has one meaning: boosting and trimming raise their own texts' events and
        // clear through a recompute; a forced shutdown or a switched-off output only recompute.
        {"boosting", Linked("OL"), Linked("OL BOOST"), EventBoosting},
        {"boosting ends", Linked("OL BOOST"), Linked("OL"), EventConditionChanged},
        {"trimming", Linked("OL"), Linked("OL TRIM"), EventTrimming},
        {"trimming ends", Linked("OL TRIM"), Linked("OL"), EventConditionChanged},
        {"boosting turns to trimming", Linked("OL BOOST"), Linked("OL TRIM"),
         EventTrimming | EventConditionChanged},
        {"forced shutdown", Linked("OB LB"), Linked("OB LB FSD"), EventForcedShutdown},
        {"forced shutdown ends", Linked("OB LB FSD"), Linked("OB LB"), EventConditionChanged},
        {"output off", Linked("OL"), Linked("OL OFF"), EventConditionChanged},
        {"output on", Linked("OL OFF"), Linked("OL"), EventConditionChanged},
        {"sensitivity", Linked("OL"), Linked("OL", "input.sensitivity: H\n"), EventSettingsChanged},
        {"outlet", Linked("OL"), Linked("OL", "outlet.2.setting: 7\n"), EventSettingsChanged},
        {"beeper", Linked("OL"), Linked("OL", "ups.beeper.status: muted\n"), EventSettingsChanged},
        {"beeper in other words", Linked("OL"), Linked("OL", "ups.beeper.status: ENABLED\n"), 0},
        {"transfer point in other words", Linked("OL", "input.transfer.high: 127\n"),
         Linked("OL", "input.transfer.high: 127.0\n"), 0},
        {"setting goes", Linked("OL"), Linked("OL", "outlet.2.setting: x\n"), EventSettingsChanged},
        {"voltage is no setting", Linked("OL"), Linked("OL", "input.voltage: 118\n"), 0},
        {"test starts", Linked("OL"), Linked("OL", "ups.test.result: In progress\n"), 0},
        {"test passes", Linked("OL", "ups.test.result: In progress\n"),
         Linked("OL", "ups.test.result: Done and passed\n"), EventSelfTestPassed},
        {"test fails", Linked("OL", "ups.test.result: In progress\n"),
         Linked("OL", "ups.test.result: Done and error\n"), EventSelfTestFailed},
        {"old result again", Linked("OL", "ups.test.result: Done and passed\n"),
         Linked("OL", "ups.test.result: Done and passed\n"), 0},
        {"runtime becomes short", Linked("OL"), Linked("OL", "battery.runtime: 300\n"),
         EventShortRuntime},
        {"runtime just long enough", Linked("OL"), Linked("OL", "battery.runtime: 301\n"), 0},
        {"short on a battery not full", Linked("OL", "battery.charge: 94\n"),
         Linked("OL", "battery.charge: 94\nbattery.runtime: 200\n"), 0},
        {"short on battery", Linked("OB"), Linked("OB", "battery.runtime: 200\n"), 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(EventDeriver::Derive(step.before, step.after), step.expected);
    }
}

TEST(EventDeriver, BatteryLeavingAndReturning) {
    auto withBattery = Linked("OL");
    auto without = withBattery;
    // A missing battery.charge is enough to mean that the battery is gone; battery.runtime stays.
    // The way back has no event of its own and raises EventConditionChanged.
    without.variables.erase("battery.charge");
    EXPECT_EQ(EventDeriver::Derive(withBattery, without), EventBatteryDisconnected);
    EXPECT_EQ(EventDeriver::Derive(without, withBattery), EventConditionChanged);
}

TEST(EventDeriver, EachChangeIsDeliveredOnceAndChangesAddUp) {
    EventDeriver deriver;
    auto state = Linked("OL");
    deriver.Observe(state);
    EXPECT_EQ(deriver.Take(), 0u) << "the starting state is no news";

    state = Linked("OB");
    state.revision = 1;
    deriver.Observe(state);
    // Observing the same state a second time adds nothing, and Take empties what was gathered, so
    // the second Take returns 0.
    deriver.Observe(state);
    EXPECT_EQ(deriver.Take(), EventUtilityLost);
    EXPECT_EQ(deriver.Take(), 0u);

    // Two changes between takes: both are kept.
    state = Linked("OB LB");
    state.revision = 2;
    deriver.Observe(state);
    state = State(LinkState::Absent, "OB LB");
    state.revision = 3;
    deriver.Observe(state);
    // Each Observe compares with the state before it. Comparing only "OB" with the final state,
    // which has no link, would give EventLinkLost alone and lose the low battery.
    EXPECT_EQ(deriver.Take(), EventLowBattery | EventLinkLost);
    EXPECT_EQ(deriver.Take(), 0u);
}

}  // namespace
}  // namespace devgate
