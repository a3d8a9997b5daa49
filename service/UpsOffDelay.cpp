/*
 * Turns the text of /proc/meminfo and the UPS's reported runtime into a turn-off delay.
 * MemoryInUse gives the first input of UpsOffDelay, and its nullopt selects the fixed image time
 * there.
 */
#include "service/UpsOffDelay.h"

#include <algorithm>
#include <charconv>

namespace service {

namespace {

// The value of a "Name:   1234 kB" line, in bytes.
std::optional<std::uint64_t> KibibytesOf(std::string_view meminfo, std::string_view name) {
    for (std::size_t at = 0; at < meminfo.size();) {
        // A last line without a newline ends at the text's size; at then passes the size and the
        // loop stops.
        const std::size_t end = std::min(meminfo.find('\n', at), meminfo.size());
        std::string_view line = meminfo.substr(at, end - at);
        at = end + 1;
        // The colon must follow the name directly, so a longer name with the same beginning does
        // not match.
        if (!line.starts_with(name) || line.substr(name.size(), 1) != ":") continue;
        line.remove_prefix(name.size() + 1);
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        std::uint64_t kib = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kib);
        if (error != std::errc() || std::string_view(rest, line.data() + line.size()) != " kB") {
            return std::nullopt;
        }
        return kib * 1024;
    }
    return std::nullopt;
}

}  // namespace

std::chrono::seconds UpsOffDelay(std::optional<std::uint64_t> memoryInUseBytes,
                                 std::optional<double> runtimeSeconds) {
    // Division rounds up: 4,000,000,001 bytes at 20,000,000 a second give 201 s, and 261 s with
    // the margin.
    std::chrono::seconds delay =
        memoryInUseBytes
            ? std::chrono::seconds((*memoryInUseBytes + kImageWriteRate - 1) / kImageWriteRate)
            : kUnknownImageTime;
    delay += kPowerDownMargin;
    // A negative runtime is ignored rather than used as a cap.
    if (runtimeSeconds && *runtimeSeconds >= 0 &&
        *runtimeSeconds < static_cast<double>(delay.count())) {
        delay = std::chrono::seconds(static_cast<long>(*runtimeSeconds));
    }
    // The floor is applied last and beats the runtime cap: a runtime of 10 s still gives 30 s.
    return std::max(delay, kShortestDelay);
}

std::optional<std::uint64_t> MemoryInUse(std::string_view meminfo) {
    const auto total = KibibytesOf(meminfo, "MemTotal");
    const auto available = KibibytesOf(meminfo, "MemAvailable");
    // The subtraction is unsigned, so an available figure above the total would wrap to a huge
    // number.
    if (!total || !available || *available > *total) return std::nullopt;
    return *total - *available;
}

}  // namespace service
