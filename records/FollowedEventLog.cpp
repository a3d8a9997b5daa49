#include "records/FollowedEventLog.h"

#include "core/SettingsKeys.h"

FollowedEventLog::FollowedEventLog() : m_store(settings::kEventloggingKey), m_digest(EventTime{}) {}

const EventLogDigest& FollowedEventLog::Current() {
    // The stamp kept is the one of the file as read under the log mutex, so it describes the
    // very bytes of the digest: any later write makes the next stamp differ.
    const std::optional<EventLogStore::FileStamp> now = m_store.CurrentStamp();
    if (now && now == m_readStamp) return m_digest;

    EventLogStore::FileStamp read;
    m_digest = EventLogDigest::Read(m_store, EventTime{}, &read);
    if (m_digest.Result() == RESULT_OK) {
        m_readStamp = read;
    } else {
        m_readStamp.reset();
    }
    return m_digest;
}
