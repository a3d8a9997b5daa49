#pragma once
// The one source of the current time. A test installs a clock of its own (a Clock with its own
// NowImpl) for its duration; VELUNDER_FAKE_NOW=YYYY-MM-DDTHH:MM:SS fixes local time for
// whole-program tests.

#include <chrono>
#include <cstdint>

#include "platform/Replaceable.h"

namespace platform {

// A broken-down time in the layout the program stores (local or UTC by context).
struct DateTime {
    int year = 1970;
    int month = 1;      // 1..12
    int dayOfWeek = 4;  // 0 = Sunday
    int day = 1;        // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class Clock : public Replaceable<const Clock> {
public:
    static DateTime LocalNow();
    static DateTime UtcNow();
    static std::chrono::system_clock::time_point Now();

    // Local broken-down time to a point in time and back, through the process's time zone.
    static std::chrono::system_clock::time_point FromLocal(const DateTime& local);
    static DateTime ToLocal(std::chrono::system_clock::time_point tp);

protected:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point NowImpl() const = 0;
};

}  // namespace platform
