/*
 * Provides the system's steady clock as one shared object, created on the first call of Steady.
 */
#include "devgate/MonotonicClock.h"

namespace devgate {

namespace {

class SteadyClock : public MonotonicClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

const MonotonicClock& MonotonicClock::Steady() {
    static const SteadyClock clock;
    return clock;
}

}  // namespace devgate
