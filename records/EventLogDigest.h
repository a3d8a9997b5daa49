#pragma once
// One consistent reading of the event log, reduced in a single pass to the figures of a period
// and the counts of the whole log. A refresh that shows many figures reads the file once through
// it, and its figures agree with each other even while a writer appends.

#include <cstddef>
#include <cstdint>

#include "devgate/Devgate.h"
#include "records/EventLogFigures.h"
#include "records/EventLogStore.h"

class EventLogDigest {
public:
    explicit EventLogDigest(const EventTime& periodStart) : m_period(periodStart) {}

    // Reads the log under one hold of its mutex. A log that cannot be read gives empty figures
    // and the store's result. readStamp, when given, receives the stamp of the file read.
    static EventLogDigest Read(EventLogStore& store, const EventTime& periodStart,
                               EventLogStore::FileStamp* readStamp = nullptr);

    // Feeds count records as the file stores them, oldest first.
    void Add(const std::uint8_t* bytes, std::size_t count);

    ErrCode Result() const { return m_result; }
    const EventLogFigures& Period() const { return m_period; }
    EventCounts WholeLog() const { return m_period.WholeLog(); }
    // The newest record, whatever its code, starts a problem.
    bool IsProblemOpen() const { return m_newestStartsProblem; }

private:
    ErrCode m_result = RESULT_OK;
    EventLogFigures m_period;
    bool m_newestStartsProblem = false;
};
