/*
 * Holds the tables that tie NUT's variables, commands and status flags to the library's data
 * items, snapshot members and events, with the conversions between the two sides. FillSnapshot and
 * ReadItem turn a device state into numbers, while ItemText and the command lookups serve the way
 * back, for writes. Lookups search a table from the top, so row order decides where several rows
 * match. What is missing or cannot be read becomes an empty optional rather than a default, and
 * both readers give only empty values for a state that is not linked.
 */
#include "devgate/NutMapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "devgate/NutValue.h"

namespace devgate {

namespace {

// Each of these names stands in at least two of the tables below; the constants keep the spellings
// the same.
constexpr const char* kStatus = "ups.status";
constexpr const char* kBeeper = "ups.beeper.status";
constexpr const char* kSensitivity = "input.sensitivity";
constexpr const char* kTestResult = "ups.test.result";
constexpr const char* kCharge = "battery.charge";
constexpr const char* kRuntime = "battery.runtime";

// The outlet settings are not among NUT's standard names; they follow its outlet.N tree.
constexpr DataItemMapping kDataItems[] = {
    {AudibleAlarmControl, "AudibleAlarmControl", kBeeper, ItemForm::Beeper, true, nullptr, nullptr,
     1, 2},
    {TransferVoltage2, "TransferVoltage2", "input.transfer.low", ItemForm::Number, true,
     "input.transfer.low.min", "input.transfer.low.max", 0, 0},
    {TransferVoltage2Max, "TransferVoltage2Max", "input.transfer.low.max", ItemForm::Number, false,
     nullptr, nullptr, 0, 0},
    {TransferVoltage2Min, "TransferVoltage2Min", "input.transfer.low.min", ItemForm::Number, false,
     nullptr, nullptr, 0, 0},
    {TransferVoltage1, "TransferVoltage1", "input.transfer.high", ItemForm::Number, true,
     "input.transfer.high.min", "input.transfer.high.max", 0, 0},
    {TransferVoltage1Min, "TransferVoltage1Min", "input.transfer.high.min", ItemForm::Number, false,
     nullptr, nullptr, 0, 0},
    {TransferVoltage1Max, "TransferVoltage1Max", "input.transfer.high.max", ItemForm::Number, false,
     nullptr, nullptr, 0, 0},
    {SensitivityLevel, "SensitivityLevel", kSensitivity, ItemForm::Level, true, nullptr, nullptr, 0,
     2},
    {StatusRow7Value, "StatusRow7Value", "output.voltage", ItemForm::Number, false, nullptr,
     nullptr, 0, 0},
    {NominalVoltage, "NominalVoltage", "input.voltage.nominal", ItemForm::Number, false, nullptr,
     nullptr, 0, 0},
    {SelfTestTrigger, "SelfTestTrigger", nullptr, ItemForm::Trigger, true, nullptr, nullptr, 0, 1},
    {BatteryCheckValue, "BatteryCheckValue", "battery.voltage", ItemForm::Number, false, nullptr,
     nullptr, 0, 0},
    {RuntimeOnBattery, "RuntimeOnBattery", kRuntime, ItemForm::Number, false, nullptr, nullptr, 0,
     0},
    {LoadCapacity, "LoadCapacity", "ups.realpower.nominal", ItemForm::Capacity, false, nullptr,
     nullptr, 0, 0},
    {OutletSetting1, "OutletSetting1", "outlet.1.setting", ItemForm::Number, true, nullptr, nullptr,
     0, 10},
    {OutletSetting2, "OutletSetting2", "outlet.2.setting", ItemForm::Number, true, nullptr, nullptr,
     0, 10},
    {StatusRow8Value, "StatusRow8Value", "input.frequency", ItemForm::Number, false, nullptr,
     nullptr, 0, 0},
    {StatusRow9Value, "StatusRow9Value", "output.frequency", ItemForm::Number, false, nullptr,
     nullptr, 0, 0},
    {OutletSetting3, "OutletSetting3", "outlet.3.setting", ItemForm::Number, true, nullptr, nullptr,
     0, 10},
};

// In order of preference where a value has several: a UPS that lacks the first may offer the next.
// A silenced alarm is meant for good, so beeper.disable comes first: beeper.mute silences only the
// alarm sounding now, and the beeper sounds again at the next event.
constexpr CommandMapping kCommands[] = {
    {AudibleAlarmControl, 1, "beeper.disable"}, {AudibleAlarmControl, 1, "beeper.mute"},
    {AudibleAlarmControl, 2, "beeper.enable"},  {SelfTestTrigger, 0, "test.battery.start.quick"},
    {SelfTestTrigger, 0, "test.battery.start"},
};

// FillSnapshot writes through the member pointers, so a member without a row here is left as it
// was. The last column is used by the Flag form alone. One status text feeds five members: "OB LB"
// gives UtilityPower 0 and ConditionFlagB 1, and the other three flags 0.
constexpr SnapshotMapping kSnapshotMembers[] = {
    {&CUPSData::LoadPercent, "LoadPercent", "ups.load", MemberForm::Number, nullptr},
    {&CUPSData::AlarmSetting, "AlarmSetting", kBeeper, MemberForm::Silenced, nullptr},
    {&CUPSData::UtilityPower, "UtilityPower", kStatus, MemberForm::PowerSource, nullptr},
    {&CUPSData::RuntimeRemaining, "RuntimeRemaining", kRuntime, MemberForm::Number, nullptr},
    {&CUPSData::BatteryCharge, "BatteryCharge", kCharge, MemberForm::Number, nullptr},
    {&CUPSData::ReplaceBatteryFlag, "ReplaceBatteryFlag", kStatus, MemberForm::Flag, "RB"},
    {&CUPSData::ConditionFlagA, "ConditionFlagA", kStatus, MemberForm::Flag, "ALARM"},
    {&CUPSData::OverloadFlag, "OverloadFlag", kStatus, MemberForm::Flag, "OVER"},
    {&CUPSData::ConditionFlagB, "ConditionFlagB", kStatus, MemberForm::Flag, "LB"},
    {&CUPSData::InputVoltage, "InputVoltage", "input.voltage", MemberForm::Number, nullptr},
    // NUT has no flag for a missing battery; a UPS that stops reporting its charge has lost it.
    {&CUPSData::BatteryConnected, "BatteryConnected", kCharge, MemberForm::Reported, nullptr},
};

// A condition that ends raises EventConditionChanged so that a status text it left is recomputed.
constexpr EventRule kEventRules[] = {
    {Trigger::LinkMade, nullptr, EventLinkMade},
    {Trigger::LinkMadeOnBattery, nullptr, EventLinkMade2},
    {Trigger::LinkGone, nullptr, EventLinkLost},
    {Trigger::LinkUnreachable, nullptr, EventLinkLost2},
    {Trigger::PowerLost, nullptr, EventUtilityLost},
    {Trigger::PowerBack, nullptr, EventUtilityBack},
    {Trigger::FlagSet, "LB", EventLowBattery},
    {Trigger::FlagSet, "OVER", EventOverload},
    {Trigger::FlagSet, "RB", EventReplaceBattery},
    {Trigger::FlagSet, "ALARM", EventUpsAlarm},
    {Trigger::FlagSet, "BOOST", EventBoosting},
    {Trigger::FlagSet, "TRIM", EventTrimming},
    {Trigger::FlagSet, "FSD", EventForcedShutdown},
    // An output switched off has no text of its own: the status line is recomputed from the
    // snapshot.
    {Trigger::FlagSet, "OFF", EventConditionChanged},
    {Trigger::FlagCleared, "LB", EventConditionChanged},
    {Trigger::FlagCleared, "OVER", EventConditionChanged},
    {Trigger::FlagCleared, "RB", EventConditionChanged},
    {Trigger::FlagCleared, "ALARM", EventConditionChanged},
    {Trigger::FlagCleared, "BOOST", EventConditionChanged},
    {Trigger::FlagCleared, "TRIM", EventConditionChanged},
    {Trigger::FlagCleared, "FSD", EventConditionChanged},
    {Trigger::FlagCleared, "OFF", EventConditionChanged},
    {Trigger::VariableGone, kCharge, EventBatteryDisconnected},
    {Trigger::VariableBack, kCharge, EventConditionChanged},
    {Trigger::SettingChanged, nullptr, EventSettingsChanged},
    {Trigger::TestPassed, kTestResult, EventSelfTestPassed},
    {Trigger::TestFailed, kTestResult, EventSelfTestFailed},
    {Trigger::ShortRuntimeBegins, nullptr, EventShortRuntime},
};

// Each bit that kEventRules can raise has its name here; a rule with a new bit needs a new row as
// well.
constexpr EventName kEventNames[] = {
    {EventUtilityLost, "EventUtilityLost"},
    {EventUtilityBack, "EventUtilityBack"},
    {EventLinkLost, "EventLinkLost"},
    {EventLinkMade, "EventLinkMade"},
    {EventShortRuntime, "EventShortRuntime"},
    {EventLowBattery, "EventLowBattery"},
    {EventOverload, "EventOverload"},
    {EventConditionChanged, "EventConditionChanged"},
    {EventForcedShutdown, "EventForcedShutdown"},
    {EventSelfTestPassed, "EventSelfTestPassed"},
    {EventSelfTestFailed, "EventSelfTestFailed"},
    {EventUpsAlarm, "EventUpsAlarm"},
    {EventBatteryDisconnected, "EventBatteryDisconnected"},
    {EventSettingsChanged, "EventSettingsChanged"},
    {EventLinkLost2, "EventLinkLost2"},
    {EventBoosting, "EventBoosting"},
    {EventTrimming, "EventTrimming"},
    {EventLinkMade2, "EventLinkMade2"},
    {EventReplaceBattery, "EventReplaceBattery"},
    {EventReplaceBattery2, "EventReplaceBattery2"},
};

// The alternatives of a variable are kept in one string, separated by '|'.
constexpr const char* kStatusFlags =
    "OL|OB|LB|HB|RB|CHRG|DISCHRG|BYPASS|CAL|OFF|OVER|TRIM|BOOST|FSD|ALARM|TEST";
// The same seven words that Level understands. Change both lists together, or a word offered here
// would read as no level at all.
constexpr const char* kLevels = "L|M|H|low|medium|normal|high";

constexpr VariableDef kNutVariables[] = {
    {kStatus, ValueKind::Flags, kStatusFlags,
     "status flags: OL utility, OB battery, LB low battery, RB replace battery, OVER overload, "
     "ALARM, BOOST raising low input, TRIM lowering high input, FSD shutting down, OFF output off"},
    {"ups.load", ValueKind::Number, nullptr, "load, percent of capacity"},
    {"ups.realpower.nominal", ValueKind::Number, nullptr, "load capacity, watts"},
    {"ups.power.nominal", ValueKind::Number, nullptr, "apparent power capacity, volt-amperes"},
    {"output.powerfactor", ValueKind::Number, nullptr, "power factor (watts per volt-ampere)"},
    {kBeeper, ValueKind::Choice, "enabled|disabled|muted", "audible alarm"},
    {kTestResult, ValueKind::Text, nullptr, "last self-test: Done and passed, Done and error, ..."},
    {"ups.alarm", ValueKind::Text, nullptr, "alarm text"},
    {"ups.mfr", ValueKind::Text, nullptr, "maker"},
    {"ups.model", ValueKind::Text, nullptr, "model"},
    {"ups.serial", ValueKind::Text, nullptr, "serial number"},
    {"ups.firmware", ValueKind::Text, nullptr, "firmware version"},
    {"ups.firmware.aux", ValueKind::Text, nullptr, "firmware version of the USB interface"},
    {"ups.mfr.date", ValueKind::Text, nullptr, "date of manufacture, YYYY/MM/DD or MM/DD/YY"},
    {"battery.mfr.date", ValueKind::Text, nullptr,
     "battery's date of manufacture (or of its last change), YYYY/MM/DD or MM/DD/YY"},
    {"battery.packs.external", ValueKind::Number, nullptr, "external battery packs"},
    {kCharge, ValueKind::Number, nullptr, "battery charge, percent (unset: battery disconnected)"},
    {"battery.charge.low", ValueKind::Number, nullptr, "low-battery charge, percent"},
    {kRuntime, ValueKind::Number, nullptr, "runtime remaining, seconds"},
    {"battery.runtime.low", ValueKind::Number, nullptr, "low-battery runtime, seconds"},
    {"battery.voltage", ValueKind::Number, nullptr, "battery voltage, volts (0: no battery)"},
    {"input.voltage", ValueKind::Number, nullptr, "input voltage, volts"},
    {"input.voltage.nominal", ValueKind::Number, nullptr, "nominal input voltage, volts"},
    {"input.frequency", ValueKind::Number, nullptr, "input frequency, hertz"},
    {kSensitivity, ValueKind::Choice, kLevels, "input sensitivity (levels 0, 1, 2)"},
    {"input.transfer.low", ValueKind::Number, nullptr, "low transfer voltage, volts"},
    {"input.transfer.low.min", ValueKind::Number, nullptr, "lowest settable low transfer voltage"},
    {"input.transfer.low.max", ValueKind::Number, nullptr, "highest settable low transfer voltage"},
    {"input.transfer.high", ValueKind::Number, nullptr, "high transfer voltage, volts"},
    {"input.transfer.high.min", ValueKind::Number, nullptr,
     "lowest settable high transfer voltage"},
    {"input.transfer.high.max", ValueKind::Number, nullptr,
     "highest settable high transfer voltage"},
    {"output.voltage", ValueKind::Number, nullptr, "output voltage, volts"},
    {"output.frequency", ValueKind::Number, nullptr, "output frequency, hertz"},
    {"outlet.1.setting", ValueKind::Number, nullptr, "outlet setting 1, 0 to 10"},
    {"outlet.2.setting", ValueKind::Number, nullptr, "outlet setting 2, 0 to 10"},
    {"outlet.3.setting", ValueKind::Number, nullptr, "outlet setting 3, 0 to 10"},
};

// Empty both when the variable is missing and when its text is not a number; a caller that must
// tell these apart has to ask state.Find, as SettingChanged does for the event rules.
std::optional<double> Number(const DeviceState& state, const char* variable) {
    const std::string* text = state.Find(variable);
    return text ? ParseNumber(*text) : std::nullopt;
}

// Folds the words different drivers use into three levels, ignoring case: "M", "Medium" and
// "normal" all give 1. An unlisted word such as "auto" gives nothing, so it is not mistaken for a
// real level.
std::optional<double> Level(std::string_view text) {
    static constexpr std::pair<const char*, double> kWords[] = {
        {"L", 0}, {"low", 0}, {"M", 1}, {"medium", 1}, {"normal", 1}, {"H", 2}, {"high", 2}};
    for (const auto& [word, level] : kWords) {
        if (EqualsIgnoringCase(text, word)) return level;
    }
    return std::nullopt;
}

// NUT writes these words in lower case, but a device file edited by hand or with upssim may not.
std::optional<double> Silenced(const DeviceState& state) {
    const std::string* text = state.Find(kBeeper);
    if (!text) return std::nullopt;
    // Muted and disabled count as one state, although separate commands lead to them. ReadItem
    // turns this 1 into the item's 1, and the 0 below into its 2.
    if (EqualsIgnoringCase(*text, "muted") || EqualsIgnoringCase(*text, "disabled")) return 1.0;
    if (EqualsIgnoringCase(*text, "enabled")) return 0.0;
    return std::nullopt;
}

// Called for a linked state only; FillSnapshot empties the members itself otherwise. That matters
// for the Reported form, which would take the missing variables of a lost link for a disconnected
// battery.
std::optional<double> Member(const SnapshotMapping& m, const DeviceState& state) {
    switch (m.form) {
        case MemberForm::Number:
            return Number(state, m.variable);
        case MemberForm::PowerSource: {
            const std::string* status = state.Find(m.variable);
            // OB is asked first, so a status that holds both flags counts as on battery. With
            // neither flag, as in "OFF" alone, the source is unknown and not assumed to be
            // utility.
            if (status && HasFlag(*status, "OB")) return 0.0;
            if (status && HasFlag(*status, "OL")) return 1.0;
            return std::nullopt;
        }
        case MemberForm::Flag: {
            const std::string* status = state.Find(m.variable);
            // No status at all means the flag is unknown; 0 is given only when a status is there
            // and lacks the flag.
            if (!status) return std::nullopt;
            return HasFlag(*status, m.flag) ? 1.0 : 0.0;
        }
        case MemberForm::Silenced:
            return Silenced(state);
        case MemberForm::Reported:
            // Here the absence is the information, so this form yields 0 and not an empty value.
            return state.Find(m.variable) ? 1.0 : 0.0;
    }
    return std::nullopt;
}

// Only text is put into lower case, so word must be given in lower case already. The unsigned char
// matters because tolower is undefined for the negative values a plain char may have.
bool Contains(std::string_view text, std::string_view word) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

}  // namespace

// These spans view constant tables that live as long as the program, so they and pointers to their
// rows may be kept. Rows come in table order, which for the commands is the order of preference.
std::span<const DataItemMapping> DataItems() { return kDataItems; }
std::span<const CommandMapping> Commands() { return kCommands; }
std::span<const SnapshotMapping> SnapshotMembers() { return kSnapshotMembers; }
std::span<const EventRule> EventRules() { return kEventRules; }
std::span<const EventName> EventNames() { return kEventNames; }
std::span<const VariableDef> NutVariables() { return kNutVariables; }

// Points into the table, so the caller owns nothing; null for a key that has no row.
const DataItemMapping* FindDataItem(DataItemKey key) {
    for (const auto& item : kDataItems) {
        if (item.key == key) return &item;
    }
    return nullptr;
}

// Each variable belongs to at most one row, so the first match is the only one. A variable used
// just for the snapshot, such as battery.charge, gives null.
const DataItemMapping* FindDataItemForVariable(std::string_view variable) {
    for (const auto& item : kDataItems) {
        // The null test must come first: SelfTestTrigger has no variable, and comparing a
        // string_view with a null pointer is undefined.
        if (item.variable && variable == item.variable) return &item;
    }
    return nullptr;
}

// Gives the preferred command alone: AudibleAlarmControl with 1 yields beeper.disable, not
// beeper.mute. A pair without a row, such as SelfTestTrigger with 1, yields null.
const char* CommandFor(DataItemKey key, std::int32_t value) {
    for (const auto& command : kCommands) {
        if (command.key == key && command.value == value) return command.command;
    }
    return nullptr;
}

// Gives every command for the pair, best first, so a caller can fall back to what the UPS offers:
// SelfTestTrigger with 0 yields test.battery.start.quick, then test.battery.start. The list is
// empty when no row matches.
std::vector<const char*> CommandsFor(DataItemKey key, std::int32_t value) {
    std::vector<const char*> commands;
    for (const auto& command : kCommands) {
        if (command.key == key && command.value == value) commands.push_back(command.command);
    }
    return commands;
}

// The reverse of CommandFor. Each command has a single row, so the key and value found are
// unambiguous: beeper.mute leads to AudibleAlarmControl and 1.
const CommandMapping* FindCommand(std::string_view command) {
    for (const auto& mapping : kCommands) {
        if (command == mapping.command) return &mapping;
    }
    return nullptr;
}

void FillSnapshot(const DeviceState& state, CUPSData& snapshot) {
    for (const auto& m : kSnapshotMembers) {
        // Every mapped member is assigned in either case, so a snapshot that is filled again keeps
        // no reading from before the link was lost.
        snapshot.*m.member = state.IsLinked() ? Member(m, state) : std::nullopt;
    }
}

// An empty result covers a state that is not linked, a missing variable and a text that cannot be
// read; the caller learns no more than that there is no value.
std::optional<double> ReadItem(const DataItemMapping& item, const DeviceState& state) {
    if (!state.IsLinked()) return std::nullopt;
    switch (item.form) {
        case ItemForm::Number:
            return Number(state, item.variable);
        case ItemForm::Level: {
            const std::string* text = state.Find(item.variable);
            return text ? Level(*text) : std::nullopt;
        }
        case ItemForm::Beeper: {
            const auto silenced = Silenced(state);
            if (!silenced) return std::nullopt;
            // The item has its own numbers, the same as in kCommands: 1 for a silenced alarm, 2
            // for an enabled one.
            return *silenced == 1.0 ? 1.0 : 2.0;
        }
        case ItemForm::Capacity: {
            // A reported wattage wins. Otherwise it is worked out from apparent power and power
            // factor: 1500 volt-amperes at 0.6 give 900 watts.
            if (const auto watts = Number(state, item.variable)) return watts;
            const auto voltAmperes = Number(state, "ups.power.nominal");
            const auto factor = Number(state, "output.powerfactor");
            // Both values are needed, and a factor outside the range above 0 up to 1 makes no
            // sensible capacity, so the result is then empty.
            if (!voltAmperes || !factor || *factor <= 0 || *factor > 1) return std::nullopt;
            return std::round(*voltAmperes * *factor);
        }
        case ItemForm::Trigger:
            // A trigger only starts something; there is no state to read back.
            return std::nullopt;
    }
    return std::nullopt;
}

// Makes the text to store in the item's variable. current is the variable's present text, or null
// if there is none, and matters for the Level form only. Numbers are formatted as given, without a
// look at the limits in kDataItems.
std::optional<std::string> ItemText(const DataItemMapping& item, std::int32_t value,
                                    const std::string* current) {
    switch (item.form) {
        case ItemForm::Number:
            return FormatNumber(value);
        case ItemForm::Level: {
            // The value indexes both the letters and the words below, so anything outside 0 to 2
            // must leave here.
            if (value < 0 || value > 2) return std::nullopt;
            // A UPS takes its levels in the words it reports them in.
            if (!current || current->size() == 1) return std::string(1, "LMH"[value]);
            // Level 1 has two words in use: a UPS that now reports "normal" gets "normal", one
            // that reports "low" or "high" gets "medium". With "H" or no current text, the letter
            // "M" is written instead.
            const bool normal = EqualsIgnoringCase(*current, "normal");
            const char* words[] = {"low", normal ? "normal" : "medium", "high"};
            return std::string(words[value]);
        }
        // These have no text to write: the beeper and the self-test are worked by the commands in
        // kCommands, and the capacity is read-only.
        case ItemForm::Beeper:
        case ItemForm::Trigger:
        case ItemForm::Capacity:
            return std::nullopt;
    }
    return std::nullopt;
}

// The order of the tests decides for texts with several of the words. A running test comes first
// because it has no outcome yet, and "passed" beats the failure words, so "passed with warning" is
// Passed. A text with none of the words, such as "No test initiated", gives None and raises no
// event.
TestOutcome ClassifyTestResult(std::string_view result) {
    if (Contains(result, "progress")) return TestOutcome::Running;
    if (Contains(result, "passed")) return TestOutcome::Passed;
    // Word stems, so "fail" also covers "failed" and "failure", and "abort" covers "aborted";
    // "Done and error" ends here as Failed.
    for (const char* word : {"error", "fail", "warning", "abort"}) {
        if (Contains(result, word)) return TestOutcome::Failed;
    }
    return TestOutcome::None;
}

}  // namespace devgate
