/*
 * Answers queries from records decoded once into memory, kept in stored order. The last stored
 * record counts as the newest, whatever its time. A failed snapshot answers like an empty log, so
 * only Result tells them apart.
 */
#include "records/EventLogSnapshot.h"

#include <algorithm>

EventLogSnapshot EventLogSnapshot::FromBytes(const std::uint8_t* bytes, std::size_t size) {
    EventLogSnapshot snapshot;
    // Integer division: 50 bytes give 2 records, fewer than 20 give none.
    const std::size_t count = size / EventLogRecord::kSize;
    snapshot.m_records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        snapshot.m_records.push_back(EventLogRecord::Decode(bytes + i * EventLogRecord::kSize));
    }
    return snapshot;
}

int EventLogSnapshot::CountEvents(std::uint32_t code, const EventTime* start) const {
    return static_cast<int>(
        std::count_if(m_records.begin(), m_records.end(), [&](const EventLogRecord& r) {
            return r.code == code && (start == nullptr || IsAtOrAfter(r.time, *start));
        }));
}

std::optional<EventLogRecord> EventLogSnapshot::FindLatest(std::uint32_t code,
                                                           const EventTime& start) const {
    const auto newest = std::find_if(m_records.rbegin(), m_records.rend(),
                                     [code](const EventLogRecord& r) { return r.code == code; });
    // Only the last stored match is tested against start; an earlier one with a later time is not
    // considered.
    if (newest == m_records.rend() || !IsAtOrAfter(newest->time, start)) return std::nullopt;
    return *newest;
}

bool EventLogSnapshot::IsProblemOpen() const {
    return !m_records.empty() && IsProblemStart(m_records.back().code);
}
