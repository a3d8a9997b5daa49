#include "service/SleptTime.h"

#include <time.h>

#include <cstdlib>
#include <fstream>

namespace service {

namespace {

std::chrono::nanoseconds Reading(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

std::chrono::nanoseconds SleptSinceBoot() {
    if (const char* fake = std::getenv("VELUNDER_FAKE_SLEPT_FILE"); fake && *fake) {
        long seconds = 0;
        std::ifstream(fake) >> seconds;
        return std::chrono::seconds(seconds);
    }
    // Monotonic first: a sleep between the two readings shows now rather than at the next poll.
    const std::chrono::nanoseconds awake = Reading(CLOCK_MONOTONIC);
    return Reading(CLOCK_BOOTTIME) - awake;
}

}  // namespace service
