/*
 * Picks the status line's message for a poll. AdvanceStatusText takes the first branch that fits:
 * a forced shutdown, events that call for the rule, events with their own message, a flag in the
 * snapshot, and last the check whether a shown fault has ended. StatusRuleTextId is the rule
 * itself and works from present conditions, not from the text shown before. The text lives with
 * the caller and carries over from poll to poll.
 */
#include "ui/framework/StatusRule.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "devgate/Devgate.h"
#include "ui/base/ResourceIds.h"

namespace {

// A missing value is neither set nor cleared: both tests return false for it.
bool Set(const std::optional<double>& value) { return value && *value != 0.0; }
bool Cleared(const std::optional<double>& value) { return value && *value == 0.0; }

bool AnyOf(const CEvents& events, std::initializer_list<EventParam> wanted) {
    for (EventParam event : wanted) {
        if (events.HasEventTriggered(event)) return true;
    }
    return false;
}

std::uint32_t AbortShutdownImminent() {
    // Starts at 0, so a read that leaves it untouched counts as no abort.
    std::uint32_t value = 0;
    CRegistryKey shutdown(settings::kShutdownKey, HKEY_LOCAL_MACHINE, false);
    shutdown.ReadDword(settings::kAbortShutdownImminent, &value);
    return value;
}

// Events that carry a message of their own, in the order they win over each other.
struct EventMessage {
    EventParam event;
    int stringId;
};
// The search stops at the first match: with EventTrimming and EventOverload in one poll, the
// trimming message is shown.
constexpr EventMessage kEventMessages[] = {
    {EventLinkLost, IDS_STATUS_NO_UPS},
    {EventLinkLost2, IDS_STATUS_NO_UPS},
    {EventBoosting, IDS_STATUS_BOOSTING},
    {EventTrimming, IDS_STATUS_TRIMMING},
    {EventBatteryDisconnected, IDS_STATUS_BATTERY_DISCONNECTED},
    {EventReplaceBattery, IDS_STATUS_REPLACE_BATTERY},
    {EventReplaceBattery2, IDS_STATUS_REPLACE_BATTERY},
    {EventOverload, IDS_STATUS_OVERLOAD},
    {EventShortRuntime, IDS_STATUS_SHORT_RUNTIME},
};

}  // namespace

int StatusRuleTextId(const CEvents& events, const CUPSData* snapshot, bool upsPresent) {
    const std::uint32_t abortShutdownImminent = AbortShutdownImminent();
    if (!upsPresent) return IDS_STATUS_NO_UPS;
    if (snapshot) {
        const CUPSData& s = *snapshot;
        if (Cleared(s.BatteryConnected)) return IDS_STATUS_BATTERY_DISCONNECTED;
        if (Set(s.ReplaceBatteryFlag)) return IDS_STATUS_REPLACE_BATTERY;
        if (Set(s.ConditionFlagA)) return IDS_STATUS_NORMAL;
        if (Set(s.OverloadFlag)) return IDS_STATUS_OVERLOAD;
        if (Set(s.ConditionFlagB)) return IDS_STATUS_BATTERY_LOW;
        // All three readings must be there. On utility power with charge 96 and runtime 240 this
        // applies; with charge 90 or runtime 301 the rule goes on.
        if (s.UtilityPower && s.BatteryCharge && s.RuntimeRemaining && *s.UtilityPower == 1.0 &&
            *s.BatteryCharge >= 95.0 && *s.RuntimeRemaining <= 300.0) {
            return IDS_STATUS_SHORT_RUNTIME;
        }
    }
    if (abortShutdownImminent == 1) return IDS_STATUS_NOT_PROTECTED;
    if (events.HasEventTriggered(EventTrimming)) return IDS_STATUS_TRIMMING;
    if (events.HasEventTriggered(EventBoosting)) return IDS_STATUS_BOOSTING;
    return IDS_STATUS_NORMAL;
}

QString AdvanceStatusText(QString& statusText, const CEvents& events, const CUPSData* snapshot,
                          bool upsPresent, bool serviceRunning, const TextLookup& textOf) {
    // Overwrites the caller's text, and reads the registry again on each run.
    auto runRule = [&] { statusText = textOf(StatusRuleTextId(events, snapshot, upsPresent)); };

    // A forced shutdown is news the user must see whatever else changed in the same poll: the
    // computer is going down on another computer's word.
    if (events.HasEventTriggered(EventForcedShutdown)) {
        statusText = textOf(IDS_STATUS_FORCED_SHUTDOWN);
    } else if (AnyOf(events, {EventLinkMade, EventLinkMade2, EventConditionChanged, EventLowBattery,
                              EventSettingsChanged, EventUpsAlarm, EventUtilityLost})) {
        runRule();
    } else if (const auto message = std::find_if(
                   std::begin(kEventMessages), std::end(kEventMessages),
                   [&](const EventMessage& m) { return events.HasEventTriggered(m.event); });
               message != std::end(kEventMessages)) {
        statusText = textOf(message->stringId);
    } else if (snapshot && Set(snapshot->ConditionFlagA)) {
        statusText = textOf(IDS_STATUS_BATTERY_FAULT);
    } else {
        // A fault message stays while its flag is set; each test sees the text the one before
        // it left.
        const std::optional<double> none;
        // Without a snapshot the flags count as unknown, not as cleared, so a fault message stays.
        const CUPSData* s = snapshot;
        if (statusText == textOf(IDS_STATUS_BATTERY_LOW) && Cleared(s ? s->ConditionFlagB : none)) {
            runRule();
        }
        // If the rule has just put this message in place of the low-battery one,
        // ReplaceBatteryFlag is set, so the text is kept.
        if (statusText == textOf(IDS_STATUS_REPLACE_BATTERY) &&
            Cleared(s ? s->ReplaceBatteryFlag : none)) {
            runRule();
        }
        if (statusText == textOf(IDS_STATUS_BATTERY_FAULT) &&
            Cleared(s ? s->ConditionFlagA : none)) {
            runRule();
        }
    }

    // Returned without touching statusText, so the situation text reappears once the service runs.
    if (upsPresent && !serviceRunning) return textOf(IDS_STATUS_NOT_PROTECTED);
    // Covers a first poll that brought no event or flag to choose a message.
    if (statusText.isEmpty()) runRule();
    return statusText;
}
