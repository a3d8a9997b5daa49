#pragma once
// Elapsed time that moves only when the test says so; safe to read from a worker thread.

#include <atomic>
#include <chrono>

#include "devgate/MonotonicClock.h"

class FakeMonotonicClock : public devgate::MonotonicClock {
public:
    TimePoint Now() const override { return TimePoint(Duration(m_now.load())); }
    void Advance(std::chrono::milliseconds by) {
        m_now += std::chrono::duration_cast<Duration>(by).count();
    }

private:
    using Duration = TimePoint::duration;
    std::atomic<Duration::rep> m_now{
        std::chrono::duration_cast<Duration>(std::chrono::hours(1)).count()};
};
