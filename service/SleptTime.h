#pragma once
// How long the computer has slept (suspended or hibernated) since it booted: the boot-time clock
// runs on while the computer sleeps, the monotonic one stands still. Whole-program tests let the
// computer "sleep" through a file: when VELUNDER_FAKE_SLEPT_FILE names one, it holds the seconds.

#include <chrono>

namespace service {

std::chrono::nanoseconds SleptSinceBoot();

}  // namespace service
