#pragma once
// The one source of the current time. Tests replace it for their duration with ScopedFakeClock;
// VELUNDER_FAKE_NOW=YYYY-MM-DDTHH:MM:SS fixes local time for whole-program tests.

#include <chrono>
#include <cstdint>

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

class Clock {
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

    static void Install(const Clock* clock);  // nullptr restores the system clock
    static const Clock* Installed();
    friend class ScopedFakeClock;
};

// Fixes "now" to a local time for the life of the object; Advance moves it on.
class ScopedFakeClock : public Clock {
public:
    explicit ScopedFakeClock(const DateTime& localNow);
    ~ScopedFakeClock() override;
    void Set(const DateTime& localNow);
    void Advance(std::chrono::milliseconds by);

protected:
    std::chrono::system_clock::time_point NowImpl() const override { return m_now; }

private:
    std::chrono::system_clock::time_point m_now;
    const Clock* m_previous;
};

}  // namespace platform
