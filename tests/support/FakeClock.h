#pragma once
// A clock fixed at a local time, installed as the program's clock for the life of the object.

#include <chrono>

#include "platform/Clock.h"
#include "tests/support/ScopedReplacement.h"

namespace testenv {

// Fixes "now" to a local time for the life of the object; Advance moves it on. Nested fakes
// stack: the outer one is back when the inner one goes.
class ScopedFakeClock : public platform::Clock {
public:
    explicit ScopedFakeClock(const platform::DateTime& localNow) : m_now(FromLocal(localNow)) {}
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    void Set(const platform::DateTime& localNow) { m_now = FromLocal(localNow); }
    void Advance(std::chrono::milliseconds by) { m_now += by; }

protected:
    std::chrono::system_clock::time_point NowImpl() const override { return m_now; }

private:
    std::chrono::system_clock::time_point m_now;
    ScopedReplacement<platform::Clock> m_installed{*this};  // last: installed once m_now is set
};

}  // namespace testenv
