/*
 * Supplies the current time as a point in time or broken down into local or UTC fields. Now
 * chooses the source, and LocalNow and UtcNow both go through it, so an installed clock or the
 * fixed moment reaches them too. The conversions split a time point into whole seconds for the C
 * library and a millisecond remainder, which std::tm cannot hold.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/DateTimeTm.h"

namespace platform {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// VELUNDER_FAKE_NOW=YYYY-MM-DDTHH:MM:SS, read once: a whole-program test sees one fixed moment.
std::optional<TimePoint> FakeNowFromEnvironment() {
    const char* text = std::getenv("VELUNDER_FAKE_NOW");
    if (!text) return std::nullopt;
    DateTime local;
    char tail = 0;
    // The last %c picks up any character left after the seconds and makes the count 7, so exactly
    // 6 means that every field was read and nothing follows.
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &local.year, &local.month, &local.day,
                    &local.hour, &local.minute, &local.second, &tail) != 6 ||
        local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31 || local.hour > 23 ||
        local.minute > 59 || local.second > 59 || local.hour < 0 || local.minute < 0 ||
        local.second < 0) {
        return std::nullopt;
    }
    return Clock::FromLocal(local);
}

const std::optional<TimePoint>& FakeNow() {
    static const std::optional<TimePoint> fake = FakeNowFromEnvironment();
    return fake;
}

int MillisecondOf(TimePoint tp) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    return static_cast<int>(ms < 0 ? ms + 1000 : ms);
}

// Rounds down, not towards zero, to agree with MillisecondOf before 1970: 1 ms before the epoch is
// second -1 with millisecond 999.
std::time_t WholeSeconds(TimePoint tp) {
    return std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(tp));
}

}  // namespace

// An installed clock comes before the environment's fixed moment, and that before the system
// clock.
TimePoint Clock::Now() {
    if (const Clock* installed = Installed()) return installed->NowImpl();
    if (const auto& fake = FakeNow()) return *fake;
    return std::chrono::system_clock::now();
}

DateTime Clock::LocalNow() { return ToLocal(Now()); }

DateTime Clock::UtcNow() {
    const TimePoint now = Now();
    const std::time_t seconds = WholeSeconds(now);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return FromTm(tm, MillisecondOf(now));
}

TimePoint Clock::FromLocal(const DateTime& local) {
    std::tm tm = ToTm(local);
    return std::chrono::system_clock::from_time_t(std::mktime(&tm)) +
           std::chrono::milliseconds(local.millisecond);
}

DateTime Clock::ToLocal(TimePoint tp) {
    const std::time_t seconds = WholeSeconds(tp);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return FromTm(tm, MillisecondOf(tp));
}

}  // namespace platform
