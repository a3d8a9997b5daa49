/*
 * Carries out reads and writes of data items on a backend: the key is looked up first, then the
 * state is brought up to date, and nothing is read or written unless a UPS is linked. Refresh also
 * feeds m_events, so changes noticed during a read or a write wait there until TakeEvents hands
 * them over.
 */
#include "devgate/Device.h"

#include <utility>

#include "devgate/NutMapping.h"
#include "devgate/NutValue.h"

namespace devgate {

namespace {

std::optional<double> NumberOf(const DeviceState& state, const char* variable) {
    const std::string* text = state.Find(variable);
    return text ? ParseNumber(*text) : std::nullopt;
}

// A range the device does not report is left to the device to enforce.
bool InRange(const DataItemMapping& item, const DeviceState& state, std::int32_t value) {
    if (!item.minVariable) return value >= item.lowest && value <= item.highest;
    // One missing bound drops the whole check: with a lowest of 88 and no highest, even 50 passes.
    const auto lowest = NumberOf(state, item.minVariable);
    const auto highest = NumberOf(state, item.maxVariable);
    return !lowest || !highest || (value >= *lowest && value <= *highest);
}

}  // namespace

Device::Device(std::unique_ptr<Backend> backend) : m_backend(std::move(backend)) { Refresh(); }

bool Device::IsPresent() { return Refresh().IsLinked(); }

std::uint32_t Device::TakeEvents() {
    Refresh();
    return m_events.Take();
}

void Device::FillSnapshot(CUPSData& snapshot) { devgate::FillSnapshot(Refresh(), snapshot); }

ErrCode Device::Read(DataItemKey key, double* value) {
    const DataItemMapping* item = FindDataItem(key);
    if (!item || !value) return RESULT_BAD_ARGUMENT;
    if (item->form == ItemForm::Trigger) return RESULT_NOT_SUPPORTED;
    const DeviceState& state = Refresh();
    if (!state.IsLinked()) return RESULT_NO_DEVICE;
    const auto read = ReadItem(*item, state);
    if (!read) return RESULT_NOT_SUPPORTED;
    *value = *read;
    return RESULT_OK;
}

ErrCode Device::Write(DataItemKey key, std::int32_t value) {
    const DataItemMapping* item = FindDataItem(key);
    if (!item) return RESULT_BAD_ARGUMENT;
    if (!item->writable) return RESULT_NOT_SUPPORTED;
    const DeviceState& state = Refresh();
    if (!state.IsLinked()) return RESULT_NO_DEVICE;

    switch (item->form) {
        case ItemForm::Trigger:
            // A self-test takes two writes: 1 only arms it, and the 0 that follows runs the
            // command. The exchange disarms it whatever the command returns, so 1, 0, 0 runs it
            // once and the last 0 is still RESULT_OK.
            if (value == 1) {
                m_selfTestArmed = true;
                return RESULT_OK;
            }
            if (value != 0) return RESULT_BAD_ARGUMENT;
            if (!std::exchange(m_selfTestArmed, false)) return RESULT_OK;
            return Observed(m_backend->RunCommand(CommandFor(key, 0)));
        case ItemForm::Beeper: {
            const char* command = CommandFor(key, value);
            return command ? Observed(m_backend->RunCommand(command)) : RESULT_BAD_ARGUMENT;
        }
        case ItemForm::Number:
        case ItemForm::Level:
        case ItemForm::Capacity:
            break;
    }
    const std::string* current = state.Find(item->variable);
    if (!current) return RESULT_NOT_SUPPORTED;
    const auto text = ItemText(*item, value, current);
    if (!text || !InRange(*item, state, value)) return RESULT_BAD_ARGUMENT;
    return Observed(m_backend->SetVariable(item->variable, *text));
}

// The command has already run when this is entered; refreshing now lets a change the backend shows
// at once count as an event without waiting for the next call.
ErrCode Device::Observed(ErrCode result) {
    Refresh();
    return result;
}

const DeviceState& Device::Refresh() {
    const DeviceState& state = m_backend->Refresh();
    // Passed states go in before the present one, so that m_events sees changes in the order they
    // happened, even one that came and went between two calls.
    for (const auto& passed : m_backend->TakePassedStates()) m_events.Observe(passed);
    m_events.Observe(state);
    return state;
}

}  // namespace devgate
