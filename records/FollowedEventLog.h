#pragma once
// The digest of the whole event log for a page that shows it at every poll tick. The log changes
// seldom and reading it is most of a tick's cost, so the file is read again only when its stamp
// differs from the one of the last reading, or when there was no good reading to keep. ImagePath
// is still looked up afresh each time, so a log moved elsewhere is followed at once.

#include <optional>

#include "records/EventLogDigest.h"
#include "records/EventLogStore.h"

class FollowedEventLog {
public:
    FollowedEventLog();

    // The digest of the log as it stands now.
    const EventLogDigest& Current();

private:
    EventLogStore m_store;
    EventLogDigest m_digest;
    std::optional<EventLogStore::FileStamp> m_readStamp;  // set only after a good reading
};
