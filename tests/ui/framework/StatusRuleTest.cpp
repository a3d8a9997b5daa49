// The status rule and the shared status text a poll leaves behind.

#include "UiTestSupport.h"
#include "ui/framework/StatusRule.h"

namespace {

// Texts as their ids, so the cases read against the tables of ids.
QString IdText(int id) { return QString::number(id); }

// The defaults describe a UPS on utility power with a full, connected battery, 1500 seconds of
// runtime and no flag raised, for which the rule gives 324. A case therefore names just what
// departs from this. The values are optional because an absent value and a 0 lead to different
// results, and reset() makes one absent.
struct Snapshot {
    std::optional<double> utility = 1, charge = 100, runtime = 1500, batteryConnected = 1;
    std::optional<double> replace = 0, conditionA = 0, overload = 0, conditionB = 0;

    CUPSData Data() const {
        CUPSData d;
        d.UtilityPower = utility;
        d.BatteryCharge = charge;
        d.RuntimeRemaining = runtime;
        d.BatteryConnected = batteryConnected;
        d.ReplaceBatteryFlag = replace;
        d.ConditionFlagA = conditionA;
        d.OverloadFlag = overload;
        d.ConditionFlagB = conditionB;
        return d;
    }
};

// Lets a table entry build its snapshot in place. The parameter is a plain function pointer, so
// the lambdas passed in cannot capture anything.
Snapshot With(void (*change)(Snapshot&)) {
    Snapshot s;
    change(s);
    return s;
}

struct RuleCase {
    const char* name;
    bool upsPresent;
    Snapshot snapshot;
    std::uint32_t events;
    std::uint32_t abortShutdownImminent;
    int expected;
};

void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

// Pairs such as 326 against 327 and 395 against 394 fix the order of the rule when two situations
// hold at once. The short runtime text 331 needs utility power, a charge of at least 95 and a
// runtime of at most 300 together: 94 or 301 gives 324 again. An absent runtime does not count as
// 0. ConditionFlagA leaves the result at 324 here; its own text comes from AdvanceStatusText.
const RuleCase kRuleCases[] = {
    {"NoUps", false, Snapshot{}, 0, 0, 325},
    {"BatteryDisconnected", true, With([](Snapshot& s) { s.batteryConnected = 0; }), 0, 0, 326},
    {"DisconnectedBeatsReplace", true,
     With([](Snapshot& s) { s.batteryConnected = 0, s.replace = 1; }), 0, 0, 326},
    {"ReplaceBattery", true, With([](Snapshot& s) { s.replace = 1; }), 0, 0, 327},
    {"FaultFlagIsNormal", true, With([](Snapshot& s) { s.conditionA = 1; }), 0, 0, 324},
    {"Overload", true, With([](Snapshot& s) { s.overload = 1; }), 0, 0, 329},
    {"LowBattery", true, With([](Snapshot& s) { s.conditionB = 1; }), 0, 0, 330},
    {"FullBatteryShortRuntime", true, With([](Snapshot& s) { s.charge = 95, s.runtime = 300; }), 0,
     0, 331},
    {"ChargeBelow95IsNormal", true, With([](Snapshot& s) { s.charge = 94, s.runtime = 300; }), 0, 0,
     324},
    {"RuntimeAbove300IsNormal", true, With([](Snapshot& s) { s.charge = 95, s.runtime = 301; }), 0,
     0, 324},
    {"ShortRuntimeOnBatteryIsNormal", true,
     With([](Snapshot& s) { s.utility = 0, s.charge = 95, s.runtime = 300; }), 0, 0, 324},
    {"AbsentFlagsSelectNothing", true,
     With([](Snapshot& s) { s.batteryConnected.reset(), s.replace.reset(), s.runtime.reset(); }), 0,
     0, 324},
    {"ShutdownAborted", true, Snapshot{}, 0, 1, 350},
    {"Trimming", true, Snapshot{}, EventTrimming, 0, 395},
    {"Boosting", true, Snapshot{}, EventBoosting, 0, 394},
    {"TrimmingBeatsBoosting", true, Snapshot{}, EventBoosting | EventTrimming, 0, 395},
    {"Normal", true, Snapshot{}, 0, 0, 324},
};

class StatusRuleTest : public uitest::UiTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(StatusRuleTest, FirstSituationThatAppliesWins) {
    const RuleCase& c = GetParam();
    // The rule reads this value from the settings and not from its arguments, so it must be stored
    // before the call.
    SetDword(settings::kShutdownKey, settings::kAbortShutdownImminent, c.abortShutdownImminent);
    CEvents events;
    events.Set(c.events);
    const CUPSData data = c.snapshot.Data();
    EXPECT_EQ(StatusRuleTextId(events, &data, c.upsPresent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rule, StatusRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One poll: the shared text before it, what the poll brings, and the text it leaves. Texts are
// written as ids in digits, as IdText returns them.
struct StepCase {
    const char* name;
    QString before;
    std::uint32_t events;
    Snapshot snapshot;
    QString after;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

// The table separates three ways a text can change or stay. Events set it, and boosting beats
// trimming here, the reverse of the rule's own order. A text tied to a flag, such as 330, goes
// when the flag reads 0 but stays while the flag is absent. Texts such as 395 and 396 stay when a
// poll brings no events. An empty text is filled by the rule.
const StepCase kStepCases[] = {
    {"LinkMadeRunsTheRule", "325", EventLinkMade, With([](Snapshot& s) { s.conditionB = 1; }),
     "330"},
    {"UtilityLostRunsTheRule", "324", EventUtilityLost, With([](Snapshot& s) { s.replace = 1; }),
     "327"},
    {"LinkLostSaysNoUps", "324", EventLinkLost, Snapshot{}, "325"},
    {"CommunicationLostSaysNoUps", "324", EventLinkLost2, Snapshot{}, "325"},
    {"BoostingMessageBeatsTrimming", "324", EventBoosting | EventTrimming, Snapshot{}, "394"},
    {"BoostingEndsWithARecompute", "394", EventConditionChanged, Snapshot{}, "324"},
    {"ForcedShutdownHasItsOwnText", "324", EventForcedShutdown | EventUtilityLost | EventLowBattery,
     With([](Snapshot& s) { s.utility = 0, s.conditionB = 1; }), "396"},
    {"ForcedShutdownTextStaysWithoutEvents", "396", 0, Snapshot{}, "396"},
    {"BatteryDisconnectedEvent", "324", EventBatteryDisconnected, Snapshot{}, "326"},
    {"ReplaceBatteryEvent", "324", EventReplaceBattery2, Snapshot{}, "327"},
    {"OverloadEvent", "324", EventOverload, Snapshot{}, "329"},
    {"ShortRuntimeEvent", "324", EventShortRuntime, Snapshot{}, "331"},
    {"FaultFlagWithoutEvent", "324", 0, With([](Snapshot& s) { s.conditionA = 1; }), "392"},
    {"FaultTextGoesWhenItsFlagClears", "392", 0, Snapshot{}, "324"},
    {"LowBatteryTextGoesWhenItsFlagClears", "330", 0, Snapshot{}, "324"},
    {"LowBatteryTextStaysWhileItsFlagIsAbsent", "330", 0,
     With([](Snapshot& s) { s.conditionB.reset(); }), "330"},
    {"ReplaceTextGoesWhenItsFlagClears", "327", 0, Snapshot{}, "324"},
    {"EventTextStaysWithoutEvents", "395", 0, Snapshot{}, "395"},
    {"EmptyTextIsFilledByTheRule", "", 0, With([](Snapshot& s) { s.overload = 1; }), "329"},
};

class StatusTextStepTest : public uitest::UiTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StatusTextStepTest, APollLeavesTheSharedText) {
    const StepCase& c = GetParam();
    CEvents events;
    events.Set(c.events);
    const CUPSData data = c.snapshot.Data();
    QString text = c.before;
    // The function returns the text to show and also updates the shared one through its first
    // argument. With the service running the two must agree.
    EXPECT_EQ(AdvanceStatusText(text, events, &data, true, true, IdText), c.after);
    EXPECT_EQ(text, c.after);
}

INSTANTIATE_TEST_SUITE_P(Steps, StatusTextStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StatusServiceTest : public uitest::UiTest {};

TEST_F(StatusServiceTest, StoppedServiceIsShownInsteadOfTheSituationWhichComesBackLater) {
    const CUPSData data = Snapshot{}.Data();
    CEvents none;
    CEvents overload;
    overload.Set(EventOverload);
    QString text = "324";
    // With the service stopped the returned text is 350, yet the overload is still recorded as 329
    // in the shared text. If 350 were stored instead, the situation would be lost once the service
    // runs again.
    EXPECT_EQ(AdvanceStatusText(text, overload, &data, true, false, IdText), "350");
    EXPECT_EQ(text, "329");
    // No event comes with this poll, and 329 stays although the snapshot's overload flag is 0,
    // because an event set it.
    EXPECT_EQ(AdvanceStatusText(text, none, &data, true, true, IdText), "329");
    // Without a UPS there is nothing to protect, whatever the service does.
    EXPECT_EQ(AdvanceStatusText(text, none, nullptr, false, false, IdText), "329");
}

}  // namespace
