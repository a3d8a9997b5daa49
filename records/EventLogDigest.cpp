#include "records/EventLogDigest.h"

#include "records/EventLogStore.h"

EventLogDigest EventLogDigest::Read(EventLogStore& store, const EventTime& periodStart) {
    EventLogDigest digest(periodStart);
    const ErrCode result = store.VisitRecordBytes(
        [&digest](const std::uint8_t* bytes, std::size_t count) { digest.Add(bytes, count); });
    if (result != RESULT_OK) digest = EventLogDigest(periodStart);
    digest.m_result = result;
    return digest;
}

void EventLogDigest::Add(const std::uint8_t* bytes, std::size_t count) {
    m_period.Add(bytes, count);
    if (count > 0) {
        const EventLogRecord newest =
            EventLogRecord::Decode(bytes + (count - 1) * EventLogRecord::kSize);
        m_newestStartsProblem = IsProblemStart(newest.code);
    }
}
