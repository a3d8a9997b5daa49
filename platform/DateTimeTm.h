#pragma once
// DateTime and the C library's broken-down time, both ways.

#include <ctime>

#include "platform/Clock.h"

namespace platform {

// tm_isdst is -1: the time zone decides whether summer time applies.
std::tm ToTm(const DateTime& time);
DateTime FromTm(const std::tm& tm, int millisecond);

}  // namespace platform
