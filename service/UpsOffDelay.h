#pragma once
// How long the UPS is to keep its output on after the computer asked to hibernate: long enough
// to write the hibernation image and power down, never longer than the battery lasts. The rule:
//   delay = memory in use / kImageWriteRate + kPowerDownMargin,
//   capped by the runtime the UPS reports, and at least kShortestDelay.
// The image holds at most the memory in use (the kernel compresses it and drops caches), and
// kImageWriteRate is a slow disk's pace, so the estimate errs long. Where the memory in use is
// not known, the image is taken to need kUnknownImageTime.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace service {

inline constexpr std::uint64_t kImageWriteRate = 20'000'000;  // bytes per second
inline constexpr std::chrono::seconds kPowerDownMargin{60};
inline constexpr std::chrono::seconds kUnknownImageTime{300};
// A UPS asked to turn off at once would cut the computer off before it even froze its tasks.
inline constexpr std::chrono::seconds kShortestDelay{30};

std::chrono::seconds UpsOffDelay(std::optional<std::uint64_t> memoryInUseBytes,
                                 std::optional<double> runtimeSeconds);

// MemTotal less MemAvailable of a /proc/meminfo text, in bytes; nullopt when either is missing.
std::optional<std::uint64_t> MemoryInUse(std::string_view meminfo);

}  // namespace service
