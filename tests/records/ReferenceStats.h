#pragma once
// The statistics computed the slow, literal way, record by record and query by query, as an
// oracle for the one-pass figures: each count and newest record searched for on its own, and
// each problem's duration found by looking ahead from its start.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "records/EventLogRecord.h"

struct ReferenceStats {
    static int CountEvents(const std::vector<EventLogRecord>& log, std::uint32_t code,
                           const EventTime& start);
    static std::optional<EventLogRecord> FindLatest(const std::vector<EventLogRecord>& log,
                                                    std::uint32_t code, const EventTime& start);
    // Seconds of each kind 1..4 (index 0..3) from start.
    static std::array<std::int64_t, 4> ProblemSeconds(const std::vector<EventLogRecord>& log,
                                                      const EventTime& start);
};
