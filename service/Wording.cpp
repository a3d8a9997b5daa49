/*
 * Builds the short texts for policies, reasons and times, so that the journal, the state file and
 * the status report use the same words. The results hold no trailing newline or full stop, as
 * callers put them inside longer lines.
 */
#include "service/Wording.h"

#include <cstdio>

#include "platform/Clock.h"

namespace service {

std::string Describe(const ProtectionPolicy& policy) {
    // A mode other than AfterMinutesOnBattery is worded by the runtime left. Five minutes on
    // battery reads "after 5 minutes on battery".
    return policy.mode == ProtectionMode::AfterMinutesOnBattery
               ? "after " + std::to_string(policy.minutesOnBattery) + " minutes on battery"
               : "at " + std::to_string(policy.runtimeLeftMinutes) + " minutes of runtime left";
}

// The numbers come from the policy, not from measurements, so pass the policy under which the
// decision was made.
std::string Describe(ProtectReason reason, const ProtectionPolicy& policy) {
    switch (reason) {
        case ProtectReason::MinutesOnBattery:
            return std::to_string(policy.minutesOnBattery) + " minutes on battery";
        case ProtectReason::RuntimeLeft:
            return "at most " + std::to_string(policy.runtimeLeftMinutes) +
                   " minutes of runtime left";
        case ProtectReason::LowBattery:
            return "low battery";
        case ProtectReason::ForcedShutdown:
            return "FSD: another computer on the UPS shuts them all down";
    }
    return {};
}

std::string LocalTimeText(TimePoint time) {
    const platform::DateTime t = platform::Clock::ToLocal(time);
    // The usual text takes 19 characters and the closing null; snprintf cuts anything longer than
    // the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

}  // namespace service
