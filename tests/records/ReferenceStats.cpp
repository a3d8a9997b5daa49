/*
 * Counts events, picks out a latest record and sums problem durations by scanning a log afresh for
 * each question. The methods are static and keep nothing between calls, so a result depends only
 * on the log, code and start passed in. Position in the log stands for age: the latest record is
 * sought from the back, and a problem is closed by a record further on in the vector, whatever its
 * time says.
 */
#include "tests/records/ReferenceStats.h"

#include <algorithm>

#include "records/EventTimeArithmetic.h"

namespace {

bool InEndSet(std::uint32_t code) {
    return code == EVT_END_1 || code == EVT_NOTICE_1 || code == EVT_NOTICE_2 ||
           code == EVT_NOTICE_3 || code == EVT_END_2 || code == EVT_END_3;
}

bool InRestartSet(std::uint32_t code) {
    return code == EVT_SELFTEST_0 || code == EVT_SELFTEST_1 || code == EVT_PROBLEM_1 ||
           code == EVT_PROBLEM_2 || code == EVT_PROBLEM_3 || code == EVT_PROBLEM_4;
}

constexpr std::array<std::uint32_t, 4> kStarts = {EVT_PROBLEM_1, EVT_PROBLEM_2, EVT_PROBLEM_3,
                                                  EVT_PROBLEM_4};

}  // namespace

int ReferenceStats::CountEvents(const std::vector<EventLogRecord>& log, std::uint32_t code,
                                const EventTime& start) {
    int count = 0;
    for (const EventLogRecord& r : log) {
        if (r.code == code && IsAtOrAfter(r.time, start)) ++count;
    }
    return count;
}

std::optional<EventLogRecord> ReferenceStats::FindLatest(const std::vector<EventLogRecord>& log,
                                                         std::uint32_t code,
                                                         const EventTime& start) {
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->code == code) {
            // The search ends at the last record with this code even when its time fails the test,
            // so a record placed earlier in the log is never returned instead.
            return IsAtOrAfter(it->time, start) ? std::optional(*it) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::array<std::int64_t, 4> ReferenceStats::ProblemSeconds(const std::vector<EventLogRecord>& log,
                                                           const EventTime& start) {
    std::array<std::int64_t, 4> total{};
    for (std::size_t kind = 0; kind < kStarts.size(); ++kind) {
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i].code != kStarts[kind] || !IsAtOrAfter(log[i].time, start)) continue;
            for (std::size_t j = i + 1; j < log.size(); ++j) {
                const std::int64_t span =
                    SecondsSinceEpoch(log[j].time) - SecondsSinceEpoch(log[i].time);
                if (InEndSet(log[j].code)) {
                    total[kind] += span >= 0 ? span : 300;
                    break;
                }
                if (InRestartSet(log[j].code)) {
                    // After an end record a long span counts in full, but here 1800 seconds count
                    // as 1800 and 1801 count as 300. Problem codes are in the restart set too, so
                    // a second problem closes the first. A start with no closing record adds
                    // nothing.
                    total[kind] += span < 0 || span > 1800 ? 300 : span;
                    break;
                }
            }
        }
    }
    return total;
}
