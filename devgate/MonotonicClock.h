#pragma once
// Elapsed time for the simulated UPS and the NUT worker. It is not the program's clock: a
// whole-program test may freeze that one (VELUNDER_FAKE_NOW), and a self-test must still end and
// a lost link still be retried. Tests hand a clock of their own to the part they build, so timed
// behaviour is tested without waiting.

#include <chrono>

namespace devgate {

class MonotonicClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~MonotonicClock() = default;
    virtual TimePoint Now() const = 0;

    // The system's steady clock; lives for the whole program.
    static const MonotonicClock& Steady();
};

}  // namespace devgate
