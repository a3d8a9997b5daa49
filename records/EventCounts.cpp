/*
 * Answers per-code questions from two arrays that share the index known_codes::IndexOf gives.
 */
#include "records/EventCounts.h"

#include "records/KnownCodes.h"

int EventCounts::Count(std::uint32_t code) const {
    const int index = known_codes::IndexOf(code);
    return index < 0 ? 0 : m_counts[static_cast<std::size_t>(index)];
}

std::optional<EventLogRecord> EventCounts::Latest(std::uint32_t code) const {
    const int index = known_codes::IndexOf(code);
    if (index < 0) return std::nullopt;
    const std::optional<EventLogRecord>& latest = m_latest[static_cast<std::size_t>(index)];
    // m_latest can hold a record from before the start, so its time is checked here.
    if (!latest || !IsAtOrAfter(latest->time, m_start)) return std::nullopt;
    return latest;
}
