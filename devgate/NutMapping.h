#pragma once
// The one mapping between NUT's view of a UPS (variables such as ups.status and battery.charge,
// instant commands such as beeper.mute) and this library's data items, snapshot members and
// events. Every backend speaks NUT names; everything above the backends speaks ours.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devgate/Devgate.h"
#include "devgate/DeviceState.h"
#include "devgate/VariableDef.h"

namespace devgate {

// How a data item's number stands in its variable.
enum class ItemForm {
    Number,    // the variable's number itself
    Level,     // input.sensitivity: L, M, H (or low, medium/normal, high) are levels 0, 1, 2
    Beeper,    // ups.beeper.status: muted or disabled read 1, enabled 2; written by commands
    Trigger,   // no variable: writing 1 arms, writing 0 then runs the command
    Capacity,  // watts: ups.realpower.nominal, else ups.power.nominal times output.powerfactor
};

struct DataItemMapping {
    DataItemKey key;
    const char* name;
    const char* variable;  // nullptr for a trigger
    ItemForm form;
    bool writable;
    // A written value must lie within the range the device reports in these two variables
    // (when it reports them), or else within lowest..highest when they are nullptr.
    const char* minVariable;
    const char* maxVariable;
    int lowest;
    int highest;
};

// The instant command that carries out one written value of a data item.
struct CommandMapping {
    DataItemKey key;
    std::int32_t value;
    const char* command;
};

enum class MemberForm {
    Number,       // the variable's number
    PowerSource,  // ups.status: OB gives 0, else OL gives 1, else absent
    Flag,         // ups.status holds the flag: 1, else 0; absent while ups.status is
    Silenced,     // ups.beeper.status: muted or disabled 1, enabled 0
    Reported,     // 1 while the variable is reported, 0 while it is not
};

struct SnapshotMapping {
    std::optional<double> CUPSData::*member;
    const char* name;
    const char* variable;
    MemberForm form;
    const char* flag;
};

// The change between two successive device states that raises an event.
enum class Trigger {
    LinkMade,            // not linked, then linked on utility power (or with no power source)
    LinkMadeOnBattery,   // not linked, then linked on battery
    LinkGone,            // linked, then absent
    LinkUnreachable,     // linked, then unreachable
    PowerLost,           // UtilityPower not 0, then 0
    PowerBack,           // UtilityPower 0, then 1
    FlagSet,             // the ups.status flag named by the subject appears
    FlagCleared,         // ... disappears
    VariableGone,        // the variable named by the subject is no longer reported
    VariableBack,        // ... is reported again
    SettingChanged,      // the value of a writable data item's variable changes
    TestPassed,          // the subject (ups.test.result) becomes a passed result
    TestFailed,          // ... becomes a failed result
    ShortRuntimeBegins,  // on utility with a nearly full battery the runtime becomes short
};

struct EventRule {
    Trigger trigger;
    const char* subject;
    EventParam bit;
};

struct EventName {
    EventParam bit;
    const char* name;
};

enum class TestOutcome { None, Running, Passed, Failed };

// A full battery that holds out at most this long on utility power raises EventShortRuntime.
constexpr double kShortRuntimeMinCharge = 95;
constexpr double kShortRuntimeMaxSeconds = 300;

std::span<const DataItemMapping> DataItems();
std::span<const CommandMapping> Commands();
std::span<const SnapshotMapping> SnapshotMembers();
std::span<const EventRule> EventRules();
std::span<const EventName> EventNames();
// Every NUT variable the mapping reads, and the informative ones a device file may carry.
std::span<const VariableDef> NutVariables();

const DataItemMapping* FindDataItem(DataItemKey key);
const DataItemMapping* FindDataItemForVariable(std::string_view variable);
// The command for writing value to the item, or nullptr when no command carries it out.
const char* CommandFor(DataItemKey key, std::int32_t value);
// Every command that carries it out, the preferred first.
std::vector<const char*> CommandsFor(DataItemKey key, std::int32_t value);
const CommandMapping* FindCommand(std::string_view command);

// Every member absent unless the state is linked.
void FillSnapshot(const DeviceState& state, CUPSData& snapshot);
// The item's value in this state; nullopt when the device does not report it.
std::optional<double> ReadItem(const DataItemMapping& item, const DeviceState& state);
// The variable text that stands for value (Number and Level items), in the words of the
// variable's current text when there is one.
std::optional<std::string> ItemText(const DataItemMapping& item, std::int32_t value,
                                    const std::string* current = nullptr);
TestOutcome ClassifyTestResult(std::string_view result);

}  // namespace devgate
