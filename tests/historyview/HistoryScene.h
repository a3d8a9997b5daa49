#pragma once
// Power histories of the kind a UPS leaves, for the window's tests, its pictures and its
// benchmark: mains voltage wandering through the day, a load that rises and falls, and where
// asked a power failure in which the input drops to nothing while charge and runtime run down.

#include <cstdint>
#include <optional>

#include "historyview/ProblemSpans.h"
#include "records/PowerHistoryFormat.h"
#include "records/PowerHistoryWriter.h"

namespace historyscene {

constexpr float kLowTransfer = 97;
constexpr float kHighTransfer = 127;

// The minute starting at `minuteStart`, on battery within `failure`.
powerhistory::PowerSample MinuteAt(std::int64_t minuteStart,
                                   const std::optional<historyview::TimeSpan>& failure);

// Appends `count` minutes from `firstMinute` on; false when a write failed.
bool WriteMinutes(PowerHistoryWriter& writer, std::int64_t firstMinute, std::int64_t count,
                  const std::optional<historyview::TimeSpan>& failure = std::nullopt);

}  // namespace historyscene
