#pragma once
// The place of each code the statistics know among them: the four problem starts first, in
// kind order, then the three notices, the three ends and the two self-tests. Inline and table
// driven because it runs once per record of the log.

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/EventLogRecord.h"

namespace known_codes {

constexpr std::size_t kCount = 12;
constexpr std::size_t kFirstNotice = 4;  // notices and ends close a running problem
constexpr std::size_t kFirstSelfTest = 10;

// The known codes lie in two runs, 172..177 and 61451..61483.
constexpr std::uint32_t kLowFirst = EVT_PROBLEM_2;
constexpr std::array<std::int8_t, 6> kLow = {1, 2, 0, 4, 5, 6};
constexpr std::uint32_t kHighFirst = EVT_SELFTEST_0;
constexpr auto kHigh = [] {
    std::array<std::int8_t, EVT_END_3 - EVT_SELFTEST_0 + 1> high{};
    high.fill(-1);
    high[EVT_PROBLEM_4 - kHighFirst] = 3;
    high[EVT_END_1 - kHighFirst] = 7;
    high[EVT_END_2 - kHighFirst] = 8;
    high[EVT_END_3 - kHighFirst] = 9;
    high[EVT_SELFTEST_0 - kHighFirst] = 10;
    high[EVT_SELFTEST_1 - kHighFirst] = 11;
    return high;
}();

// -1 for a code without a meaning.
inline int IndexOf(std::uint32_t code) {
    if (code - kLowFirst < kLow.size()) return kLow[code - kLowFirst];
    return code - kHighFirst < kHigh.size() ? kHigh[code - kHighFirst] : -1;
}

}  // namespace known_codes
