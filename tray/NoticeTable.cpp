/*
 * Holds the rules that tie conditions and events to notices, and the functions that word them.
 * NoticePlanner asks ConditionHolds which conditions an observation meets, compares them with the
 * poll before, and calls a rule's body function for the text when a notice may be due. The body
 * functions depend on that order: some name an action or a countdown that makes sense only while
 * their rule's condition holds. They keep no state, so the same observation gives the same text
 * apart from the local time zone.
 */
#include "tray/NoticeTable.h"

#include <chrono>
#include <cstdio>

#include "platform/Clock.h"
#include "tray/PowerView.h"

namespace tray {

namespace {

// A value the UPS did not report counts as not set, the same as zero.
bool FlagSet(const std::optional<double>& flag) { return flag && *flag != 0; }

// Any action but Hibernate reads as "shut down", None included, so callers must make sure that an
// action is set.
const char* ActionVerb(ProtectAction action) {
    return action == ProtectAction::Hibernate ? "hibernate" : "shut down";
}

// Each phrase brings its own leading space, so callers append it straight after a word; an unknown
// cause adds nothing and the sentence still closes well.
const char* CauseText(ProtectCause cause) {
    switch (cause) {
        case ProtectCause::MinutesOnBattery:
            return " after its set time on battery";
        case ProtectCause::RuntimeLeft:
            return " as the runtime left reaches its limit";
        case ProtectCause::LowBattery:
            return " as the battery runs low";
        case ProtectCause::Fsd:
            return " at the request of the computer that manages the UPS";
        case ProtectCause::Unknown:
            break;
    }
    return "";
}

std::string LocalClockText(std::int64_t unixSeconds) {
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(unixSeconds));
    const platform::DateTime local = platform::Clock::ToLocal(at);
    char text[8];
    // The remainders keep each number to two digits, so that the text, such as "14:05", fits the
    // buffer with its end mark.
    std::snprintf(text, sizeof(text), "%02d:%02d", local.hour % 100, local.minute % 100);
    return text;
}

// Below a minute the text counts in seconds: 45 gives "45 s", and a moment already past gives "0
// s". From 60 on, RuntimeText words it.
std::string WaitText(std::int64_t seconds) {
    if (seconds < 60) return std::to_string(seconds < 0 ? 0 : seconds) + " s";
    return RuntimeText(static_cast<double>(seconds));
}

std::string DryRunNote(const Observation& seen) {
    return seen.service.dryRun ? "\nThe service runs in test mode: it will not act." : "";
}

std::string RuntimeLine(const Observation& seen) {
    if (!seen.data.RuntimeRemaining) return "Runtime left: unknown.";
    return "Runtime left: " + RuntimeText(*seen.data.RuntimeRemaining) + ".";
}

// What the service has pending, as the user needs it: what, when and why. The moment is a time
// of day, which stays the same from poll to poll; the countdown notice counts.
std::string PendingLine(const Observation& seen) {
    const ServiceState& service = seen.service;
    // The line starts with its own line break, so with nothing pending the body must get an empty
    // string and not a blank line.
    if (service.pending == ProtectAction::None) return "";
    std::string line = std::string("\nThis computer will ") + ActionVerb(service.pending);
    if (service.protectAt) line += " at " + LocalClockText(*service.protectAt);
    return line + CauseText(service.cause) + ".";
}

// The rule for this body follows its condition, so a changed runtime or a newly pending action
// replaces the shown bubble in place.
std::string UtilityLostBody(const Observation& seen) {
    return "The computer runs on the UPS's battery. " + RuntimeLine(seen) + PendingLine(seen) +
           DryRunNote(seen);
}

std::string UtilityBackBody(const Observation& seen) {
    const auto& problem = seen.service.lastProblem;
    std::string text = "The UPS runs on utility power again.";
    // The duration is given only for a problem that has ended, and not before it started, as a
    // clock set back could make it seem. A start of 1000 and an end of 1045 give "45 s".
    if (problem && problem->end && *problem->end >= problem->start) {
        text += " The problem lasted " + WaitText(*problem->end - problem->start) + ".";
    }
    return text;
}

// Its rule does not follow the condition, so the runtime and the pending action stay as they were
// when the battery became low.
std::string BatteryLowBody(const Observation& seen) {
    return "The UPS's battery is almost empty. " + RuntimeLine(seen) + PendingLine(seen);
}

// Serves both stages of ProtectionNear: the countdown while the action is pending, and the action
// itself once it has begun. The condition holds across the change, so the planner updates the same
// bubble instead of starting a new notice.
std::string ProtectionStartingBody(const Observation& seen) {
    const ServiceState& service = seen.service;
    if (service.protecting != ProtectAction::None) {
        return std::string("This computer is starting to ") + ActionVerb(service.protecting) +
               " now" + CauseText(service.cause) + ". Save your work." + DryRunNote(seen);
    }
    std::string text = std::string("This computer will ") + ActionVerb(service.pending);
    // With protectAt 1000 and now 955 this reads "in 45 s". The text differs as time passes, which
    // is what makes the bubble count down.
    if (service.protectAt) text += " in " + WaitText(*service.protectAt - seen.now);
    return text + CauseText(service.cause) + ". Save your work." + DryRunNote(seen);
}

// Reads protecting without a check, because ProtectionByFsd holds only while that is not None.
std::string ProtectionByFsdBody(const Observation& seen) {
    return std::string(
               "The computer that manages the UPS ordered a shutdown: this computer "
               "will ") +
           ActionVerb(seen.service.protecting) + " now. Save your work." + DryRunNote(seen);
}

std::string CommunicationLostBody(const Observation&) {
    return "The UPS no longer answers. Velunder cannot tell whether the power fails.";
}

std::string CommunicationFoundBody(const Observation&) { return "The UPS answers again."; }

std::string SelfTestPassedBody(const Observation&) {
    return "The UPS tested its battery and found it in order.";
}

std::string SelfTestFailedBody(const Observation&) {
    return "The UPS's battery failed its self-test. It may not carry the load in a power failure.";
}

std::string ReplaceBatteryBody(const Observation&) {
    return "The UPS asks for a new battery. Until it is replaced the UPS may not carry the load.";
}

std::string OverloadBody(const Observation& seen) {
    std::string text = "The devices plugged into the UPS draw more than it can supply.";
    if (seen.data.LoadPercent) {
        // The cast drops the fraction: 104.9 shows as 104.
        text += " Load: " + std::to_string(static_cast<long>(*seen.data.LoadPercent)) + " %.";
    }
    return text + " Unplug some of them.";
}

// No bit set, so a rule with this value can match no event.
constexpr EventParam kNoEvent = 0;

// The order is the order in which the notices of one poll are shown.
constexpr NoticeRule kRules[] = {
    {Notice::CommunicationLost, Trigger::Begins, Condition::UpsMissing, kNoEvent,
     "UPS not answering", "network-offline", nullptr, false, CommunicationLostBody},
    {Notice::CommunicationFound, Trigger::Ends, Condition::UpsMissing, kNoEvent, "UPS found again",
     "network-idle", nullptr, false, CommunicationFoundBody},
    {Notice::UtilityLost, Trigger::Begins, Condition::OnBattery, kNoEvent, "Utility power lost",
     "battery", "power-unplug", true, UtilityLostBody},
    {Notice::UtilityBack, Trigger::Ends, Condition::OnBattery, kNoEvent, "Utility power is back",
     "ac-adapter", nullptr, false, UtilityBackBody},
    {Notice::BatteryLow, Trigger::Begins, Condition::LowBattery, kNoEvent, "Battery low",
     "battery-caution", "battery-low", false, BatteryLowBody},
    {Notice::Overload, Trigger::Begins, Condition::Overload, kNoEvent, "UPS overloaded",
     "dialog-warning", "dialog-warning", false, OverloadBody},
    {Notice::ReplaceBattery, Trigger::Begins, Condition::ReplaceBattery, kNoEvent,
     "Replace the UPS battery", "battery-missing", nullptr, false, ReplaceBatteryBody},
    {Notice::SelfTestPassed, Trigger::Event, Condition::OnBattery, EventSelfTestPassed,
     "UPS self-test passed", "dialog-information", nullptr, false, SelfTestPassedBody},
    {Notice::SelfTestFailed, Trigger::Event, Condition::OnBattery, EventSelfTestFailed,
     "UPS self-test failed", "dialog-warning", "dialog-warning", false, SelfTestFailedBody},
    {Notice::ProtectionStarting, Trigger::Begins, Condition::ProtectionNear, kNoEvent,
     "Protecting this computer", "system-shutdown", "dialog-warning", true, ProtectionStartingBody},
    {Notice::ProtectionByFsd, Trigger::Begins, Condition::ProtectionByFsd, kNoEvent,
     "Shutdown ordered by the UPS's manager", "system-shutdown", "dialog-warning", false,
     ProtectionByFsdBody},
};

}  // namespace

