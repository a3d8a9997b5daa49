#pragma once
// Elapsed time that moves only when the test says so.

#include <chrono>

#include "devgate/MonotonicClock.h"

class FakeMonotonicClock : public devgate::MonotonicClock {
public:
    TimePoint Now() const override { return m_now; }
    void Advance(std::chrono::milliseconds by) { m_now += by; }

private:
    TimePoint m_now{std::chrono::hours(1)};
};
