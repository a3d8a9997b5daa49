/*
 * Compares successive device states and turns their differences into event bits. Observe drops
 * unknown and unchanged states and passes the others, with their predecessor, to Derive, which
 * tries every rule of the mapping through Fires. The bits gather in m_pending until Take empties
 * it. States must be observed in the order they occurred, since each one becomes the starting
 * point for the next.
 */
#include "devgate/EventDeriver.h"

#include <utility>

#include "devgate/NutMapping.h"
#include "devgate/NutValue.h"

namespace devgate {

namespace {

// The few snapshot values the rules look at, taken once per state.
struct Reading {
    // Keeps a reference, so the state must outlive the reading. For a state that is not linked,
    // FillSnapshot leaves the mapped values empty, and an empty optional equals neither 0.0 nor
    // 1.0; the rules below count on that.
    explicit Reading(const DeviceState& state) : state(state) { FillSnapshot(state, values); }

    bool HasFlag(const char* flag) const {
        const std::string* status = state.Find("ups.status");
        return status && devgate::HasFlag(*status, flag);
    }
    TestOutcome Test(const char* variable) const {
        const std::string* result = state.Find(variable);
        return result ? ClassifyTestResult(*result) : TestOutcome::None;
    }
    // A value that is missing makes this false; both limits themselves still count as a short
    // runtime.
    bool ShortRuntime() const {
        return values.UtilityPower == 1.0 && values.BatteryCharge &&
               *values.BatteryCharge >= kShortRuntimeMinCharge && values.RuntimeRemaining &&
               *values.RuntimeRemaining <= kShortRuntimeMaxSeconds;
    }

    const DeviceState& state;
    CUPSData values;
};

// Compared as the items read, so that a value written in other words ("MUTED" for "muted",
// "127.0" for "127") is no change.
bool SettingChanged(const DeviceState& before, const DeviceState& after) {
    for (const auto& item : DataItems()) {
        // SelfTestTrigger is writable but has no variable, so there is nothing to compare.
        if (!item.writable || !item.variable) continue;
        if (ReadItem(item, before) != ReadItem(item, after)) return true;
        // ReadItem gives the same empty result for a missing variable and an unreadable one, so a
        // variable that comes or goes is looked for separately.
        if (!before.Find(item.variable) != !after.Find(item.variable)) return true;
    }
    return false;
}

// The text itself must have changed, so a result that merely stays is not reported again. A second
// "Done and passed" therefore counts only if another text, such as one with "progress", was
// observed in between.
bool TestEnded(const Reading& before, const Reading& after, const char* variable,
               TestOutcome outcome) {
    const std::string* was = before.state.Find(variable);
    const std::string* is = after.state.Find(variable);
    return after.Test(variable) == outcome && is && !(was && *was == *is);
}

bool Fires(const EventRule& rule, const Reading& before, const Reading& after) {
    const bool wasLinked = before.state.IsLinked();
    const bool isLinked = after.state.IsLinked();
    switch (rule.trigger) {
        case Trigger::LinkMade:
            // An unknown power source is also != 0.0, so exactly one of the two link-made rules
            // holds for a new link.
            return !wasLinked && isLinked && after.values.UtilityPower != 0.0;
        case Trigger::LinkMadeOnBattery:
            return !wasLinked && isLinked && after.values.UtilityPower == 0.0;
        case Trigger::LinkGone:
            return wasLinked && after.state.link == LinkState::Absent;
        case Trigger::LinkUnreachable:
            return wasLinked && after.state.link == LinkState::Unreachable;
        default:
            break;
    }
    // The remaining rules compare what one link reported twice.
    if (!wasLinked || !isLinked) return false;
    switch (rule.trigger) {
        case Trigger::PowerLost:
            // From unknown to battery counts as a loss, but power is back only when utility is
            // positively reported.
            return before.values.UtilityPower != 0.0 && after.values.UtilityPower == 0.0;
        case Trigger::PowerBack:
            return before.values.UtilityPower == 0.0 && after.values.UtilityPower == 1.0;
        case Trigger::FlagSet:
            return !before.HasFlag(rule.subject) && after.HasFlag(rule.subject);
        case Trigger::FlagCleared:
            return before.HasFlag(rule.subject) && !after.HasFlag(rule.subject);
        case Trigger::VariableGone:
            return before.state.Find(rule.subject) && !after.state.Find(rule.subject);
        case Trigger::VariableBack:
            return !before.state.Find(rule.subject) && after.state.Find(rule.subject);
        case Trigger::SettingChanged:
            return SettingChanged(before.state, after.state);
        case Trigger::TestPassed:
            return TestEnded(before, after, rule.subject, TestOutcome::Passed);
        case Trigger::TestFailed:
            return TestEnded(before, after, rule.subject, TestOutcome::Failed);
        case Trigger::ShortRuntimeBegins:
            return !before.ShortRuntime() && after.ShortRuntime();
        default:
            return false;
    }
}

}  // namespace

void EventDeriver::Observe(const DeviceState& state) {
    if (!state.known) return;
    // Compared by revision alone, which spares deriving events from and copying an unchanged
    // state.
    if (m_last && m_last->revision == state.revision) return;
    if (m_last) m_pending |= Derive(*m_last, state);
    m_last = state;
}

std::uint32_t EventDeriver::Take() { return std::exchange(m_pending, 0); }

std::uint32_t EventDeriver::Derive(const DeviceState& before, const DeviceState& after) {
    const Reading was(before);
    const Reading is(after);
    std::uint32_t bits = 0;
    for (const auto& rule : EventRules()) {
        // Several rules may share a bit: LB and OVER cleared in one step raise
        // EventConditionChanged once.
        if (Fires(rule, was, is)) bits |= rule.bit;
    }
    return bits;
}

}  // namespace devgate
