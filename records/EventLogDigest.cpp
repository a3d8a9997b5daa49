/*
 * Streams the store's record bytes into the period figures, noting whether the last record starts
 * a problem.
 */
#include "records/EventLogDigest.h"

EventLogDigest EventLogDigest::Read(EventLogStore& store, const EventTime& periodStart,
                                    EventLogStore::FileStamp* readStamp) {
    EventLogDigest digest(periodStart);
    const ErrCode result = store.VisitRecordBytes(
        [&digest](const std::uint8_t* bytes, std::size_t count) { digest.Add(bytes, count); },
        readStamp);
    // Drops figures added before the failure; m_result is set afterwards because this assignment
    // resets it.
    if (result != RESULT_OK) digest = EventLogDigest(periodStart);
    digest.m_result = result;
    return digest;
}

void EventLogDigest::Add(const std::uint8_t* bytes, std::size_t count) {
    m_period.Add(bytes, count);
    // An empty batch keeps the earlier answer, and count - 1 cannot wrap.
    if (count > 0) {
        const EventLogRecord newest =
            EventLogRecord::Decode(bytes + (count - 1) * EventLogRecord::kSize);
        m_newestStartsProblem = IsProblemStart(newest.code);
    }
}
