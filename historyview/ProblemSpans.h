#pragma once
// The power problems of the event log as spans of time, for marking on the history's time axis:
// a problem lasts from its record to the next record of a known kind (the return of the utility,
// a notice, a self-test), and one still open lasts until now. The log keeps local wall-clock
// times; the spans are UTC seconds like the history's minutes.

#include <cstdint>
#include <vector>

#include "records/EventLogRecord.h"

namespace historyview {

struct TimeSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;

    bool operator==(const TimeSpan&) const = default;
};

// records oldest first, as the log holds them.
std::vector<TimeSpan> ProblemSpans(const std::vector<EventLogRecord>& records, std::int64_t now);

}  // namespace historyview
