#pragma once
// The counts of one period start together with the durations of the problems that started in
// it, gathered by an EventLogDigest record by record, oldest first, in one pass over the log.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "records/EventCounts.h"

class EventLogFigures : public EventCounts {
public:
    static constexpr std::size_t kKinds = 4;

    explicit EventLogFigures(const EventTime& start);

    // Seconds of the problems of kind 1..4 that started at or after the start.
    std::int64_t ProblemSeconds(int kind) const;
    // The counts of the same records over the whole log.
    EventCounts WholeLog() const;

private:
    friend class EventLogDigest;
    // count records as the file stores them, oldest first.
    void Add(const std::uint8_t* bytes, std::size_t count);
    // Seconds since the epoch of a stored record; consecutive records mostly share a day, so
    // its number is kept.
    std::int64_t SecondsOf(const std::uint8_t* record, std::uint64_t date);

    std::uint64_t m_startDate;
    std::uint64_t m_startClock;
    std::array<int, kKnownCodes> m_countsBefore{};
    std::array<std::int64_t, kKinds> m_problemSeconds{};
    bool m_problemOpen = false;  // a problem started in the period and nothing settled it yet
    std::size_t m_openKind = 0;
    std::int64_t m_openSince = 0;
    std::uint64_t m_cachedDate = 0;
    std::int64_t m_cachedDays;
};
