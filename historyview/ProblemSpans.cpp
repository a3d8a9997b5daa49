/*
 * Pairs the start of a problem with the record that ends it, in one pass over the log that holds
 * at most one open start.
 */
#include "historyview/ProblemSpans.h"

#include <chrono>
#include <optional>

#include "platform/Clock.h"
#include "records/EventTimeArithmetic.h"

namespace historyview {
namespace {

std::int64_t UtcSecondsOf(const EventTime& local) {
    return std::chrono::duration_cast<std::chrono::seconds>(
               platform::Clock::FromLocal(ToDateTime(local)).time_since_epoch())
        .count();
}

}  // namespace

std::vector<TimeSpan> ProblemSpans(const std::vector<EventLogRecord>& records, std::int64_t now) {
    std::vector<TimeSpan> spans;
    std::optional<std::int64_t> open;
    for (const EventLogRecord& record : records) {
        if (IsProblemStart(record.code)) {
            // Further starts while one is open change nothing: starts at 100 and 160 and a known
            // other record at 300 give the single span 100 to 300.
            if (!open) open = UtcSecondsOf(record.time);
        } else if (open && !EventCodeName(record.code).empty()) {
            // A record whose code has no name does not get here and leaves the problem open.
            spans.push_back({*open, UtcSecondsOf(record.time)});
            open.reset();
        }
    }
    if (open) spans.push_back({*open, now});
    return spans;
}

}  // namespace historyview
