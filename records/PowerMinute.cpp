/*
 * Gathers the polls of a minute through Add and turns them into a sample with Finish. Finish
 * clears nothing, so each minute needs a fresh object.
 */
#include "records/PowerMinute.h"

#include <algorithm>
#include <limits>

namespace powerhistory {

void PowerMinute::Gathered::Add(const std::optional<double>& value) {
    if (!value) return;
    // The first value replaces the initial 0, which would otherwise stand as the minimum of 230
    // and 234.
    min = count == 0 ? *value : std::min(min, *value);
    max = count == 0 ? *value : std::max(max, *value);
    sum += *value;
    ++count;
}

std::optional<ValueRange> PowerMinute::Gathered::Range() const {
    if (count == 0) return std::nullopt;
    return ValueRange{static_cast<float>(min), static_cast<float>(max),
                      static_cast<float>(sum / count)};
}

void PowerMinute::Add(const PowerReading& reading) {
    m_inputVoltage.Add(reading.inputVoltage);
    m_load.Add(reading.load);
    m_charge.Add(reading.charge);
    m_runtime.Add(reading.runtime);
    // Counts the poll even when it had no values, so polls can exceed the number behind a mean.
    ++m_polls;
}

PowerSample PowerMinute::Finish(std::int64_t minuteStart) const {
    PowerSample sample;
    sample.minuteStart = minuteStart;
    // Capped at 65535, since the cast alone would turn 65536 into 0.
    sample.polls = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(m_polls, std::numeric_limits<std::uint16_t>::max()));
    sample.inputVoltage = m_inputVoltage.Range();
    sample.load = m_load.Range();
    sample.charge = m_charge.Range();
    sample.runtime = m_runtime.Range();
    return sample;
}

}  // namespace powerhistory