// The table is static, so the span stays valid for the whole run. Its order decides the order of
// the notices.
std::span<const NoticeRule> NoticeRules() { return kRules; }

// These four are read from the UPS's own data. While no UPS answers, the planner carries their
// last state over instead of asking ConditionHolds, so lost contact neither begins nor ends them.
bool IsUpsCondition(Condition condition) {
    return condition == Condition::OnBattery || condition == Condition::LowBattery ||
           condition == Condition::Overload || condition == Condition::ReplaceBattery;
}

bool ConditionHolds(Condition condition, const Observation& seen) {
    const ServiceState& service = seen.service;
    switch (condition) {
        case Condition::OnBattery:
            // An unknown utility state does not count as running on battery; only a reported 0
            // does.
            return seen.data.UtilityPower && *seen.data.UtilityPower == 0;
        case Condition::LowBattery:
            return FlagSet(seen.data.ConditionFlagB);
        case Condition::Overload:
            return FlagSet(seen.data.OverloadFlag);
        case Condition::ReplaceBattery:
            return FlagSet(seen.data.ReplaceBatteryFlag);
        case Condition::UpsMissing:
            // Tells only that no UPS answers now. The planner itself adds the demand that one was
            // seen before.
            return !seen.present;
        case Condition::ProtectionNear:
            // An action already begun by Fsd belongs to ProtectionByFsd below, so the two
            // conditions never hold together and the user gets one notice for it.
            if (service.protecting != ProtectAction::None)
                return service.cause != ProtectCause::Fsd;
            // With a lead of 60 and protectAt 1000, this is false at 939 and true from 940 on. It
            // stays true after the moment has passed, as the difference is then negative. Without
            // a protectAt there is nothing to count down to.
            return service.pending != ProtectAction::None && service.protectAt &&
                   *service.protectAt - seen.now <= kCountdownLead;
        case Condition::ProtectionByFsd:
            return service.protecting != ProtectAction::None && service.cause == ProtectCause::Fsd;
    }
    // Every listed condition returns above; this answers for a value outside the enum.
    return false;
}

}  // namespace tray
