#pragma once
// A copy of the event log's whole records taken under one hold of the log mutex, with the queries
// of the store answered from it. Several statistics of one refresh share one snapshot, so they
// agree with each other and the file is read once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "devgate/Devgate.h"
#include "records/EventLogRecord.h"

class EventLogSnapshot {
public:
    // A log that could not be read: no records, and the store's result.
    explicit EventLogSnapshot(ErrCode failure) : m_result(failure) {}
    // The records of a log file's bytes; a trailing partial record is ignored.
    static EventLogSnapshot FromBytes(const std::uint8_t* bytes, std::size_t size);

    ErrCode Result() const { return m_result; }
    const std::vector<EventLogRecord>& Records() const { return m_records; }

    // The records with this code and, with a start, a time at or after it.
    int CountEvents(std::uint32_t code, const EventTime* start) const;
    // The newest record with this code, if its time is at or after start.
    std::optional<EventLogRecord> FindLatest(std::uint32_t code, const EventTime& start) const;
    bool IsProblemOpen() const;

private:
    EventLogSnapshot() = default;

    ErrCode m_result = RESULT_OK;
    std::vector<EventLogRecord> m_records;
};
