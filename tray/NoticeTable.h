#pragma once
// The one table from what happens to the desktop notification the user sees: which state's
// beginning or end, or which UPS event, gives which notice, its wording, its icon and whether it
// is urgent (urgent ones may carry a sound).

#include <span>
#include <string>

#include "tray/Observation.h"

namespace tray {

enum class Notice {
    UtilityLost,
    UtilityBack,
    BatteryLow,
    ProtectionStarting,
    ProtectionByFsd,
    CommunicationLost,
    CommunicationFound,
    SelfTestPassed,
    SelfTestFailed,
    ReplaceBattery,
    Overload
};

// States that last over several polls; a notice is given when one begins or ends, once.
enum class Condition {
    OnBattery,
    LowBattery,
    Overload,
    ReplaceBattery,
    UpsMissing,  // a UPS seen before no longer answers
    ProtectionNear,
    ProtectionByFsd
};

enum class Trigger { Begins, Ends, Event };

struct NoticeRule {
    Notice notice;
    Trigger trigger;
    Condition condition;  // for Begins and Ends; not looked at for Event
    EventParam event;     // for Event
    const char* summary;
    const char* icon;   // a name from the desktop's icon theme
    const char* sound;  // a name from the sound theme for urgent notices; nullptr when not urgent
    // While the condition lasts, a changed text replaces the shown notice in place.
    bool followsCondition;
    std::string (*body)(const Observation&);
};

std::span<const NoticeRule> NoticeRules();

// Whether the condition holds for what was observed; UPS conditions are asked only while a UPS
// answers.
bool ConditionHolds(Condition condition, const Observation& seen);
bool IsUpsCondition(Condition condition);

// How far ahead of the service's protection moment the countdown starts, in seconds.
constexpr std::int64_t kCountdownLead = 60;

}  // namespace tray
