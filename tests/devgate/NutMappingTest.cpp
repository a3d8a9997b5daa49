/*
 * Checks the tables that tie NUT variables, commands and status flags to the library's data items,
 * snapshot members and events, and the functions that read through them. The first tests walk
 * whole tables for consistency: lookups work in both directions, names are known to the simulator,
 * event bits are unique. The others turn a few lines of device text into a linked DeviceState and
 * compare what FillSnapshot or ReadItem makes of it, where an empty optional means that nothing is
 * known, which is different from 0. The last ones cover the way back, from a value to the text
 * written to the UPS, and the reading of self-test results.
 */
#include <gtest/gtest.h>

#include <set>

#include "devgate/DeviceFile.h"
#include "devgate/NutMapping.h"
#include "devgate/SimDevice.h"

namespace devgate {
namespace {

// Builds the state from text in the device file's "name: value" form, so a case lists only the
// variables it is about and all others are absent.
DeviceState Linked(const std::string& text) {
    return {LinkState::Linked, DeviceFile::Parse(text).Values(), 1};
}

TEST(NutMapping, EveryDataItemKeyIsMappedOnceAndFoundBothWays) {
    const DataItemKey keys[] = {
        AudibleAlarmControl, TransferVoltage2,    TransferVoltage2Max, TransferVoltage2Min,
        TransferVoltage1,    TransferVoltage1Min, TransferVoltage1Max, SensitivityLevel,
        StatusRow7Value,     NominalVoltage,      SelfTestTrigger,     BatteryCheckValue,
        RuntimeOnBattery,    LoadCapacity,        OutletSetting1,      OutletSetting2,
        StatusRow8Value,     StatusRow9Value,     OutletSetting3};
    // Equal counts, together with each key being found below, mean that the table has no item this
    // list lacks. A new data item must be added here as well.
    EXPECT_EQ(DataItems().size(), std::size(keys));
    std::set<std::string> variables;
    for (DataItemKey key : keys) {
        SCOPED_TRACE(key);
        const DataItemMapping* item = FindDataItem(key);
        ASSERT_NE(item, nullptr);
        if (item->variable) {
            // insert() reports false for a name that is already in the set. Two items on one
            // variable would make the lookup by variable ambiguous.
            EXPECT_TRUE(variables.insert(item->variable).second) << "shared by two items";
            EXPECT_EQ(FindDataItemForVariable(item->variable), item);
        }
        // A write must have somewhere to go: its variable or a command per value.
        if (item->writable && item->form != ItemForm::Number && item->form != ItemForm::Level) {
            // Each command must lead back to the key and value it came from. For example, value 1
            // of AudibleAlarmControl gives beeper.disable, and looking that up must give
            // AudibleAlarmControl and 1 again.
            for (int value = item->lowest; value <= item->highest; ++value) {
                if (const char* command = CommandFor(key, value)) {
                    ASSERT_NE(FindCommand(command), nullptr);
                    EXPECT_EQ(FindCommand(command)->key, key);
                    EXPECT_EQ(FindCommand(command)->value, value);
                }
            }
        }
    }
    EXPECT_STREQ(CommandFor(AudibleAlarmControl, 1), "beeper.disable");
    EXPECT_STREQ(CommandFor(AudibleAlarmControl, 2), "beeper.enable");
    EXPECT_STREQ(CommandFor(SelfTestTrigger, 0), "test.battery.start.quick");
    EXPECT_EQ(CommandFor(SelfTestTrigger, 1), nullptr);
    // Keys, values and variables without a mapping give a null pointer, which callers have to
    // check for.
    constexpr DataItemKey kNoSuchItem = 0x1;
    EXPECT_EQ(FindDataItem(kNoSuchItem), nullptr);
    EXPECT_EQ(FindDataItemForVariable("ups.mfr"), nullptr);
}

// upssim refuses variables it does not know, so each one the mapping reads must be known.
TEST(NutMapping, EveryVariableTheMappingReadsIsAKnownVariable) {
    std::set<std::string> used;
    for (const auto& item : DataItems()) {
        // An item may lack any of the three names, and a null pointer must not reach the set of
        // strings.
        for (const char* name : {item.variable, item.minVariable, item.maxVariable}) {
            if (name) used.insert(name);
        }
    }
    for (const auto& member : SnapshotMembers()) used.insert(member.variable);
    for (const auto& rule : EventRules()) {
        // For the two flag triggers the subject is not taken as a variable name, so it is left out
        // of the lookup, as is a rule without a subject.
        if (rule.subject && rule.trigger != Trigger::FlagSet &&
            rule.trigger != Trigger::FlagCleared) {
            used.insert(rule.subject);
        }
    }
    for (const auto& name : used) EXPECT_NE(FindSimKnownVariable(name), nullptr) << name;
    // And the built-in UPS carries only known variables.
    for (const auto& [name, value] : BuiltInUps().Values()) {
        const VariableDef* def = FindSimKnownVariable(name);
        // Stops the test here, because the definition is dereferenced two lines further down.
        ASSERT_NE(def, nullptr) << name;
        std::string why;
        EXPECT_TRUE(Accepts(*def, value, &why)) << name << ": " << why;
    }
}

TEST(NutMapping, EveryEventBitHasOneName) {
    std::set<EventParam> bits;
    for (const auto& event : EventNames()) {
        // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero for a
        // single bit: 4 & 3 is 0, but 6 & 5 is 4.
        EXPECT_EQ(event.bit & (event.bit - 1), 0u) << event.name << " is not a single bit";
        EXPECT_TRUE(bits.insert(event.bit).second) << event.name;
    }
    // Needs the complete set, so it comes after the loop: a rule may only raise an event that has
    // a name.
    for (const auto& rule : EventRules()) EXPECT_TRUE(bits.count(rule.bit)) << rule.bit;
}

// One row: the device text, the snapshot member to look at, as a pointer to member, and the value
// it must have.
struct SnapshotCase {
    const char* what;
    std::string text;
    std::optional<double> CUPSData::*member;
    std::optional<double> expected;
};

// Text that is not wholly a finite number leaves a member empty: 12abc, nan, and 1e400, which a
// double cannot hold. Status flags count as whole words, so OLD is not OL, and OB wins when both
// power flags are set. With a status present, a missing flag or battery charge reads as 0; without
// a status the flags stay empty.
TEST(NutMapping, SnapshotMembersFollowTheirVariables) {
    // Ends in a newline, so a case can append its own line directly.
    const std::string ok = "ups.status: OL\nbattery.charge: 100\n";
    const SnapshotCase cases[] = {
        {"load", ok + "ups.load: 42.5", &CUPSData::LoadPercent, 42.5},
        {"load not a number", ok + "ups.load: 12abc", &CUPSData::LoadPercent, std::nullopt},
        {"load out of range of double", ok + "ups.load: 1e400", &CUPSData::LoadPercent,
         std::nullopt},
        {"load nan", ok + "ups.load: nan", &CUPSData::LoadPercent, std::nullopt},
        {"load empty", ok + "ups.load:", &CUPSData::LoadPercent, std::nullopt},
        {"on utility", "ups.status: OL CHRG", &CUPSData::UtilityPower, 1},
        {"on battery", "ups.status: OB DISCHRG LB", &CUPSData::UtilityPower, 0},
        {"battery wins over utility", "ups.status: OL OB", &CUPSData::UtilityPower, 0},
        {"no power source", "ups.status: BYPASS", &CUPSData::UtilityPower, std::nullopt},
        {"flags need whole words", "ups.status: OLD", &CUPSData::UtilityPower, std::nullopt},
        {"no status", "battery.charge: 100", &CUPSData::UtilityPower, std::nullopt},
        {"replace battery", "ups.status: OL RB", &CUPSData::ReplaceBatteryFlag, 1},
        {"no replace battery", "ups.status: OL", &CUPSData::ReplaceBatteryFlag, 0},
        {"no status, no flag", "battery.charge: 100", &CUPSData::ReplaceBatteryFlag, std::nullopt},
        {"overload", "ups.status: OL OVER", &CUPSData::OverloadFlag, 1},
        {"alarm", "ups.status: OL ALARM", &CUPSData::ConditionFlagA, 1},
        {"low battery", "ups.status: OB LB", &CUPSData::ConditionFlagB, 1},
        {"battery connected", ok, &CUPSData::BatteryConnected, 1},
        {"battery gone", "ups.status: OL", &CUPSData::BatteryConnected, 0},
        {"muted", ok + "ups.beeper.status: muted", &CUPSData::AlarmSetting, 1},
        {"disabled", ok + "ups.beeper.status: disabled", &CUPSData::AlarmSetting, 1},
        {"enabled", ok + "ups.beeper.status: enabled", &CUPSData::AlarmSetting, 0},
        {"beeper unknown", ok + "ups.beeper.status: loud", &CUPSData::AlarmSetting, std::nullopt},
        // NUT writes the beeper's words in lower case; people and tools may not.
        {"MUTED", ok + "ups.beeper.status: MUTED", &CUPSData::AlarmSetting, 1},
        {"Disabled", ok + "ups.beeper.status: Disabled", &CUPSData::AlarmSetting, 1},
        {"Enabled", ok + "ups.beeper.status: Enabled", &CUPSData::AlarmSetting, 0},
        {"runtime", ok + "battery.runtime: 1500", &CUPSData::RuntimeRemaining, 1500},
        {"voltage", ok + "input.voltage: 118.4", &CUPSData::InputVoltage, 118.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUPSData snapshot;
        // The snapshot is new for each case, so no value can carry over from the one before.
        FillSnapshot(Linked(c.text), snapshot);
        EXPECT_EQ(snapshot.*c.member, c.expected);
    }
}

TEST(NutMapping, NothingIsReportedWithoutALink) {
    for (LinkState link : {LinkState::Absent, LinkState::Unreachable}) {
        // All values of the built-in UPS stay in the state and only the link changes, so an empty
        // result is due to the link alone.
        DeviceState state = Linked(BuiltInUps().Text());
        state.link = link;
        CUPSData snapshot;
        // A value left from an earlier reading, which FillSnapshot must clear rather than leave
        // standing.
        snapshot.LoadPercent = 1;
        FillSnapshot(state, snapshot);
        for (const auto& member : SnapshotMembers()) {
            // Tests whether the optional holds a value, so a reported 0 would fail as well.
            EXPECT_FALSE(snapshot.*member.member) << member.name;
        }
        for (const auto& item : DataItems()) EXPECT_FALSE(ReadItem(item, state)) << item.name;
    }
}

struct ItemCase {
    DataItemKey key;
    std::string text;
    std::optional<double> expected;
};

// The load capacity can come from two places. The real power is used when the UPS reports it, so
// 865 wins over 1500 * 0.6 = 900. Otherwise it is apparent power times power factor, which needs
// both variables and a plausible factor: 60 is turned down, not multiplied. Sensitivity accepts
// letters and words in either case, with medium and normal both read as 1.
TEST(NutMapping, DataItemsReadTheirVariables) {
    const ItemCase cases[] = {
        {SensitivityLevel, "input.sensitivity: L", 0},
        {SensitivityLevel, "input.sensitivity: medium", 1},
        {SensitivityLevel, "input.sensitivity: normal", 1},
        {SensitivityLevel, "input.sensitivity: h", 2},
        {SensitivityLevel, "input.sensitivity: 7", std::nullopt},
        {AudibleAlarmControl, "ups.beeper.status: muted", 1},
        {AudibleAlarmControl, "ups.beeper.status: enabled", 2},
        {AudibleAlarmControl, "ups.beeper.status: MUTED", 1},
        {AudibleAlarmControl, "ups.beeper.status: Enabled", 2},
        {TransferVoltage1, "input.transfer.high: 127.0", 127},
        {TransferVoltage1Min, "input.transfer.high.min: 121", 121},
        {TransferVoltage2Max, "input.transfer.low.max: x", std::nullopt},
        {OutletSetting2, "outlet.2.setting: 7", 7},
        {OutletSetting3, "outlet.2.setting: 7", std::nullopt},
        {RuntimeOnBattery, "battery.runtime: 600", 600},
        {LoadCapacity, "ups.realpower.nominal: 900", 900},
        {LoadCapacity, "ups.power.nominal: 1500\noutput.powerfactor: 0.6", 900},
        {LoadCapacity,
         "ups.realpower.nominal: 865\nups.power.nominal: 1500\noutput.powerfactor: 0.6", 865},
        {LoadCapacity, "ups.power.nominal: 1500", std::nullopt},
        {LoadCapacity, "ups.power.nominal: 1500\noutput.powerfactor: 60", std::nullopt},
        {SelfTestTrigger, "ups.test.result: Done and passed", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadItem(*FindDataItem(c.key), Linked(c.text)), c.expected);
    }
}

// Without a current text, a sensitivity level is written as a single letter, and a value outside 0
// to 2 has no text at all. A number is written plainly, 130 and not 130.0.
TEST(NutMapping, WrittenValuesBecomeVariableTexts) {
    const DataItemMapping& level = *FindDataItem(SensitivityLevel);
    EXPECT_EQ(ItemText(level, 0), "L");
    EXPECT_EQ(ItemText(level, 1), "M");
    EXPECT_EQ(ItemText(level, 2), "H");
    EXPECT_EQ(ItemText(level, 3), std::nullopt);
    EXPECT_EQ(ItemText(level, -1), std::nullopt);
    EXPECT_EQ(ItemText(*FindDataItem(TransferVoltage1), 130), "130");
    // In the UPS's own words.
    const std::pair<std::string, std::int32_t> words[] = {{"M", 0}, {"low", 1}, {"Normal", 1}};
    // The text the UPS has now decides the style of the new one. From "M", level 0 becomes the
    // letter "L"; from "low", level 1 becomes "medium"; from "Normal" the same level becomes
    // "normal", keeping the UPS's word for the middle.
    const char* expected[] = {"L", "medium", "normal"};
    for (std::size_t i = 0; i < std::size(words); ++i) {
        EXPECT_EQ(ItemText(level, words[i].second, &words[i].first), expected[i]) << words[i].first;
    }
    const std::string normal = "normal";
    EXPECT_EQ(ItemText(level, 2, &normal), "high");
    // The beeper has no text to write; its values go out as commands.
    EXPECT_EQ(ItemText(*FindDataItem(AudibleAlarmControl), 1), std::nullopt);
}

// Only a passed test counts as Passed: a warning and an aborted test are failures like an error.
// An empty result means no test, the same as "No test initiated".
TEST(NutMapping, TestResultsAreClassified) {
    const std::pair<const char*, TestOutcome> cases[] = {
        {"Done and passed", TestOutcome::Passed},  {"passed", TestOutcome::Passed},
        {"Done and warning", TestOutcome::Failed}, {"Done and error", TestOutcome::Failed},
        {"Aborted", TestOutcome::Failed},          {"In progress", TestOutcome::Running},
        {"No test initiated", TestOutcome::None},  {"", TestOutcome::None},
    };
    for (const auto& [text, outcome] : cases) EXPECT_EQ(ClassifyTestResult(text), outcome) << text;
}

}  // namespace
}  // namespace devgate
