#pragma once
// For every code the program knows, how many of its records lie at or after a start, and which
// is its newest record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "records/EventLogRecord.h"
#include "records/KnownCodes.h"

class EventCounts {
public:
    static constexpr std::size_t kKnownCodes = known_codes::kCount;

    // A start of all zeros takes the whole log.
    explicit EventCounts(const EventTime& start) : m_start(start) {}
    EventCounts(const EventTime& start, const std::array<int, kKnownCodes>& counts,
                const std::array<std::optional<EventLogRecord>, kKnownCodes>& latest)
        : m_start(start), m_counts(counts), m_latest(latest) {}

    const EventTime& Start() const { return m_start; }
    // The records with this code at or after the start; 0 for a code without a meaning.
    int Count(std::uint32_t code) const;
    // The newest record with this code, if it lies at or after the start (a newer record of the
    // code before the start hides older ones, as a search from the newest end finds it).
    std::optional<EventLogRecord> Latest(std::uint32_t code) const;

protected:
    EventTime m_start;
    std::array<int, kKnownCodes> m_counts{};
    std::array<std::optional<EventLogRecord>, kKnownCodes> m_latest{};
};
